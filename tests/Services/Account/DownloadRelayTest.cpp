/*
 * Checks the relay that copies the download queue to the account's row on the backend, and
 * RelayContenu, which reduces a queue to a fingerprint and a JSON payload. The relay asks for the
 * queue through a callback, so a test edits `m_queue`, moves the fake clock and counts the writes
 * the fake server recorded. In these runs a pass comes every 20 seconds and writes when the
 * fingerprint has changed, when the previous write failed or when more than 300 seconds have gone
 * by since the last one.
 */
#include "Services/Account/DownloadRelay.h"
#include "SocialFixture.h"

#include <QElapsedTimer>
#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString RelayedRows = u"/rest/v1/vimbo_downloads"_s;

// `done` is a fraction from 0 to 1: 0.5 gives 500,000 of the 1,000,000 bytes. The upload rate is
// fixed at 100, so a summed rate tells how many transfers were counted.
Torrent transferAt(qint64 id, double done, qint64 rate, Torrent::Status status = Torrent::Status::Downloading)
{
    Torrent torrent;
    torrent.id = id;
    torrent.name = u"Transfert %1"_s.arg(id);
    torrent.status = status;
    torrent.percentDone = done;
    torrent.downloadRate = rate;
    torrent.uploadRate = 100;
    torrent.totalBytes = 1'000'000;
    torrent.downloadedBytes = qint64(done * 1'000'000);
    torrent.etaSeconds = -1;
    return torrent;
}

/// One relay over a queue the test changes, signed in as "a" on the fake backend.
class DownloadRelayTest : public SocialFixture
{
protected:
    void SetUp() override
    {
        // The flag is read at each request, so a test can make writes fail and then succeed under
        // the same relay.
        m_server.route("POST", RelayedRows, [this](const RecordedRequest&) {
            return m_failWrites ? FakeResponse::json(R"({"message":"indisponible"})", 503) : FakeResponse::json("", 201);
        });
    }

    // Replaces the relay of an earlier call. The callback returns a copy of `m_queue` as it stands
    // when asked, so a later edit reaches the relay already running.
    DownloadRelay& relay(bool signedIn = true)
    {
        Person& a = person(u"a"_s, signedIn);
        m_relay = std::make_unique<DownloadRelay>(
            *a.account, [this] { return m_queue; }, [] { return named(); }, m_clock);
        return *m_relay;
    }
    static QCoro::Task<QString> named() { co_return u"Salon de Lucie"_s; }

