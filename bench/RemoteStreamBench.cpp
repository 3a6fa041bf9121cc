// The phone server streaming a 300 MB file over loopback: a reader taking 5 MB/s for six seconds and
// how much the process's resident memory grows meanwhile; then rounds of one whole GET and of four
// ranges at once (a quarter each), in MB/s, beside nginx serving the same file on another loopback
// port, the two servers taking turns. Aims: under 4 MB of growth; four ranges at least 0.8× nginx,
// one GET at least 0.9×.
//
//   bench/setup                    installs nginx-light
//   bench_RemoteStream [rounds]    9 rounds unless told

#include "BenchSupport.h"
#include "Platform/Clock.h"
#include "ResidentPeak.h"
#include "Services/Remote/LibraryServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr qint64 FileSize = 300LL * 1024 * 1024;
constexpr double MB = 1024.0 * 1024.0;
constexpr int Quarters = 4;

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

/// A connected socket, or -1.
int tryConnect(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    ::close(fd);
    return -1;
}

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Fetched
{
    qint64 body = 0; ///< bytes, the head left out
    double firstByte = 0; ///< seconds from the connection to the first byte of the answer
};

/// Sends one request and reads the answer to the close; `pace` in bytes per second, 0 for as fast as
/// possible.
Fetched fetch(quint16 port, const QByteArray& request, double pace = 0)
{
    const auto start = std::chrono::steady_clock::now();
    const int fd = tryConnect(port);
    if (fd < 0)
        BenchSupport::fail(u"Connexion impossible"_s);
    (void)!::write(fd, request.constData(), size_t(request.size()));
    std::vector<char> buffer(pace > 0 ? 64 * 1024 : 1024 * 1024);
    QByteArray head;
    qint64 total = 0;
    Fetched fetched;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got <= 0)
            break;
        if (total == 0)
            fetched.firstByte = seconds(start);
        if (head.size() < 4096)
            head.append(buffer.data(), std::min<qsizetype>(got, 4096));
        total += got;
        if (pace > 0)
            std::this_thread::sleep_until(start + std::chrono::duration<double>(double(total) / pace));
        if (pace > 0 && std::chrono::steady_clock::now() - start > 6s)
            break;
    }
    ::close(fd);
    const qsizetype headEnd = head.indexOf("\r\n\r\n");
    fetched.body = headEnd < 0 ? 0 : total - (headEnd + 4);
    return fetched;
}

QByteArray request(const std::optional<std::pair<qint64, qint64>>& range)
{
    QByteArray text = "GET /api/file/film HTTP/1.1\r\nHost: ordinateur\r\nAuthorization: Bearer jeton\r\n";
    if (range)
        text += "Range: bytes=" + QByteArray::number(range->first) + "-" + QByteArray::number(range->second) + "\r\n";
    return text + "\r\n";
}

/// MB/s of `bytes` received in `seconds`, failing when a server sent less than it was asked for.
double rate(qint64 bytes, qint64 expected, double seconds)
{
    if (bytes != expected)
        BenchSupport::fail(u"Réponse incomplète : %1 octets sur %2"_s.arg(bytes).arg(expected));
    return double(bytes) / MB / seconds;
}

/// MB/s of one whole GET; `firstByte` gets the seconds its first byte took.
double wholeGet(quint16 port, double& firstByte)
{
    double result = 0;
    BenchSupport::whileTurning([&] {
        const auto start = std::chrono::steady_clock::now();
        const Fetched fetched = fetch(port, request(std::nullopt));
        result = rate(fetched.body, FileSize, seconds(start));
        firstByte = fetched.firstByte;
    });
    return result;
}

