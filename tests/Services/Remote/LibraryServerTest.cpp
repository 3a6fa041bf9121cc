#include "NamedPipe.h"
#include "ServerFixture.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QByteArray Owner = "Authorization: Bearer bon\r\n";

QByteArray request(const QByteArray& method, const QByteArray& target, const QByteArray& headers = Owner)
{
    return method + " " + target + " HTTP/1.1\r\n" + headers + "\r\n";
}

/// A POST of `total` bytes in all, head included, whose JSON body is padded with spaces.
QByteArray postOfSize(qsizetype total)
{
    const QByteArray json = R"({"fileID":"film","position":12})";
    for (qsizetype padding = 0;; ++padding) {
        const QByteArray body = json + QByteArray(padding, ' ');
        const QByteArray head = "POST /api/progress HTTP/1.1\r\n" + Owner
            + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
        if (head.size() + body.size() == total)
            return head + body;
    }
}

/// A library document of `size` bytes, the same at each call.
QCoro::Task<QByteArray> largeCatalogue(qsizetype size)
{
    QByteArray text(size - 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = char('a' + i % 26);
    co_return '"' + text + '"';
}

/// SIGPIPE as a process starts with it, fatal, for the life of this object.
class BrokenPipeDefault
{
public:
    BrokenPipeDefault() { m_previous = std::signal(SIGPIPE, SIG_DFL); }
    ~BrokenPipeDefault() { std::signal(SIGPIPE, m_previous); }
    BrokenPipeDefault(const BrokenPipeDefault&) = delete;
    BrokenPipeDefault& operator=(const BrokenPipeDefault&) = delete;

private:
    void (*m_previous)(int) = SIG_DFL;
};

} // namespace

class LibraryServerTest : public ServerFixture
{
};

