// The phone server against two hostile clients of the local network, on loopback with its default
// limits (the head deadline of 10 s among them):
// - a crowd: 8 connections from each of 127.0.0.2 to 127.0.0.5, each trickling a request head one
//   byte a second and opening again as soon as the server closes or refuses it, while the phone
//   (served before) asks for its library every 50 ms; the share of the phone's requests answered
//   200, their times, and the connections the crowd opened; then 2 connections from each of 32
//   addresses, which fill every place, opening again after 100 ms, then at once; then one connection
//   from each of 40 addresses, opening again after 100 ms, then at once, while a phone not yet known
//   asks: each of its requests from an address never seen before;
// - a 60 KB request head sent one byte at a time; the server thread's processor time for it, beside
//   the same head sent whole.
// For each, the interface thread's longest hold, as the phone's pings see it.
// With "jetons", instead: a backend answering every token check in 1 s, then in 0.3 s; 16 addresses
// each sending two made-up tokens again and again, on two connections a token, while phones never
// served before ask, each with a new token of the owner and from a new address, every 200 ms: the
// share served and how long each waited.
//
//   bench_HostilePhone [seconds]           the crowd for 30 s unless told
//   bench_HostilePhone jetons [seconds]    the made-up tokens for 20 s a backend unless told

#include "BenchSupport.h"
#include "InterfaceHold.h"
#include "Platform/Clock.h"
#include "Services/Remote/LibraryServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using SteadyClock = std::chrono::steady_clock;

const QByteArray PhoneRequest = "GET /api/library HTTP/1.1\r\nHost: ordinateur\r\nAuthorization: Bearer jeton\r\n\r\n";

/// A socket connected from `from` (an address of 127/8) to the server, or -1.
int connectFrom(const char* from, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in server {};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0
        && ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0)
        return fd;
    ::close(fd);
    return -1;
}

/// Sends the whole request and reads the answer to the close: whether it was a 200.
bool answered200(int fd, const QByteArray& request)
{
    if (fd < 0)
        return false;
    (void)!::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    QByteArray received;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        received.append(buffer, got);
    }
    ::close(fd);
    return received.startsWith("HTTP/1.1 200 ");
}

/// Nanoseconds the server thread has run so far (the thread named after the server's queue).
qint64 serverThreadNanoseconds()
{
    const QDir tasks(u"/proc/self/task"_s);
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + u"/comm"_s));
        if (!name.open(QIODevice::ReadOnly) || !name.readAll().startsWith("com.vimbo.serv"))
            continue;
        QFile schedule(tasks.filePath(task + u"/schedstat"_s));
        if (schedule.open(QIODevice::ReadOnly))
            return schedule.readAll().split(' ').first().toLongLong();
    }
    BenchSupport::fail(u"Fil du serveur introuvable"_s);
}

struct CrowdFigures
{
    int asked = 0;
    int served = 0;
    int crowdConnections = 0;
    std::vector<double> milliseconds; ///< each of the phone's requests, from its connection to its end
};

/// 127.0.2.1 to 127.0.2.250 in turn: the server knows as the phone's only the last 64 addresses
/// it served, so each request comes from an address it does not know.
QByteArray newPhoneAddress(int request)
{
    return "127.0.2." + QByteArray::number(request % 250 + 1);
}

/// The phone asks `pause` apart for `duration`, `ask` telling whether its request (numbered from 1)
/// was answered 200; each request's time goes to `figures`.
void phoneAsks(CrowdFigures& figures, std::chrono::seconds duration, std::chrono::milliseconds pause,
    const std::function<bool(int request)>& ask)
{
    const auto end = SteadyClock::now() + duration;
    while (SteadyClock::now() < end) {
        const auto start = SteadyClock::now();
        if (ask(++figures.asked))
            ++figures.served;
        figures.milliseconds.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
        std::this_thread::sleep_for(pause);
    }
}