double fourRanges(quint16 port)
{
    double result = 0;
    BenchSupport::whileTurning([&] {
        const auto start = std::chrono::steady_clock::now();
        std::atomic<qint64> bytes = 0;
        std::vector<std::thread> readers;
        for (int quarter = 0; quarter < Quarters; ++quarter)
            readers.emplace_back([&, quarter] {
                const qint64 first = quarter * FileSize / Quarters;
                bytes += fetch(port, request(std::pair(first, first + FileSize / Quarters - 1))).body;
            });
        for (std::thread& reader : readers)
            reader.join();
        result = rate(bytes, FileSize, seconds(start));
    });
    return result;
}

quint16 freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

/// The reference: nginx as Debian configures it for static files (one worker per core, sendfile,
/// tcp_nopush), in a folder of its own, serving the file at the phone's path; one request per
/// connection, as the phone server answers.
class NginxServer
{
public:
    explicit NginxServer(const QString& file)
        : m_port(freePort())
    {
        const QString program = QStandardPaths::findExecutable(u"nginx"_s, { u"/usr/sbin"_s, u"/usr/bin"_s });
        if (program.isEmpty())
            BenchSupport::fail(u"nginx est introuvable : lancez bench/setup"_s);
        writeConfiguration(file);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, { u"-p"_s, m_folder.path(), u"-c"_s, m_folder.filePath(u"nginx.conf"_s) });
        for (int attempt = 0; attempt < 500; ++attempt) {
            if (const int fd = tryConnect(m_port); fd >= 0) {
                ::close(fd);
                return;
            }
            if (m_process.state() == QProcess::NotRunning)
                break;
            std::this_thread::sleep_for(10ms);
        }
        BenchSupport::fail(u"nginx n'a pas démarré"_s);
    }
    ~NginxServer()
    {
        m_process.terminate();
        m_process.waitForFinished(10'000);
    }
    [[nodiscard]] quint16 port() const { return m_port; }

private:
    void writeConfiguration(const QString& file)
    {
        const QString folder = m_folder.path();
        QString text = u"daemon off;\nworker_processes auto;\npid %1/nginx.pid;\nerror_log %1/error.log;\n"_s
                       u"events { worker_connections 256; }\n"_s
                       u"http {\n  access_log off;\n  sendfile on;\n  tcp_nopush on;\n  keepalive_timeout 0;\n"_s
                       u"  client_body_temp_path %1/body;\n  proxy_temp_path %1/proxy;\n"_s
                       u"  fastcgi_temp_path %1/fastcgi;\n  uwsgi_temp_path %1/uwsgi;\n  scgi_temp_path %1/scgi;\n"_s
                       u"  server {\n    listen 127.0.0.1:%2;\n"_s
                       u"    location = /api/file/film { alias %3; default_type video/x-matroska; }\n"_s
                       u"    location / { return 404; }\n  }\n}\n"_s.arg(folder)
                           .arg(m_port)
                           .arg(file);
        // As root, the workers would become "nobody", who cannot enter the private temporary folders.
        if (::geteuid() == 0)
            text.prepend(u"user root;\n"_s);
        QFile configuration(m_folder.filePath(u"nginx.conf"_s));
        if (!configuration.open(QIODevice::WriteOnly) || configuration.write(text.toUtf8()) < 0)
            BenchSupport::fail(u"Configuration de nginx impossible"_s);
    }

    QTemporaryDir m_folder;
    quint16 m_port;
    QProcess m_process;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString load()
{
    double averages[3] = {};
    if (::getloadavg(averages, 3) != 3)
        return u"?"_s;
    return u"%1 %2 %3"_s.arg(averages[0], 0, 'f', 2).arg(averages[1], 0, 'f', 2).arg(averages[2], 0, 'f', 2);
}

struct Figures
{
    std::vector<double> ourWhole, theirWhole, ourRanges, theirRanges;
    std::vector<double> ourFirstByte, theirFirstByte; ///< of the whole GETs, in seconds
};

/// One round: each kind of transfer from each server, the one that starts alternating by round.
void round(int index, quint16 ours, quint16 theirs, Figures& figures)
{
    const bool oursFirst = index % 2 == 0;
    const auto pair
        = [&](const std::function<double(quint16)>& measure, std::vector<double>& our, std::vector<double>& their) {
              if (oursFirst)
                  our.push_back(measure(ours));
              their.push_back(measure(theirs));
              if (!oursFirst)
                  our.push_back(measure(ours));
          };
    double firstByte = 0;
    pair(
        [&](quint16 port) {
            const double result = wholeGet(port, firstByte);
            (port == ours ? figures.ourFirstByte : figures.theirFirstByte).push_back(firstByte);
            return result;
        },
        figures.ourWhole, figures.theirWhole);
    pair(fourRanges, figures.ourRanges, figures.theirRanges);
    std::printf("Tour %d : un GET %.0f Mo/s, nginx %.0f (%.2f×) ; quatre plages %.0f Mo/s, nginx %.0f (%.2f×)\n",
        index + 1, figures.ourWhole.back(), figures.theirWhole.back(),
        figures.ourWhole.back() / figures.theirWhole.back(), figures.ourRanges.back(), figures.theirRanges.back(),
        figures.ourRanges.back() / figures.theirRanges.back());
    std::fflush(stdout);
}

std::vector<double> ratios(const std::vector<double>& ours, const std::vector<double>& theirs)
{
    std::vector<double> result;
    for (size_t i = 0; i < ours.size(); ++i)
        result.push_back(ours[i] / theirs[i]);
    return result;
}

void summary(const char* what, const std::vector<double>& ours, const std::vector<double>& theirs, double aim)
{
    const std::vector<double> each = ratios(ours, theirs);
    std::printf("%s : médiane %.0f Mo/s, nginx %.0f Mo/s ; rapport médian %.2f× (de %.2f à %.2f ; objectif %.1f×)\n",
        what, median(ours), median(theirs), median(each), *std::min_element(each.begin(), each.end()),
        *std::max_element(each.begin(), each.end()), aim);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QTemporaryDir folder;
    const QString path = makeFile(folder);

    ServerLimits limits;
    limits.address = QHostAddress::LocalHost;
    limits.port = 0;
    limits.advertise = false;
    LibraryServer server(
        Clock::system(),
        [](QString token) -> QCoro::Task<TokenAccount> {
            co_return token == u"jeton"_s ? TokenAccount::of(u"proprietaire"_s) : TokenAccount::refusal();
        },
        u"bench"_s, limits);
    server.acces().definirProprietaire(u"proprietaire"_s);
    LibraryServer::Sources sources;
    sources.fichier = [path](const QString& id) { return id == u"film"_s ? std::optional(path) : std::nullopt; };
    server.start(sources);
    if (!server.isRunning())
        BenchSupport::fail(server.statut());
    const quint16 port = quint16(server.port());
    std::printf("Charge de la machine au départ : %s\n", qPrintable(load()));

    // The slow reader first, before the fast transfers have grown the heap.
    {
        ResidentPeak peak;
        qint64 slowBytes = 0;
        BenchSupport::whileTurning([&] { slowBytes = fetch(port, request(std::nullopt), 5 * MB).body; });
        std::printf("Lecteur à 5 Mo/s pendant 6 s : %.1f Mo lus, mémoire résidente +%.1f Mo\n", double(slowBytes) / MB,
            double(peak.growth()) / MB);
    }
    Figures figures;
    {
        NginxServer reference(path);
        for (int index = 0; index < rounds; ++index)
            round(index, port, reference.port(), figures);
    }
    summary("Un GET entier", figures.ourWhole, figures.theirWhole, 0.9);
    summary("Quatre plages à la fois", figures.ourRanges, figures.theirRanges, 0.8);
    std::printf("Premier octet d'un GET entier : médiane %.1f ms, nginx %.1f ms\n", median(figures.ourFirstByte) * 1000,
        median(figures.theirFirstByte) * 1000);
    std::printf("Charge de la machine à la fin : %s\n", qPrintable(load()));
    return 0;
}