TEST_F(LibraryServerTest, RawRequestsAreReadAsThePhoneMaySendThem)
{
    startServer();
    const struct
    {
        const char* name;
        QList<QByteArray> pieces;
        int status;
    } cases[] = {
        { "en morceaux", { "GET /api/lib", "rary HTTP/1.1\r\nAuthori", "zation: Bearer bon\r", "\n\r\n" }, 200 },
        { "fins de ligne LF", { "GET /api/library HTTP/1.1\nAuthorization: Bearer bon\n\n" }, 200 },
        { "corps en retard",
            { "POST /api/favori HTTP/1.1\r\n" + Owner + "Content-Length: 15\r\n\r\n", R"({"mediaID":"m"})" }, 200 },
        { "corps découpé sans longueur",
            { "POST /api/favori HTTP/1.1\r\n" + Owner
                + "Transfer-Encoding: chunked\r\n\r\n10\r\n{\"mediaID\":\"m\"}\r\n0\r\n\r\n" },
            400 },
        { "65 535 octets", { postOfSize(65'535) }, 200 },
        { "65 536 octets", { postOfSize(65'536) }, 400 },
    };
    for (const auto& c : cases) {
        const WireAnswer answer = WireAnswer::from(exchange(c.pieces, 100));
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_EQ(answer.headers.value(u"connection"_s), u"close"_s) << c.name;
    }
    EXPECT_EQ(WireAnswer::from(exchange({ postOfSize(65'536) })).body, "En-têtes trop longs");
}

TEST_F(LibraryServerTest, ABodyAnnouncedAtTheLimitIsRefusedAtOnce)
{
    ServerLimits limits;
    // Held until the deadline, the request would outlast the wait for its answer.
    limits.headDeadline = std::chrono::minutes(5);
    startServer(limits);
    const struct
    {
        QByteArray length;
        qsizetype sent; ///< bytes of the body sent with the head
    } cases[] = { { "9000000000000000000", 1 }, { "65536", 1 }, { "9000000000000000000", 70'000 } };
    for (const auto& c : cases) {
        const WireAnswer answer = WireAnswer::from(exchange({ "POST /api/progress HTTP/1.1\r\n" + Owner
            + "Content-Length: " + c.length + "\r\n\r\n" + QByteArray(c.sent, '{') }));
        EXPECT_EQ(answer.headText,
            "HTTP/1.1 413 Content Too Large\r\nConnection: close\r\nContent-Length: 25\r\n"
            "Content-Type: text/plain; charset=utf-8\r\n\r\n")
            << c.length.toStdString() << " " << c.sent;
        EXPECT_EQ(answer.body, "Requête trop volumineuse") << c.length.toStdString() << " " << c.sent;
    }
    EXPECT_TRUE(m_calls.log.isEmpty());
}

// A whole head that cannot be read, or could be read more than one way, is answered at once: it
// neither reaches the router nor holds its place until the head deadline.
TEST_F(LibraryServerTest, MalformedOrAmbiguousHeadsAreAnswered400AtOnce)
{
    ServerLimits limits;
    // Held until the deadline, a head would outlast the wait for its answer.
    limits.headDeadline = std::chrono::minutes(5);
    startServer(limits);
    const QByteArray cases[] = {
        "GET\r\n\r\n",
        "GET /\xff\xfe HTTP/1.1\r\n\r\n",
        "get /api/file/film HTTP/1.1\r\n" + Owner + "\r\n",
        "GET\t/api/file/film\tHTTP/1.1\r\n" + Owner + "\r\n",
        "GET /api/file/film HTTP/1.1\r\n" + Owner + "Range : bytes=0-1\r\n\r\n",
        "GET /api/file/film HTTP/1.1\r\n" + Owner + "Range: bytes=0-1\r\nRange: bytes=5-9\r\n\r\n",
        "GET /api/file/film HTTP/1.1\r\n" + Owner + "Range: bytes=+5-9\r\n\r\n",
        "GET /api/file/film HTTP/1.1\r\n" + Owner + "Range: bytes=n'importe quoi\r\n\r\n",
        "HEAD /api/file/film HTTP/1.1\r\n" + Owner + "Range: bytes=5-+9\r\n\r\n",
        "GET /api/file/film HTTP/1.1\r\nAuthorization: Bearer etranger\r\n" + Owner + "\r\n",
        "GET /api/file/film\nX: y HTTP/1.1\r\n" + Owner + "\r\n",
        "POST /api/progress HTTP/1.1\r\n" + Owner + "Content-Length: +31\r\n\r\n"
            + R"({"fileID":"film","position":12})",
    };
    for (const QByteArray& bytes : cases) {
        const WireAnswer answer = WireAnswer::from(exchange({ bytes }));
        EXPECT_EQ(answer.headText,
            "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 18\r\n"
            "Content-Type: text/plain; charset=utf-8\r\n\r\n")
            << bytes.toStdString();
        EXPECT_EQ(answer.body, "Requête illisible") << bytes.toStdString();
    }
    EXPECT_TRUE(m_calls.log.isEmpty()) << m_calls.log.join(u", "_s).toStdString();
    EXPECT_EQ(m_lookups, 0) << "a token of a refused head was looked up";
}

TEST_F(LibraryServerTest, TwoRequestsBackToBackGetOneWholeAnswer)
{
    startServer();
    const QByteArray received = exchange({ request("GET", "/api/file/film") + request("GET", "/api/library") });
    const WireAnswer answer = WireAnswer::from(received);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, fileBytes(u"film.mkv"_s));
    EXPECT_EQ(received.count("HTTP/1.1 "), 1);
}

TEST_F(LibraryServerTest, FilesAreStreamedWithTheirRanges)
{
    startServer();
    const QByteArray whole = fileBytes(u"film.mkv"_s);
    const struct
    {
        QByteArray range;
        int status;
        QString contentRange;
        QByteArray body;
    } cases[] = {
        { "", 200, {}, whole },
        { "bytes=0-499", 206, u"bytes 0-499/1000"_s, whole.first(500) },
        { "bytes=500-", 206, u"bytes 500-999/1000"_s, whole.sliced(500) },
        { "bytes=-200", 206, u"bytes 800-999/1000"_s, whole.sliced(800) },
        { "bytes=0-1,5-6", 206, u"bytes 0-1/1000"_s, whole.first(2) },
        { "bytes=5000-", 416, u"bytes */1000"_s, "Plage hors du fichier" },
        { "bytes=7-3", 416, u"bytes */1000"_s, "Plage hors du fichier" },
        { "bytes=-0", 416, u"bytes */1000"_s, "Plage hors du fichier" },
        // The first range the file can satisfy is sent; a last byte past the end stops at the end.
        { "bytes=-0,0-9", 206, u"bytes 0-9/1000"_s, whole.first(10) },
        { "bytes=5000-, 7-3 ,990-", 206, u"bytes 990-999/1000"_s, whole.sliced(990) },
        { "bytes=5000-,-0", 416, u"bytes */1000"_s, "Plage hors du fichier" },
        { "bytes=0-99999999999999999999", 206, u"bytes 0-999/1000"_s, whole },
        { "bytes=99999999999999999999-", 416, u"bytes */1000"_s, "Plage hors du fichier" },
        { "items=0-499", 200, {}, whole },
    };
    for (const auto& c : cases) {
        const QByteArray headers = Owner + (c.range.isEmpty() ? QByteArray() : "Range: " + c.range + "\r\n");
        const WireAnswer answer = get("/api/file/film", headers);
        EXPECT_EQ(answer.status, c.status) << c.range.toStdString();
        EXPECT_EQ(answer.headers.value(u"content-range"_s), c.contentRange) << c.range.toStdString();
        EXPECT_EQ(answer.body, c.body) << c.range.toStdString();
        EXPECT_EQ(answer.headers.value(u"content-length"_s).toLongLong(), c.body.size()) << c.range.toStdString();
    }
    const WireAnswer whole200 = get("/api/file/film");
    EXPECT_EQ(whole200.headText,
        "HTTP/1.1 200 OK\r\nAccept-Ranges: bytes\r\nConnection: close\r\nContent-Length: 1000\r\n"
        "Content-Type: video/x-matroska\r\n\r\n");
}

TEST_F(LibraryServerTest, MissingEmptyAndStrangeFilesAreRefused)
{
    // A named pipe where a film was: opened in the usual way, it would hold the server's thread.
    const NamedPipe pipe(m_folder.filePath(u"tube.mkv"_s));
    ASSERT_TRUE(pipe.made());
    startServer();
    const struct
    {
        QByteArray target;
        int status;
        QByteArray body;
    } cases[] = {
        { "/api/file/vide", 404, "Fichier illisible" },
        { "/api/file/tube", 404, "Fichier illisible" },
        { "/api/file/inconnu", 404, "Fichier inconnu" },
        { "/api/file/..", 404, "Fichier inconnu" },
        { "/api/file/%00", 404, "Fichier inconnu" },
        { "/api/file/..%2F..%2Fetc%2Fpasswd", 404, "Fichier inconnu" },
        { "/api/subtitle/film", 404, "Pas de sous-titres" },
    };
    for (const auto& c : cases) {
        const WireAnswer answer = get(c.target);
        EXPECT_EQ(answer.status, c.status) << c.target.toStdString();
        EXPECT_EQ(answer.body, c.body) << c.target.toStdString();
    }
}

TEST_F(LibraryServerTest, HeadAnswersCarryTheHeadAlone)
{
    startServer();
    const struct
    {
        QByteArray target;
        QByteArray headers;
        int status;
        qint64 length;
    } cases[] = {
        { "/api/file/film", Owner, 200, FileSize },
        { "/api/file/film", Owner + "Range: bytes=5000-\r\n", 416, 21 },
        { "/api/library", Owner, 200, 12 },
        { "/api/library", "", 401, 17 },
    };
    for (const auto& c : cases) {
        const WireAnswer answer = get(c.target, c.headers, "HEAD");
        EXPECT_EQ(answer.status, c.status) << c.target.toStdString();
        EXPECT_EQ(answer.headers.value(u"content-length"_s).toLongLong(), c.length) << c.target.toStdString();
        EXPECT_TRUE(answer.body.isEmpty()) << c.target.toStdString();
    }
}

TEST_F(LibraryServerTest, ALargeFileArrivesWhole)
{
    writeFile(u"grand.mkv"_s, 3 * 1024 * 1024 + 17);
    startServer();
    const WireAnswer answer = get("/api/file/grand");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, fileBytes(u"grand.mkv"_s));
    const WireAnswer range = get("/api/file/grand", Owner + "Range: bytes=1000000-2200000\r\n");
    EXPECT_EQ(range.body, fileBytes(u"grand.mkv"_s).mid(1'000'000, 1'200'001));
}

TEST_F(LibraryServerTest, ATricklingClientIsClosedAtTheHeadDeadline)
{
    ServerLimits limits;
    limits.headDeadline = 800ms;
    startServer(limits);
    QTcpSocket socket;
    ASSERT_TRUE(connectTo(socket));
    QElapsedTimer elapsed;
    elapsed.start();
    const QByteArray head = request("GET", "/api/library");
    qsizetype sent = 0;
    while (socket.state() == QAbstractSocket::ConnectedState && sent < head.size()) {
        socket.write(head.mid(sent++, 1));
        turnUntil([] { return false; }, 200);
    }
    EXPECT_TRUE(turnUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_GE(elapsed.elapsed(), 700);
    EXPECT_LT(elapsed.elapsed(), 3000);
    EXPECT_TRUE(socket.readAll().isEmpty());
}

TEST_F(LibraryServerTest, AReaderThatStopsIsClosedAtTheStallDeadline)
{
    writeFile(u"grand.mkv"_s, 48 * 1024 * 1024);
    ServerLimits limits;
    limits.stallDeadline = 700ms;
    startServer(limits);
    QTcpSocket socket;
    socket.setReadBufferSize(64 * 1024);
    ASSERT_TRUE(connectTo(socket));
    socket.write(request("GET", "/api/file/grand"));
    ASSERT_TRUE(turnUntil([&] { return m_server->connectedDevices() == 1; }));
    // The client reads nothing: the system's buffers fill, then nothing moves.
    EXPECT_TRUE(turnUntil([&] { return m_server->connectedDevices() == 0; }, 10'000));
}

// A peer gone mid-stream makes the stream's sends fail with a broken pipe, whose signal ends the
// program unless something ignored it. Qt ignores it at the process's first socket write, once:
// after a first request, the default put back stays.
TEST_F(LibraryServerTest, APeerThatLeavesMidStreamEndsOnlyItsConnection)
{
    writeFile(u"grand.mkv"_s, 48 * 1024 * 1024);
    startServer();
    ASSERT_EQ(get("/api/library").status, 200);
    const BrokenPipeDefault fatal;
    for (int leaving = 0; leaving < 3; ++leaving) {
        QTcpSocket socket;
        socket.setReadBufferSize(64 * 1024);
        ASSERT_TRUE(connectTo(socket));
        socket.write(request("GET", "/api/file/grand"));
        ASSERT_TRUE(turnUntil([&] { return socket.bytesAvailable() > 0; }));
        socket.abort();
        EXPECT_TRUE(turnUntil([&] { return m_server->connectedDevices() == 0; }));
    }
    EXPECT_EQ(get("/api/file/film").body, fileBytes(u"film.mkv"_s));
}

TEST_F(LibraryServerTest, DestroyingTheServerEndsItsStreams)
{
    writeFile(u"grand.mkv"_s, 48 * 1024 * 1024);
    ServerLimits limits;
    // Nothing but the server's end may close this stream: a fault hangs the test.
    limits.stallDeadline = std::chrono::hours(1);
    startServer(limits);
    QTcpSocket socket;
    socket.setReadBufferSize(64 * 1024);
    ASSERT_TRUE(connectTo(socket));
    socket.write(request("GET", "/api/file/grand"));
    ASSERT_TRUE(turnUntil([&] { return socket.bytesAvailable() > 0; }));
    // The client reads no more: only the server's end can stop the stream.
    m_server.reset();
    socket.setReadBufferSize(0);
    EXPECT_LT(readToEnd(socket).size(), 48 * 1024 * 1024);
}

// Connections whose requests are being answered keep their places: past the caps, a new one is
// refused. Their readers take nothing, so that their streams last.
TEST_F(LibraryServerTest, ConnectionsAreCappedInAllAndPerAddress)
{
    writeFile(u"grand.mkv"_s, 48 * 1024 * 1024);
    ServerLimits limits;
    limits.maxConnections = 4;
    limits.maxPerAddress = 2;
    // Nothing but the test's end may close these streams, however slow the machine.
    limits.stallDeadline = std::chrono::minutes(5);
    startServer(limits);
    std::vector<std::unique_ptr<QTcpSocket>> streaming;
    const auto stream = [&](const char* from) {
        streaming.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket& socket = *streaming.back();
        socket.setReadBufferSize(64 * 1024);
        EXPECT_TRUE(connectTo(socket, QHostAddress(QString::fromLatin1(from))));
        socket.write(request("GET", "/api/file/grand"));
        EXPECT_TRUE(turnUntil([&] { return socket.bytesAvailable() > 0; }));
    };
    // A refused connection is often closed before the client ever sees it established: waiting for
    // the established state would sit out the whole wait.
    const auto refused = [&](const char* from) {
        QTcpSocket socket;
        socket.bind(QHostAddress(QString::fromLatin1(from)));
        socket.connectToHost(QHostAddress::LocalHost, quint16(m_server->port()));
        return turnUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; });
    };
    stream("127.0.0.1");
    stream("127.0.0.1");
    ASSERT_TRUE(turnUntil([&] { return m_server->connectedDevices() == 2; }));
    EXPECT_TRUE(refused("127.0.0.1"));
    stream("127.0.0.2");
    stream("127.0.0.3");
    ASSERT_TRUE(turnUntil([&] { return m_server->connectedDevices() == 4; }));
    EXPECT_TRUE(refused("127.0.0.4"));
    EXPECT_EQ(m_server->connectedDevices(), 4);
    streaming.clear();
    EXPECT_TRUE(turnUntil([&] { return m_server->connectedDevices() == 0; }));
    EXPECT_EQ(get("/api/library").status, 200) << "a freed place serves again";
}

/// A server that connections crowd: each sends part of a request head, then nothing.
class CrowdedServerTest : public LibraryServerTest
{
protected:
    /// Opens one from `from` and waits until it is established or refused.
    void openSlow(const char* from, const QByteArray& part = "GET /api/libr")
    {
        m_slow.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket& socket = *m_slow.back();
        socket.bind(QHostAddress(QString::fromLatin1(from)));
        socket.connectToHost(QHostAddress::LocalHost, quint16(m_server->port()));
        socket.write(part);
        EXPECT_TRUE(turnUntil([&] {
            return socket.state() == QAbstractSocket::ConnectedState
                || socket.state() == QAbstractSocket::UnconnectedState;
        }));
    }
    /// Which of them the server has not closed, in the order they were opened.
    [[nodiscard]] std::vector<bool> stillOpen() const
    {
        std::vector<bool> open;
        for (const auto& socket : m_slow)
            open.push_back(socket->state() == QAbstractSocket::ConnectedState);
        return open;
    }
    /// Waits until the server holds `count` connections and the clients see as many open.
    [[nodiscard]] bool settlesAt(int count)
    {
        return turnUntil([&] {
            const std::vector<bool> open = stillOpen();
            return m_server->connectedDevices() == count && std::count(open.cbegin(), open.cend(), true) == count;
        });
    }

    std::vector<std::unique_ptr<QTcpSocket>> m_slow;
};

// Thirty-two connections from four addresses, each with part of a head, held every place: the phone
// was refused. Now, once half the places are taken, each address keeps at most six unfinished
// requests, and the rest are refused.
TEST_F(CrowdedServerTest, SlowConnectionsFromAFewAddressesLeaveThePhoneRoom)
{
    ServerLimits limits;
    // The heads never end: only the server's choice may close them during the test.
    limits.headDeadline = std::chrono::minutes(5);
    startServer(limits);
    ASSERT_EQ(limits.maxConnections, 32);
    for (const char* address : { "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5" }) {
        for (int connection = 0; connection < 8; ++connection)
            openSlow(address);
    }

    ASSERT_TRUE(settlesAt(28)) << m_server->connectedDevices();
    std::vector<bool> expected;
    for (int address = 0; address < 4; ++address) {
        for (int connection = 0; connection < 8; ++connection)
            expected.push_back(address < 2 || connection < 6);
    }
    EXPECT_EQ(stillOpen(), expected);
    for (int request = 0; request < 3; ++request)
        EXPECT_EQ(get("/api/library").status, 200);
}

// With every place taken, the oldest slow connection of the address with the most unfinished ones
// gives way to a newcomer from an address with none; a newcomer from an address itself slow is
// refused, and so is any while the unfinished connections are still young.
TEST_F(CrowdedServerTest, AFullServerGivesTheBusiestAddresssOldestSlowPlaceToANewcomer)
{
    const struct
    {
        const char* name;
        std::chrono::milliseconds slowAfter;
        std::vector<bool> open;
    } cases[] = {
        { "slow", std::chrono::milliseconds(0), { true, false, true, true, true, true, true, false } },
        { "young", std::chrono::minutes(5), { true, true, true, true, true, true, false, false } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_slow.clear();
        ServerLimits limits;
        limits.maxConnections = 6;
        limits.headDeadline = std::chrono::minutes(5);
        limits.slowAfter = c.slowAfter;
        startServer(limits);
        // The phone, halfway through its request, alone on its address.
        openSlow("127.0.0.1", "GET /api/library HTTP/1.1\r\n");
        for (const char* address : { "127.0.0.2", "127.0.0.2", "127.0.0.2", "127.0.0.3", "127.0.0.3" })
            openSlow(address);
        ASSERT_TRUE(settlesAt(6));

        openSlow("127.0.0.4");
        ASSERT_TRUE(settlesAt(6));
        openSlow("127.0.0.3");
        ASSERT_TRUE(settlesAt(6));

        EXPECT_EQ(stillOpen(), c.open);
        m_slow.front()->write(Owner + "\r\n");
        EXPECT_EQ(WireAnswer::from(readToEnd(*m_slow.front())).status, 200);
    }
}

// A crowd with one slow connection on each of many addresses fills every place, evenly: a newcomer
// from yet another address takes the oldest place, and the phone, which was served before, the next.
TEST_F(CrowdedServerTest, ThePhoneServedBeforeGetsAPlaceFromACrowdOfManyAddresses)
{
    ServerLimits limits;
    limits.maxConnections = 4;
    limits.headDeadline = std::chrono::minutes(5);
    limits.slowAfter = std::chrono::milliseconds(0);
    startServer(limits);
    ASSERT_EQ(get("/api/library").status, 200);
    for (const char* address : { "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5" })
        openSlow(address);
    ASSERT_TRUE(settlesAt(4));

    openSlow("127.0.0.6");
    ASSERT_TRUE(settlesAt(4));
    const WireAnswer phone = get("/api/library");

    EXPECT_EQ(phone.status, 200);
    EXPECT_EQ(stillOpen(), (std::vector<bool> { false, false, true, true, true }));
}

// A crowd that opens its connections again as fast as they are refused kept the server's thread
// accepting them, and nothing else was read or answered for as long as it lasted.
TEST_F(CrowdedServerTest, ACrowdReconnectingAsFastAsItIsRefusedLeavesThePhoneServed)
{
    ServerLimits limits;
    limits.maxPerAddress = 1;
    limits.headDeadline = std::chrono::minutes(5);
    startServer(limits);
    openSlow("127.0.0.2");
    ASSERT_TRUE(settlesAt(1));
    std::atomic<bool> over = false;
    std::atomic<int> refused = 0;
    std::vector<std::thread> crowd;
    for (int member = 0; member < 16; ++member) {
        crowd.emplace_back([&, port = m_server->port()] {
            std::vector<pollfd> sockets(4, pollfd { -1, POLLIN, 0 });
            while (!over) {
                for (pollfd& socket : sockets) {
                    if (socket.fd >= 0)
                        continue;
                    socket.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
                    sockaddr_in local {};
                    local.sin_family = AF_INET;
                    local.sin_addr.s_addr = htonl(0x7f000002);
                    sockaddr_in server {};
                    server.sin_family = AF_INET;
                    server.sin_port = htons(quint16(port));
                    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                    (void)::bind(socket.fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
                    (void)::connect(socket.fd, reinterpret_cast<sockaddr*>(&server), sizeof server);
                }
                if (::poll(sockets.data(), nfds_t(sockets.size()), 10) <= 0)
                    continue;
                // Closed by the server: opened again at once.
                for (pollfd& socket : sockets) {
                    if (socket.revents == 0)
                        continue;
                    ::close(socket.fd);
                    socket = pollfd { -1, POLLIN, 0 };
                    ++refused;
                }
            }
            for (const pollfd& socket : sockets)
                ::close(socket.fd);
        });
    }
    const bool flooding = turnUntil([&] { return refused > 1000; });

    const WireAnswer phone = get("/api/library");

    over = true;
    for (std::thread& member : crowd)
        member.join();
    ASSERT_TRUE(flooding);
    EXPECT_EQ(phone.status, 200);
}

// The head and the body leave separately: the body must follow the head whole, in order.
TEST_F(LibraryServerTest, ALargeDocumentFollowsItsHeadWhole)
{
    startServer();
    m_server->stop();
    constexpr qsizetype Size = 3 * 1024 * 1024 + 17;
    LibraryServer::Sources large = sources();
    large.catalogue = [] { return largeCatalogue(Size); };
    m_server->start(large);
    ASSERT_TRUE(m_server->isRunning());

    const WireAnswer answer = get("/api/library");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.headers.value(u"content-length"_s).toLongLong(), Size);
    EXPECT_EQ(answer.body, QCoro::waitFor(largeCatalogue(Size)));
    const WireAnswer head = get("/api/library", "Authorization: Bearer bon\r\n", "HEAD");
    EXPECT_EQ(head.headers.value(u"content-length"_s).toLongLong(), Size);
    EXPECT_TRUE(head.body.isEmpty());
}

TEST_F(LibraryServerTest, StartingTwiceKeepsTheFirstHandlersAndStoppingResetsAtOnce)
{
    startServer();
    QSignalSpy running(m_server.get(), &LibraryServer::isRunningChanged);
    const int port = m_server->port();
    LibraryServer::Sources other = sources();
    other.catalogue = []() -> QCoro::Task<QByteArray> { co_return "{\"autre\":1}"; };
    m_server->start(other);
    EXPECT_EQ(m_server->port(), port);
    EXPECT_EQ(get("/api/library").body, R"({"items":[]})");
    EXPECT_TRUE(m_server->statut().startsWith(u"Serveur prêt sur le port %1, mais"_s.arg(port)));

    m_server->stop();
    EXPECT_FALSE(m_server->isRunning());
    EXPECT_EQ(m_server->port(), 0);
    EXPECT_EQ(m_server->connectedDevices(), 0);
    EXPECT_EQ(running.size(), 1);
    QTcpSocket refused;
    refused.connectToHost(QHostAddress::LocalHost, quint16(port));
    EXPECT_FALSE(turnUntil([&] { return refused.state() == QAbstractSocket::ConnectedState; }, 500));
}

TEST_F(LibraryServerTest, APortInUseLeavesTheServerStoppedWithItsReason)
{
    startServer();
    const quint16 busy = quint16(m_server->port());
    const struct
    {
        const char* address;
        quint16 port;
        QString reason;
    } cases[] = {
        { "127.0.0.1", busy, u"le port %1 est déjà utilisé par un autre programme"_s.arg(busy) },
        { "192.0.2.1", 0, u"cette adresse n'appartient pas à cet ordinateur"_s },
    };
    for (const auto& c : cases) {
        ServerLimits taken;
        taken.address = QHostAddress(QString::fromLatin1(c.address));
        taken.port = c.port;
        taken.advertise = false;
        LibraryServer second(Clock::system(), {}, u"1"_s, taken);
        second.start(sources());
        EXPECT_FALSE(second.isRunning()) << c.address;
        EXPECT_EQ(second.statut(), u"Le serveur n'a pas pu démarrer : "_s + c.reason) << c.address;
        EXPECT_TRUE(second.sources().has_value()) << c.address;
    }
}

// Unannounced (no DNS-SD daemon), the server is still there: the phone is told where.
TEST(ServerStatusTest, AnUnannouncedServerGivesTheAddressToType)
{
    const QString unseen = u"Serveur prêt sur le port 7345, mais il n'est pas annoncé sur le réseau local : le "
                           "téléphone ne le trouvera pas de lui‑même."_s;
    const struct
    {
        const char* name;
        bool announced;
        std::optional<QString> address;
        QString status;
    } cases[] = {
        { "announced", true, u"192.168.1.20"_s, u"Serveur prêt sur le port 7345"_s },
        { "unannounced", false, u"192.168.1.20"_s,
            unseen + u" Dans l'application du téléphone, saisissez l'adresse http://192.168.1.20:7345."_s },
        { "unannounced, off any network", false, std::nullopt,
            unseen + u" Cet ordinateur n'a d'ailleurs aucune adresse sur un réseau local."_s },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LibraryServer::readyStatus(7345, c.announced, c.address), c.status) << c.name;
    EXPECT_EQ(LibraryServer::reachableAddress(QHostAddress::LocalHost), u"127.0.0.1"_s);
    EXPECT_EQ(LibraryServer::reachableAddress(QHostAddress(u"192.168.1.20"_s)), u"192.168.1.20"_s);
}

TEST(PeerFilterTest, OnlyHomeNetworkAddressesAreServed)
{
    const std::pair<const char*, bool> cases[] = {
        { "127.0.0.1", true },
        { "::1", true },
        { "192.168.1.7", true },
        { "10.1.2.3", true },
        { "172.16.0.9", true },
        { "172.31.255.1", true },
        { "169.254.3.4", true },
        { "fd00::7", true },
        { "fe80::1", true },
        { "::ffff:192.168.1.7", true },
        { "198.51.100.7", false },
        { "172.32.0.1", false },
        { "8.8.8.8", false },
        { "2001:db8::7", false },
        { "::ffff:198.51.100.7", false },
        { "::", false },
    };
    for (const auto& [address, local] : cases)
        EXPECT_EQ(isLocalPeer(QHostAddress(QString::fromLatin1(address))), local) << address;
}

// A host of a home network may take any number of the addresses of its link's IPv6 prefixes, not of
// its IPv4 network: its network is an IPv4 address, or an IPv6 /64. Every device of a home shares the
// link's prefixes, so a neighbour on the server's links (link-local, or a prefix of its own
// addresses) is a stranger by its address, as on IPv4; past them, a stranger is its network.
TEST(PeerFilterTest, AStrangerIsItsNetworkBeyondTheServersLinksAndItsAddressOnThem)
{
    const Subnets links { { QHostAddress(u"fd00::1"_s), 64 }, { QHostAddress(u"fd12::"_s), 48 } };
    const struct
    {
        const char* address;
        const char* network;
        const char* onLinks;
    } cases[] = {
        { "192.168.1.7", "192.168.1.7", "192.168.1.7" },
        { "::ffff:192.168.1.7", "192.168.1.7", "192.168.1.7" },
        { "127.0.0.2", "127.0.0.2", "127.0.0.2" },
        { "fd00::7", "fd00::", "fd00::7" },
        { "fd00::1:2:3:4", "fd00::", "fd00::1:2:3:4" },
        { "fd00:0:0:1::7", "fd00:0:0:1::", "fd00:0:0:1::" },
        { "fd12:0:0:5::7", "fd12:0:0:5::", "fd12:0:0:5::7" },
        { "fd12:3456:789a:bcde:1:2:3:4", "fd12:3456:789a:bcde::", "fd12:3456:789a:bcde::" },
        { "fe80::1234:5678:9abc:def0", "fe80::", "fe80::1234:5678:9abc:def0" },
        { "::1", "::", "::" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const QHostAddress address(QString::fromLatin1(c.address));
        EXPECT_EQ(networkOf(address), QHostAddress(QString::fromLatin1(c.network)));
        EXPECT_EQ(strangerOf(address, links), QHostAddress(QString::fromLatin1(c.onLinks)));
        const bool linkLocal = address.isLinkLocal() && address.protocol() == QAbstractSocket::IPv6Protocol;
        EXPECT_EQ(strangerOf(address), linkLocal ? address : networkOf(address)) << "no links known";
    }
}