    /// The writes made so far, their bodies' first row.
    [[nodiscard]] QList<QJsonObject> writes() const
    {
        QList<QJsonObject> rows;
        // Requests are recorded whatever their answer, so a write refused with 503 is counted too.
        for (const RecordedRequest& request : requestsTo("POST", RelayedRows))
            rows.append(QJsonDocument::fromJson(request.body).array().first().toObject());
        return rows;
    }
    /// Moves time second by second to `mark` after the start, each pass run to its end.
    void runUntil(std::chrono::seconds mark)
    {
        settle();
        // `mark` is a reading of the clock, not a duration: runUntil(80s) after runUntil(60s)
        // advances 20 seconds. Steps of one second let a pass wake at its own time, so the dates
        // it writes are exact.
        while (m_clock.monotonic() < mark) {
            m_clock.advance(1s);
            settle();
        }
    }
    /// Until the loop sleeps again.
    void settle()
    {
        QCoreApplication::processEvents();
        // A sleeper on the clock means a loop has ended its pass. Without a started relay none
        // would come and this would not return.
        while (m_clock.pendingSleepers() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // After the transfers come whether the queue is active, whether the disk is silent, and
    // whether the port is open, empty when untested.
    RelayedQueue m_queue { { transferAt(7, 0.4237, 512) }, true, false, true };
    bool m_failWrites = false;
    std::unique_ptr<DownloadRelay> m_relay;
};

TEST_F(DownloadRelayTest, TheFingerprintHoldsWhatIsWorthAWrite)
{
    struct Case
    {
        const char* what;
        RelayedQueue queue;
        QString empreinte;
    };
    // Each unfinished transfer gives id:thousandths:rate, then come the silent disk and the closed
    // port. Thousandths are truncated, not rounded: 0.4239 gives 423 and 0.4240 gives 424. An
    // untested port does not count as closed.
    const std::vector<Case> cases {
        { "two transfers", { { transferAt(7, 0.4237, 512), transferAt(9, 0, 0) }, true, false, true },
            u"7:423:512|9:0:0|false|false"_s },
        { "nothing unfinished", { { transferAt(3, 1.0, 0, Torrent::Status::Seeding) }, true, false, true },
            u"|false|false"_s },
        { "a step below a thousandth", { { transferAt(7, 0.4239, 512) }, true, false, true }, u"7:423:512|false|false"_s },
        { "a thousandth more", { { transferAt(7, 0.4240, 512) }, true, false, true }, u"7:424:512|false|false"_s },
        { "port untested, disk silent", { {}, false, true, std::nullopt }, u"|true|false"_s },
        { "port closed", { {}, true, false, false }, u"|false|true"_s },
    };
    for (const Case& step : cases)
        EXPECT_EQ(RelayContenu::of(step.queue).empreinte(), step.empreinte) << step.what;
}

TEST_F(DownloadRelayTest, ThePayloadListsTheUnfinishedAndCountsEveryUpload)
{
    const RelayedQueue queue { { transferAt(3, 1.0, 0, Torrent::Status::Seeding),
                                   transferAt(7, 0.5, 2048, Torrent::Status::Stopped) },
        false, false, std::nullopt };

    const QJsonObject payload = RelayContenu::of(queue).toJson();

    // The seeding transfer is absent from `elements`, yet its upload counts: 100 + 100 = 200.
    EXPECT_EQ(payload,
        (QJsonObject { { u"actif"_s, false }, { u"debitDescendant"_s, 2048 }, { u"debitMontant"_s, 200 },
            { u"disqueMuet"_s, false }, { u"portFerme"_s, false },
            { u"elements"_s,
                QJsonArray { QJsonObject { { u"id"_s, 7 }, { u"nom"_s, u"Transfert 7"_s }, { u"avancement"_s, 0.5 },
                    { u"octetsTotal"_s, 1'000'000 }, { u"octetsRecus"_s, 500'000 }, { u"debit"_s, 2048 },
                    { u"secondesRestantes"_s, -1 }, { u"enPause"_s, true } } } } }));
}

TEST_F(DownloadRelayTest, WritesAtOnceThenOnChangesAndAfterFiveQuietMinutes)
{
    relay().demarrer();
    settle();
    ASSERT_EQ(writes().size(), 1);
    const QJsonObject first = writes().first();
    EXPECT_EQ(first.value(u"user_id"_s), u"a"_s);
    EXPECT_EQ(first.value(u"device_name"_s), u"Salon de Lucie"_s);
    EXPECT_EQ(first.value(u"updated_at"_s), u"2026-12-13T12:00:00Z"_s);
    // The conflict on user_id makes each write replace the account's single row.
    EXPECT_EQ(requestsTo("POST", RelayedRows).first().queryValue(u"on_conflict"_s), u"user_id"_s);

    m_queue.torrents[0].percentDone = 0.4239; // below a thousandth: no write
    // The upload rate is not part of the fingerprint, so even a large change causes no write.
    m_queue.torrents[0].uploadRate = 9000;
    runUntil(60s);
    EXPECT_EQ(writes().size(), 1);

    m_queue.torrents[0].percentDone = 0.4240;
    runUntil(80s);
    ASSERT_EQ(writes().size(), 2) << "the pass after the change writes";
    EXPECT_EQ(writes().last().value(u"updated_at"_s), u"2026-12-13T12:01:20Z"_s);

    // The last write was at 80 s, so the pass at 380 s is exactly 300 s later; the one at 400 s is
    // the first beyond.
    runUntil(380s);
    EXPECT_EQ(writes().size(), 2) << "300 s after the last write is not yet more than 300 s";
    runUntil(400s);
    ASSERT_EQ(writes().size(), 3);
    EXPECT_EQ(writes().last().value(u"updated_at"_s), u"2026-12-13T12:06:40Z"_s);
}

TEST_F(DownloadRelayTest, AFailedWriteIsTriedAgainAtTheNextPass)
{
    m_failWrites = true;
    relay().demarrer();
    // The passes at 0 s and 20 s both fail, which makes two attempts.
    runUntil(20s);
    EXPECT_EQ(writes().size(), 2);

    m_failWrites = false;
    runUntil(40s);
    // The pass at 40 s succeeds as the third write; those at 60, 80 and 100 s find nothing to
    // send.
    runUntil(100s);
    EXPECT_EQ(writes().size(), 3) << "once written, an unchanged queue waits";
}

TEST_F(DownloadRelayTest, SignedOutNothingIsSentAndARestartLeavesOneLoop)
{
    relay(false).demarrer();
    // The loop goes on sleeping and waking while signed out, otherwise settle() would have no
    // sleeper to wait for.
    runUntil(100s);
    EXPECT_TRUE(m_server.requests().isEmpty());

    DownloadRelay& signedIn = relay();
    signedIn.demarrer();
    signedIn.demarrer();
    // The replaced relay's loop still sleeps: wait for the write itself.
    QElapsedTimer waited;
    waited.start();
    // settle() would return at once because of the old sleeper, so this waits on real time, ten
    // seconds at most.
    while (writes().isEmpty() && waited.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    runUntil(140s);
    EXPECT_EQ(writes().size(), 1);
    // Starting twice must not leave two loops, and the replaced relay's loop must be gone.
    EXPECT_EQ(m_clock.pendingSleepers(), 1U);
}

} // namespace