/// The crowd, `perAddress` connections from each of `addresses`, trickles its heads while the phone
/// asks, for `duration`; a connection closed or refused opens again after `pause`. The phone asks
/// from 127.0.0.1, or when `unknownPhone`, from a new address each time.
CrowdFigures crowd(quint16 port, std::chrono::seconds duration, const QList<QByteArray>& addresses, int perAddress,
    std::chrono::milliseconds pause, bool unknownPhone)
{
    const QByteArray head = "GET /api/library HTTP/1.1\r\nHost: ordinateur\r\nUser-Agent: lent\r\n\r\n";
    std::atomic<bool> over = false;
    std::atomic<int> opened = 0;
    CrowdFigures figures;
    BenchSupport::whileTurning([&] {
        std::vector<std::thread> hostile;
        for (const QByteArray& address : addresses) {
            hostile.emplace_back([&, address = address.constData()] {
                struct Slow
                {
                    int fd = -1;
                    qsizetype sent = 0;
                    SteadyClock::time_point due;
                };
                std::vector<Slow> slow(perAddress);
                while (!over) {
                    const auto now = SteadyClock::now();
                    std::vector<pollfd> watched;
                    for (Slow& connection : slow) {
                        if (connection.fd < 0 && now >= connection.due) {
                            connection = { connectFrom(address, port), 0, now };
                            ++opened;
                        }
                        // One byte a second; the head never ends.
                        if (connection.fd >= 0 && now >= connection.due) {
                            const char next = head.at(connection.sent % (head.size() - 4));
                            if (::send(connection.fd, &next, 1, MSG_NOSIGNAL) == 1)
                                ++connection.sent;
                            connection.due = now + 1s;
                        }
                        watched.push_back({ connection.fd, POLLIN, 0 });
                    }
                    if (::poll(watched.data(), nfds_t(watched.size()), 100) <= 0)
                        continue;
                    // Closed by the server: opened again after the pause.
                    for (std::size_t index = 0; index < watched.size(); ++index) {
                        if (watched[index].revents != 0) {
                            ::close(slow[index].fd);
                            slow[index].fd = -1;
                            slow[index].due = SteadyClock::now() + pause;
                        }
                    }
                }
                for (const Slow& connection : slow)
                    ::close(connection.fd);
            });
        }
        std::this_thread::sleep_for(2s); // the crowd first takes its places
        phoneAsks(figures, duration, 50ms, [&](int request) {
            const QByteArray from = unknownPhone ? newPhoneAddress(request) : QByteArray("127.0.0.1");
            return answered200(connectFrom(from.constData(), port), PhoneRequest);
        });
        over = true;
        for (std::thread& thread : hostile)
            thread.join();
    });
    figures.crowdConnections = opened;
    return figures;
}

/// The server thread's processor time for one request whose head is padded to about 60 KB, sent
/// whole or one byte at a time; whether it was answered.
double headSeconds(quint16 port, bool byteByByte, bool& served)
{
    const QByteArray request = "GET /api/library HTTP/1.1\r\nAuthorization: Bearer jeton\r\nX-Bourrage: "
        + QByteArray(60 * 1000, 'a') + "\r\n\r\n";
    const qint64 before = serverThreadNanoseconds();
    BenchSupport::whileTurning([&] {
        const int fd = connectFrom("127.0.0.1", port);
        if (byteByByte) {
            // 50 µs apart, spun rather than slept (a sleep lasts several times longer): the whole
            // head within about 3 s, well inside the server's deadline.
            auto due = SteadyClock::now();
            for (qsizetype sent = 0; sent + 1 < request.size(); ++sent) {
                (void)!::send(fd, request.constData() + sent, 1, MSG_NOSIGNAL);
                due += 50us;
                while (SteadyClock::now() < due)
                    ;
            }
            served = answered200(fd, request.right(1));
        } else {
            served = answered200(fd, request);
        }
    });
    return double(serverThreadNanoseconds() - before) / 1e9;
}

/// 127.0.`block`.1, 127.0.`block`.2…: each crowd its own, since the server remembers for a while
/// the addresses that lost places for idling.
QList<QByteArray> manyAddresses(int count, int block)
{
    QList<QByteArray> addresses;
    for (int index = 1; index <= count; ++index)
        addresses.append("127.0." + QByteArray::number(block) + "." + QByteArray::number(index));
    return addresses;
}

QCoro::Task<TokenAccount> knownToken(QString token)
{
    co_return token == u"jeton"_s ? TokenAccount::of(u"proprietaire"_s) : TokenAccount::refusal();
}

/// The backend: the tokens starting with "jeton" are the owner's, after `latency`.
QCoro::Task<TokenAccount> slowLookup(std::chrono::milliseconds latency, QString token)
{
    auto answering = Clock::system().sleep(latency);
    co_await answering;
    co_return token.startsWith(u"jeton"_s) ? TokenAccount::of(u"proprietaire"_s) : TokenAccount::refusal();
}

/// One request on a connection of its own, read to its end: whether it was a 200.
bool askedOnce(const QByteArray& from, quint16 port, const QByteArray& token)
{
    return answered200(connectFrom(from.constData(), port),
        "GET /api/library HTTP/1.1\r\nHost: ordinateur\r\nAuthorization: Bearer " + token + "\r\n\r\n");
}

/// The made-up tokens against a backend answering in `latency`, for `duration`.
CrowdFigures madeUpTokens(std::chrono::milliseconds latency, std::chrono::seconds duration)
{
    ServerLimits limits;
    limits.address = QHostAddress::LocalHost;
    limits.port = 0;
    limits.advertise = false;
    LibraryServer server(
        Clock::system(), [latency](QString token) { return slowLookup(latency, std::move(token)); }, u"banc"_s, limits);
    server.acces().definirProprietaire(u"proprietaire"_s);
    LibraryServer::Sources sources;
    sources.catalogue = []() -> QCoro::Task<QByteArray> { co_return R"({"items":[]})"; };
    server.start(sources);
    const auto port = quint16(server.port());
    std::atomic<bool> over = false;
    std::atomic<int> opened = 0;
    CrowdFigures figures;
    BenchSupport::whileTurning([&] {
        std::vector<std::thread> hostile;
        for (int loop = 0; loop < 64; ++loop) {
            hostile.emplace_back([&, loop] {
                const QByteArray from = "127.0.6." + QByteArray::number(1 + loop / 4);
                const QByteArray token = "faux" + QByteArray::number(loop / 4) + "-" + QByteArray::number(loop % 2);
                for (; !over; ++opened)
                    (void)askedOnce(from, port, token);
            });
        }
        std::this_thread::sleep_for(2s); // the crowd first takes its places
        phoneAsks(figures, duration, 200ms, [port](int request) {
            return askedOnce(newPhoneAddress(request), port, "jeton" + QByteArray::number(request));
        });
        over = true;
        for (std::thread& thread : hostile)
            thread.join();
    });
    figures.crowdConnections = opened;
    return figures;
}

