/*
 * Runs one Deno process for each function folder and learns from its error output which port it
 * got. start() launches all of them before it waits for the first, so they load side by side, and
 * it pairs names with m_processes by position. stop() ends them and clears processes, ports and
 * logs together; it has to come before a second start(), or the positions would no longer match.
 */
#include "EdgeFunctions.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr int ListeningTimeoutMs = 60'000;
constexpr int StopTimeoutMs = 5'000;

QProcessEnvironment denoEnvironment(QProcessEnvironment secrets)
{
    // Shared by every run: what Deno caches is the functions' code made into JavaScript.
    secrets.insert(QStringLiteral("DENO_DIR"), QStringLiteral(VIMBO_DENO_CACHE));
    secrets.insert(QStringLiteral("DENO_NO_UPDATE_CHECK"), QStringLiteral("1"));
    secrets.insert(QStringLiteral("DENO_NO_PROMPT"), QStringLiteral("1"));
    // Colour codes could break up the line awaitListening() looks for.
    secrets.insert(QStringLiteral("NO_COLOR"), QStringLiteral("1"));
    // Deno.serve() as the hosted project calls it, on a free loopback port.
    secrets.insert(QStringLiteral("DENO_SERVE_ADDRESS"), QStringLiteral("tcp:127.0.0.1:0"));
    return secrets;
}

} // namespace

EdgeFunctions::~EdgeFunctions()
{
    stop();
}

void EdgeFunctions::stop()
{
    // Each process is asked to end and killed after five seconds. They are ended one after the
    // other, so slow ones add up.
    for (const std::unique_ptr<QProcess>& process : m_processes) {
        process->terminate();
        if (!process->waitForFinished(StopTimeoutMs))
            process->kill();
        process->waitForFinished();
    }
    m_processes.clear();
    m_ports.clear();
    m_printed.clear();
}

QString EdgeFunctions::deno()
{
    return QStringLiteral(VIMBO_DENO);
}

QString EdgeFunctions::folder()
{
    return QStringLiteral(VIMBO_FUNCTIONS);
}

bool EdgeFunctions::start(const QProcessEnvironment& secrets, QString& error)
{
    if (!QFileInfo(deno()).isExecutable()) {
        error = QStringLiteral("Deno introuvable (« %1 ») : construisez les tests, qui l'installent.").arg(deno());
        return false;
    }
    // Shared code sits in folders whose names start with "_", as the hosted project wants it.
    const QStringList names = QDir(folder()).entryList({ QStringLiteral("[^_]*") }, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!launch(name, secrets, error))
            return false;
    }
    for (qsizetype index = 0; index < names.size(); ++index) {
        if (!awaitListening(names.at(index), *m_processes.at(index), error))
            return false;
    }
    return true;
}

bool EdgeFunctions::launch(const QString& name, const QProcessEnvironment& secrets, QString& error)
{
    auto process = std::make_unique<QProcess>();
    process->setWorkingDirectory(folder() + QLatin1Char('/') + name);
    process->setProcessEnvironment(denoEnvironment(secrets));
    // waitForReadyRead() watches the chosen channel only, and the listening line is awaited on
    // standard error.
    process->setReadChannel(QProcess::StandardError);
    // A test that crashes takes its functions with it.
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec. A parent that died before prctl() would send no
    // signal, so its changed pid is checked too. The signal follows the thread that started the
    // process, not the whole program: that thread has to live as long as the functions.
    process->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(1);
    });
    // --cached-only forbids downloads: a remote module absent from the cache folder makes the
    // function fail.
    process->start(deno(),
        { QStringLiteral("run"), QStringLiteral("--no-config"), QStringLiteral("--cached-only"),
            QStringLiteral("--allow-env"), QStringLiteral("--allow-net=127.0.0.1"), QStringLiteral("index.ts") });
    if (!process->waitForStarted()) {
        error = QStringLiteral("%1 : %2").arg(name, process->errorString());
        return false;
    }
    m_processes.push_back(std::move(process));
    return true;
}

bool EdgeFunctions::awaitListening(const QString& name, QProcess& process, QString& error)
{
    static const QRegularExpression listening(QStringLiteral(R"(Listening on http://127\.0\.0\.1:(\d+)/)"));
    const QDeadlineTimer deadline(ListeningTimeoutMs);
    QString printed;
    for (;;) {
        printed += QString::fromUtf8(process.readAllStandardError());
        const QRegularExpressionMatch match = listening.match(printed);
        if (match.hasMatch()) {
            m_ports.insert(name, match.captured(1).toInt());
            break;
        }
        // Each function has its own 60 seconds. A process that has ended fails without waiting
        // them out, with its output so far in the message.
        if (process.state() != QProcess::Running || deadline.hasExpired()
            || !process.waitForReadyRead(int(deadline.remainingTime()))) {
            error = QStringLiteral("la fonction %1 n'écoute pas : %2").arg(name, printed);
            return false;
        }
    }
    // What a function says later (its failures) is kept, and goes to this program's own error output.
    QObject::connect(&process, &QProcess::readyReadStandardError, &process, [this, &process, name] {
        // The text up to the listening line is not in m_printed: the loop above has already read
        // it. The connection ends with the process object, which stop() destroys.
        const QByteArray said = process.readAllStandardError();
        m_printed[name] += said;
        const QByteArray text = QByteArrayLiteral("[") + name.toUtf8() + "] " + said;
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    });
    return true;
}
