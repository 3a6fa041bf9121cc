// What the daemon's replies may cost: a reply is capped like every outside answer, a transfer keeps
// its first `DownloadEngine::FilesKept` files, one whose list alone passes the cap leaves the other
// transfers their lists, and replies are decoded on the thread pool. A transfer's file names come
// from whoever made the torrent.
#include "DriveTask.h"
#include "FakeEngineFixture.h"
#include "FakeHttpServer.h"
#include "Models/WorkBudget.h"
#include "Services/Download/TransmissionRPC.h"

#include <QFile>
#include <QJsonArray>
#include <QThread>
#include <gtest/gtest.h>

namespace {

/// A finished transfer of `count` files, each name padded to about `nameLength` characters.
QJsonObject transferOfFiles(int id, const QString& hash, int count, int nameLength = 8)
{
    QJsonObject entry = FakeTransmission::transfer(id, hash, 6, 1.0);
    QJsonArray files;
    QJsonArray stats;
    const QString padding(nameLength, u'n');
    for (int i = 0; i < count; ++i) {
        files.append(
            QJsonObject { { "name", QStringLiteral("Pack/%1-%2.txt").arg(padding).arg(i) }, { "length", 10 } });
        stats.append(QJsonObject { { "bytesCompleted", 10 }, { "wanted", true } });
    }
    entry.insert("files", files);
    entry.insert("fileStats", stats);
    return entry;
}

/// The number of files the engine holds for each transfer.
QHash<qint64, qsizetype> filesHeld(const DownloadEngine& engine)
{
    QHash<qint64, qsizetype> held;
    for (const Torrent& torrent : engine.torrents())
        held.insert(torrent.id, torrent.files.size());
    return held;
}

qsizetype fileListCalls(const FakeTransmission& daemon)
{
    const QList<FakeTransmission::Call> calls = daemon.calls("torrent-get");
    return std::count_if(calls.begin(), calls.end(),
        [](const FakeTransmission::Call& call) { return call.arguments.value("fields").toArray().contains("files"); });
}

/// The most a loopback connection holds between its two ends: the largest receive and send buffers
/// the kernel grows a socket's to (32 MiB and 4 MiB here).
qint64 kernelBufferBytes()
{
    qint64 bytes = 0;
    for (const QString& setting : { QStringLiteral("tcp_rmem"), QStringLiteral("tcp_wmem") }) {
        QFile file(QStringLiteral("/proc/sys/net/ipv4/") + setting);
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll().simplified().split(' ').value(2).toLongLong();
    }
    return bytes;
}

} // namespace

TEST(DaemonReplyBounds, AReplyOverTheCapIsStoppedThere)
{
    // Past the cap, only what was already on its way: what Qt's network thread holds (the reply's
    // 1 MiB read-ahead and its connection's own reads), the kernel's buffers and the piece being
    // written. How much of that is sent depends on the machine's pace, and a loaded machine sends a
    // few megabytes more, so the stream is long enough that a reply read to its end (no cap, or a
    // read-ahead without bound) sends twice that and more.
    const qint64 onItsWay = TransmissionRPC::ReplyBytes + 2 * 1024 * 1024 + kernelBufferBytes() + 64 * 1024;
    const qint64 streamed = 4 * onItsWay;
    FakeHttpServer daemon;
    daemon.route("POST", "/transmission/rpc", FakeResponse { .streamBytes = streamed });
    TransmissionRPC rpc(daemon.port());

    const TransmissionRPC::Reply reply = TestTasks::finish(rpc.call("torrent-get"));

    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error().kind, RPCError::Kind::Oversized);
    EXPECT_LE(daemon.streamedBytes(), streamed / 2);
}

TEST(DaemonReplyBounds, ARepliesArgumentsAreDecodedOnThePool)
{
    FakeHttpServer daemon;
    daemon.route(
        "POST", "/transmission/rpc", FakeResponse::json(R"({"result":"success","arguments":{"torrents":[{"id":1}]}})"));
    TransmissionRPC rpc(daemon.port());
    QThread* decodedOn = nullptr;

    const Result<qsizetype, RPCError> reply
        = TestTasks::finish(rpc.call<qsizetype>("torrent-get", {}, [&decodedOn](const QJsonObject& arguments) {
              decodedOn = QThread::currentThread();
              return arguments.value("torrents").toArray().size();
          }));

    ASSERT_TRUE(reply.ok()) << reply.error().description().toStdString();
    EXPECT_EQ(*reply, 1);
    EXPECT_NE(decodedOn, QThread::currentThread());
}

using DaemonFileLists = FakeEngineFixture;

TEST(DaemonReplyBounds, TheFilesOfATransferTakeAStepEachOfTheReadingsBudget)
{
    const QJsonObject entry = transferOfFiles(1, QString(40, u'a'), 3);
    EXPECT_EQ(DownloadEngine::filesOf(entry).size(), 3) << "without a budget";

    WorkBudget budget(2);
    EXPECT_EQ(DownloadEngine::filesOf(entry).size(), 2);
    EXPECT_TRUE(budget.ranOut());
}

TEST_F(DaemonFileLists, ATransferKeepsItsFirstFilesUpToTheBound)
{
    m_fake.onlyFieldsAsked = true;
    m_fake.torrents = { transferOfFiles(1, "aaa", DownloadEngine::FilesKept + 5'000) };
    ASSERT_TRUE(startQuiet());

    pass();

    ASSERT_EQ(m_engine->torrents().size(), 1);
    const QList<TorrentFile>& files = m_engine->torrents().constFirst().files;
    ASSERT_EQ(files.size(), DownloadEngine::FilesKept);
    EXPECT_EQ(files.constLast().id, DownloadEngine::FilesKept - 1);
}

TEST_F(DaemonFileLists, AListOverTheCapLeavesTheOthersTheirsAndIsNotAskedForAgain)
{
    m_fake.onlyFieldsAsked = true;
    // About 20 MB of file list, as from a torrent of hundreds of thousands of short names.
    m_fake.torrents
        = { transferOfFiles(1, "aaa", 3), transferOfFiles(2, "bbb", 70'000, 200), transferOfFiles(3, "ccc", 2) };
    ASSERT_TRUE(startQuiet());

    pass();

    EXPECT_EQ(filesHeld(*m_engine), (QHash<qint64, qsizetype> { { 1, 3 }, { 2, 0 }, { 3, 2 } }));
    m_fake.clearCalls();
    pass();
    EXPECT_EQ(fileListCalls(m_fake), 0);
}