int madeUpTokensRounds(std::chrono::seconds duration)
{
    for (const std::chrono::milliseconds latency : { 1000ms, 300ms }) {
        const CrowdFigures figures = madeUpTokens(latency, duration);
        std::vector<double> times = figures.milliseconds;
        std::sort(times.begin(), times.end());
        std::printf("Jetons inventés (16 adresses, 2 jetons chacune, contrôle en %lld ms, %lld s) : %d téléphones "
                    "nouveaux sur %d servis (%.1f %%), attente %.0f ms (médiane), %.0f ms au plus ; %d requêtes de la "
                    "foule\n",
            static_cast<long long>(latency.count()), static_cast<long long>(duration.count()), figures.served,
            figures.asked, 100.0 * figures.served / std::max(1, figures.asked),
            times.empty() ? 0.0 : times[times.size() / 2], times.empty() ? 0.0 : times.back(),
            figures.crowdConnections);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "jetons") == 0)
        return madeUpTokensRounds(std::chrono::seconds(argc > 2 ? std::atoi(argv[2]) : 20));
    const std::chrono::seconds duration(argc > 1 ? std::atoi(argv[1]) : 30);
    ServerLimits limits;
    limits.address = QHostAddress::LocalHost;
    limits.port = 0;
    limits.advertise = false;
    LibraryServer server(Clock::system(), knownToken, u"banc"_s, limits);
    server.acces().definirProprietaire(u"proprietaire"_s);
    LibraryServer::Sources sources;
    sources.catalogue = []() -> QCoro::Task<QByteArray> { co_return R"({"items":[]})"; };
    server.start(sources);
    if (!server.isRunning())
        BenchSupport::fail(server.statut());
    const auto port = quint16(server.port());
    InterfaceHold::Probe probe;
    BenchSupport::whileTurning([] { std::this_thread::sleep_for(3s); });
    std::printf("Au repos : interface retenue au plus %.1f ms\n", probe.longestMilliseconds());

    const struct
    {
        const char* name;
        QList<QByteArray> addresses;
        int perAddress;
        std::chrono::milliseconds pause;
        bool unknownPhone = false;
    } crowds[] = {
        { "32 connexions lentes de 4 adresses, rouvertes aussitôt",
            { "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5" }, 8, 0ms },
        { "64 connexions lentes de 32 adresses, rouvertes après 100 ms", manyAddresses(32, 1), 2, 100ms },
        { "64 connexions lentes de 32 adresses, rouvertes aussitôt", manyAddresses(32, 3), 2, 0ms },
        { "40 connexions lentes de 40 adresses, rouvertes après 100 ms, téléphone inconnu", manyAddresses(40, 4), 1,
            100ms, true },
        { "40 connexions lentes de 40 adresses, rouvertes aussitôt, téléphone inconnu", manyAddresses(40, 5), 1, 0ms,
            true },
    };
    for (const auto& c : crowds) {
        probe.reset();
        const CrowdFigures crowded = crowd(port, duration, c.addresses, c.perAddress, c.pause, c.unknownPhone);
        std::vector<double> times = crowded.milliseconds;
        std::sort(times.begin(), times.end());
        std::printf("Foule (%s, %lld s) : %d requêtes du téléphone sur %d servies (%.1f %%), en %.1f ms (médiane), "
                    "%.1f ms au plus ; %d connexions ouvertes par la foule ; interface retenue au plus %.1f ms\n",
            c.name, static_cast<long long>(duration.count()), crowded.served, crowded.asked,
            100.0 * crowded.served / std::max(1, crowded.asked), times.empty() ? 0.0 : times[times.size() / 2],
            times.empty() ? 0.0 : times.back(), crowded.crowdConnections, probe.longestMilliseconds());
    }

    bool servedWhole = false;
    bool servedTrickled = false;
    probe.reset();
    const double whole = headSeconds(port, false, servedWhole);
    const double trickled = headSeconds(port, true, servedTrickled);
    std::printf("En-tête de 60 ko : entier %.3f s du fil du serveur (%s), octet par octet %.3f s (%s) ; "
                "interface retenue au plus %.1f ms\n",
        whole, servedWhole ? "servi" : "refusé", trickled, servedTrickled ? "servi" : "refusé",
        probe.longestMilliseconds());
    return 0;
}
