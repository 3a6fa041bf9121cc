#include "Platform/SingleInstance.h"

#include "Platform/AppPaths.h"
#include "Platform/LogCategories.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr char ReopenLine[] = "reopen";
constexpr char OpenPrefix[] = "open ";

// One link per line; anything but a "vimbo:" address is dropped.
QStringList linksOf(const QByteArray& request)
{
    QStringList links;
    for (const QByteArray& line : request.split('\n')) {
        if (!line.startsWith(OpenPrefix))
            continue;
        const QString link = QString::fromUtf8(line.mid(qsizetype(sizeof(OpenPrefix) - 1)));
        if (QUrl(link).scheme() == QLatin1String("vimbo"))
            links.append(link);
    }
    return links;
}

} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent)
    , m_name(std::move(name))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    m_waiting.setInterval(WaitStep);
    connect(&m_waiting, &QTimer::timeout, this, &SingleInstance::lookAgain);
}

SingleInstance::~SingleInstance()
{
    if (m_run >= 0)
        ::close(m_run); // the lock goes with the descriptor
}

QString SingleInstance::defaultName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // One per user and per data folder: a program run on another library (a test's) is another one.
    const QByteArray library
        = QCryptographicHash::hash(AppPaths::supportDirectory().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return folder + QStringLiteral("/vimbo-%1-%2.socket").arg(::getuid()).arg(QString::fromLatin1(library));
}

bool SingleInstance::forwardToRunning(const QStringList& links, std::chrono::milliseconds timeout) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(int(timeout.count())))
        return false;
    QByteArray request = QByteArray(ReopenLine) + '\n';
    for (const QString& link : links)
        request += OpenPrefix + link.toUtf8() + '\n';
    socket.write(request);
    socket.flush();
    const bool sent = socket.waitForBytesWritten(int(timeout.count())) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(int(timeout.count()));
    return sent;
}

bool SingleInstance::holdTheRun()
{
    if (m_run < 0)
        m_run = ::open(QFile::encodeName(m_name + QStringLiteral(".lock")).constData(),
            O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (m_run < 0)
        return true; // no place for the lock: nothing to wait for
    // The run is released when its program's descriptor closes, at its end or at a crash.
    int locked = -1;
    do
        locked = ::flock(m_run, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked == 0)
        return true;
    const int failure = errno;
    if (failure == EWOULDBLOCK)
        return false; // another program holds it
    // A lock this system cannot take (no locks on its file system) is no program to wait for.
    qCWarning(lcShell) << "Verrou du lancement impossible à poser :" << qt_error_string(failure);
    return true;
}

void SingleInstance::waitForTheRun(const QStringList& links)
{
    m_waitingLinks = links;
    m_waiting.start();
}

void SingleInstance::lookAgain()
{
    if (holdTheRun()) {
        m_waiting.stop();
        Q_EMIT runHeld();
    } else if (forwardToRunning(m_waitingLinks, WaitStep)) {
        m_waiting.stop();
        Q_EMIT handedOver();
    }
}

void SingleInstance::stopAnswering()
{
    m_server.close();
}

bool SingleInstance::listen()
{
    if (m_server.listen(m_name))
        return true;
    // No program answered on it (forwardToRunning came first): a crashed run left it behind.
    QLocalServer::removeServer(m_name);
    if (m_server.listen(m_name))
        return true;
    qCWarning(lcShell) << "Impossible d'écouter les lancements suivants sur" << m_name << ":" << m_server.errorString();
    return false;
}

// A request ends when its sender closes the connection.
void SingleInstance::accept()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        auto* request = new QByteArray;
        connect(socket, &QLocalSocket::readyRead, socket, [socket, request] {
            request->append(socket->read(MaxRequestBytes - request->size()));
            if (request->size() >= MaxRequestBytes)
                socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, request] {
            request->append(socket->readAll().left(MaxRequestBytes - request->size()));
            if (request->startsWith(QByteArray(ReopenLine) + '\n'))
                Q_EMIT activated(linksOf(*request));
            delete request;
            socket->deleteLater();
        });
    }
}
