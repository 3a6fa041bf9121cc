// The phone server streaming a 300 MB file over loopback: a reader taking 5 MB/s for six seconds and
// how much the process's resident memory grows meanwhile; then one whole GET, then four ranges at
// once (a quarter each), in MB/s, beside a minimal sendfile(2) server on the same file, one thread
// per connection (what a web server tuned for static files does). Aims: under 4 MB of growth; at
// least 0.8× the reference.

#include "BenchSupport.h"
#include "Platform/Clock.h"
#include "ResidentPeak.h"
#include "Services/Remote/LibraryServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr qint64 FileSize = 300LL * 1024 * 1024;
constexpr double MB = 1024.0 * 1024.0;

QString makeFile(const QTemporaryDir& folder)
{
    QFile file(folder.filePath(u"film.mkv"_s));
    if (!file.open(QIODevice::WriteOnly))
        BenchSupport::fail(u"Écriture impossible"_s);
    QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char(i * 131 % 251);
    for (qint64 written = 0; written < FileSize; written += block.size())
        file.write(block);
    return file.fileName();
}

int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        BenchSupport::fail(u"Connexion impossible"_s);
    return fd;
}

/// Sends one request and reads the answer to the close; `pace` in bytes per second, 0 for as fast as
/// possible. Returns the bytes received, head included.
qint64 fetch(quint16 port, const QByteArray& request, double pace = 0)
{
    const int fd = connectTo(port);
    (void)!::write(fd, request.constData(), size_t(request.size()));
    std::vector<char> buffer(pace > 0 ? 64 * 1024 : 1024 * 1024);
    qint64 total = 0;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got <= 0)
            break;
        total += got;
        if (pace > 0)
            std::this_thread::sleep_until(start + std::chrono::duration<double>(double(total) / pace));
        if (pace > 0 && std::chrono::steady_clock::now() - start > 6s)
            break;
    }
    ::close(fd);
    return total;
}

QByteArray request(const std::optional<std::pair<qint64, qint64>>& range)
{
    QByteArray text = "GET /api/file/film HTTP/1.1\r\nHost: ordinateur\r\nAuthorization: Bearer jeton\r\n";
    if (range)
        text += "Range: bytes=" + QByteArray::number(range->first) + "-" + QByteArray::number(range->second) + "\r\n";
    return text + "\r\n";
}

/// MB/s of one whole GET, then of four quarter ranges fetched at once, on a client thread each
/// while the caller's loop turns.
std::pair<double, double> measure(quint16 port, const std::function<void(const std::function<void()>&)>& runWhile)
{
    double whole = 0;
    double ranges = 0;
    runWhile([&] {
        const auto start = std::chrono::steady_clock::now();
        const qint64 bytes = fetch(port, request(std::nullopt));
        whole = double(bytes) / MB / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    runWhile([&] {
        const auto start = std::chrono::steady_clock::now();
        std::atomic<qint64> bytes = 0;
        std::vector<std::thread> readers;
        for (int quarter = 0; quarter < 4; ++quarter)
            readers.emplace_back([&, quarter] {
                const qint64 first = quarter * FileSize / 4;
                bytes += fetch(port, request(std::pair(first, first + FileSize / 4 - 1)));
            });
        for (std::thread& reader : readers)
            reader.join();
        ranges = double(bytes) / MB / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    return { whole, ranges };
}

/// The reference: each connection on its own thread, its request read, a bare head, then the file or
/// the asked range through sendfile(2).
class SendfileServer
{
public:
    explicit SendfileServer(QString path)
        : m_path(std::move(path))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_listener, 16) != 0)
            BenchSupport::fail(u"Serveur de référence impossible"_s);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptAll(); });
    }
    ~SendfileServer()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_acceptor.join();
        for (std::thread& worker : m_workers)
            worker.join();
    }
    [[nodiscard]] quint16 port() const { return m_port; }

private:
    void acceptAll()
    {
        for (;;) {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                return;
            m_workers.emplace_back([this, fd] { serve(fd); });
        }
    }
    void serve(int fd)
    {
        char head[4096];
        const ssize_t got = ::read(fd, head, sizeof head - 1);
        const QByteArray text(head, std::max<ssize_t>(got, 0));
        off_t first = 0;
        qint64 last = FileSize - 1;
        if (const qsizetype at = text.indexOf("bytes="); at >= 0) {
            const QList<QByteArray> bounds = text.mid(at + 6, text.indexOf("\r\n", at) - at - 6).split('-');
            first = bounds.value(0).toLongLong();
            last = bounds.value(1).toLongLong();
        }
        const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(last - first + 1)
            + "\r\nConnection: close\r\n\r\n";
        (void)!::write(fd, answer.constData(), size_t(answer.size()));
        const int file = ::open(m_path.toLocal8Bit().constData(), O_RDONLY);
        qint64 left = last - first + 1;
        while (left > 0) {
            const ssize_t sent = ::sendfile(fd, file, &first, size_t(std::min<qint64>(left, 1 << 30)));
            if (sent <= 0)
                break;
            left -= sent;
        }
        ::close(file);
        ::close(fd);
    }

    QString m_path;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_acceptor;
    std::vector<std::thread> m_workers;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = makeFile(folder);

    ServerLimits limits;
    limits.address = QHostAddress::LocalHost;
    limits.port = 0;
    limits.advertise = false;
    LibraryServer server(
        Clock::system(), [](QString token) -> QCoro::Task<std::optional<QString>> {
            co_return token == u"jeton"_s ? std::optional(u"proprietaire"_s) : std::nullopt;
        },
        u"bench"_s, limits);
    server.acces().definirProprietaire(u"proprietaire"_s);
    LibraryServer::Sources sources;
    sources.fichier = [path](const QString& id) { return id == u"film"_s ? std::optional(path) : std::nullopt; };
    server.start(sources);
    if (!server.isRunning())
        BenchSupport::fail(server.statut());
    const quint16 port = quint16(server.port());

    // The router answers on this thread: the clients run on their own while the loop turns.
    const auto whileTurning = [](const std::function<void()>& client) {
        std::atomic<bool> done = false;
        std::thread runner([&] {
            client();
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        runner.join();
    };
    const auto onThread = [](const std::function<void()>& client) { client(); };

    // The slow reader first, before the fast transfers have grown the heap.
    {
        ResidentPeak peak;
        qint64 slowBytes = 0;
        whileTurning([&] { slowBytes = fetch(port, request(std::nullopt), 5 * MB); });
        std::printf("Lecteur à 5 Mo/s pendant 6 s : %.1f Mo lus, mémoire résidente +%.1f Mo\n",
            double(slowBytes) / MB, double(peak.growth()) / MB);
    }
    const auto [ourWhole, ourRanges] = measure(port, whileTurning);
    double theirWhole = 0;
    double theirRanges = 0;
    {
        SendfileServer reference(path);
        std::tie(theirWhole, theirRanges) = measure(reference.port(), onThread);
    }
    std::printf("Un GET entier : %.0f Mo/s, sendfile %.0f Mo/s (%.2f×)\n", ourWhole, theirWhole, ourWhole / theirWhole);
    std::printf("Quatre plages à la fois : %.0f Mo/s, sendfile %.0f Mo/s (%.2f×)\n", ourRanges, theirRanges,
        ourRanges / theirRanges);

    return 0;
}
