// What the daemon's replies may cost: a reply is capped like every outside answer, a transfer keeps
// its first `DownloadEngine::FilesKept` files, one whose list alone passes the cap leaves the other
// transfers their lists, one whose name or error text alone passes it leaves the poll the others,
// and replies are decoded on the thread pool. A transfer's names come from whoever made the torrent.
#include "DriveTask.h"
#include "FakeEngineFixture.h"
#include "FakeHttpServer.h"
#include "LogCapture.h"
#include "Models/WorkBudget.h"
#include "Services/Download/TransmissionRPC.h"
#include "Services/Network/ReplyGuard.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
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

/// What one read of the reply takes at most: the bounded read buffer the guard gives it.
constexpr qint64 OneRead = 1024 * 1024;

/// The body bytes the guard of each reply of `network` took, counted as each reply ends.
class AcceptedBytes
{
public:
    explicit AcceptedBytes(QNetworkAccessManager* network)
    {
        QObject::connect(network, &QNetworkAccessManager::finished, &m_context, [this](QNetworkReply* reply) {
            for (QObject* child : reply->children()) {
                if (const auto* guard = dynamic_cast<const ReplyGuard*>(child))
                    m_counts.append(guard->received());
            }
        });
    }
    [[nodiscard]] const QList<qint64>& counts() const { return m_counts; }

private:
    QObject m_context;
    QList<qint64> m_counts;
};

} // namespace

// Counted on the client: what the guard took of the body, whatever the kernel and Qt still
// carried. A guard that read past its cap, or none, takes the whole stream. It stops once what it
// took and what Qt holds pass the cap, and on a busy machine Qt's socket reads pile up by megabytes
// before the interface thread takes them: only a guard that stopped far short of the cap is wrong.
TEST(DaemonReplyBounds, AReplyOverTheCapIsStoppedThere)
{
    const qint64 streamed = TransmissionRPC::ReplyBytes + 4 * OneRead;
    FakeHttpServer daemon;
    daemon.route("POST", "/transmission/rpc", FakeResponse { .streamBytes = streamed });
    TransmissionRPC rpc(daemon.port());
    auto* network = rpc.findChild<QNetworkAccessManager*>();
    ASSERT_NE(network, nullptr);
    const AcceptedBytes accepted(network);

    const TransmissionRPC::Reply reply = TestTasks::finish(rpc.call("torrent-get"));

    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error().kind, RPCError::Kind::Oversized);
    ASSERT_EQ(accepted.counts().size(), 1);
    EXPECT_LE(accepted.counts().front(), TransmissionRPC::ReplyBytes + OneRead);
    EXPECT_GT(accepted.counts().front(), TransmissionRPC::ReplyBytes / 2) << "the guard stopped early";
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
    EXPECT_TRUE(m_engine->heldFiles().isHeld("/tmp/Transfert 2/Pack/any.txt")) << "its files are held unlisted";
    m_fake.clearCalls();
    pass();
    EXPECT_EQ(fileListCalls(m_fake), 0);
}

/// A transfer whose name or error text alone passes the reply cap, among ordinary ones.
class DaemonPolls : public FakeEngineFixture, public testing::WithParamInterface<const char*>
{
protected:
    [[nodiscard]] QHash<qint64, double> progress() const
    {
        QHash<qint64, double> done;
        for (const Torrent& torrent : m_engine->torrents())
            done.insert(torrent.id, torrent.percentDone);
        return done;
    }

    /// The calls since the last clear that asked for a transfer's texts without naming their ids,
    /// or naming transfer 2's.
    [[nodiscard]] qsizetype textsAskedOfAllOrTheOddOne() const
    {
        const QList<FakeTransmission::Call> calls = m_fake.calls("torrent-get");
        return std::count_if(calls.begin(), calls.end(), [](const FakeTransmission::Call& call) {
            const QJsonArray fields = call.arguments.value("fields").toArray();
            const bool texts = fields.contains("name") || fields.contains("errorString");
            return texts && (!call.arguments.contains("ids") || call.arguments.value("ids").toArray().contains(2));
        });
    }

    [[nodiscard]] static QStringList oddOneLogged(const LogCapture& log)
    {
        QStringList lines = log.messages("com.vimbo.app.downloads");
        lines.removeIf([](const QString& line) { return !line.startsWith("Transfert 2 trop volumineux"); });
        return lines;
    }
};

TEST_P(DaemonPolls, OneTransferOverTheCapLeavesTheOthersRead)
{
    const QString field = QString::fromLatin1(GetParam());
    m_fake.onlyFieldsAsked = true;
    QJsonObject odd = FakeTransmission::transfer(2, "bbb", 4, 0.3);
    odd.insert(field, QString(TransmissionRPC::ReplyBytes, u'x'));
    if (field == "errorString")
        odd.insert("error", 3); // the daemon's own error
    m_fake.torrents
        = { FakeTransmission::transfer(1, "aaa", 4, 0.2), odd, FakeTransmission::transfer(3, "ccc", 4, 0.4) };
    ASSERT_TRUE(startQuiet());
    const LogCapture log;

    pass();

    EXPECT_FALSE(m_engine->isBusy());
    EXPECT_EQ(progress(), (QHash<qint64, double> { { 1, 0.2 }, { 2, 0.3 }, { 3, 0.4 } }));
    ASSERT_EQ(m_engine->torrents().size(), 3);
    EXPECT_EQ(m_engine->torrents()[0].name, "Transfert 1");
    EXPECT_EQ(m_engine->torrents()[2].name, "Transfert 3");
    EXPECT_LE(m_engine->torrents()[1].name.size(), 4097);
    EXPECT_EQ(m_engine->torrents()[1].errorMessage.has_value(), field == "errorString");
    const QStringList logged = oddOneLogged(log);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_LT(logged[0].size(), 300) << "a bounded prefix of its name";

    // Later passes read everyone's progress, and leave the odd one's texts out.
    m_fake.torrents[0] = FakeTransmission::transfer(1, "aaa", 4, 0.6);
    m_fake.clearCalls();
    for (int i = 0; i < 3; ++i)
        pass();
    EXPECT_FALSE(m_engine->isBusy());
    EXPECT_EQ(progress().value(1), 0.6);
    EXPECT_EQ(textsAskedOfAllOrTheOddOne(), 0);
    EXPECT_EQ(oddOneLogged(log).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(LongFields, DaemonPolls, testing::Values("name", "errorString"));
