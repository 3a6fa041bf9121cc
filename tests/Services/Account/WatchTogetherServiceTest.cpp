/*
 * Checks shared viewing in two layers: first the pure rules for names, codes, presences and
 * positions, then whole sessions between a host and its guests. In the second layer, services with
 * simulated players talk to in-process tables through a fake server. The host keeps a session row
 * up to date, and guests read it through a procedure, follow its position and write presences that
 * the host lists. `settle` finishes one call, while `runFor` moves the shared clock so that the
 * regular passes happen. Tests also plant rows directly, to obtain ages and values that no running
 * host would give.
 */
#include "Services/Account/WatchTogetherService.h"

#include "LogCapture.h"
#include "Services/Account/BackendDate.h"
#include "TestSandbox.h"
#include "UnreadableDates.h"
#include "WatchStage.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Role = WatchTogetherService::Role;
using Side = WatchStage::Side;

// Shown when the host's row no longer exists, as after it leaves.
const QString HostGone = u"L'hôte a mis fin à la séance."_s;
// Shown when the row is still there but has grown too old, or when its date stops being readable
// during a session.
const QString HostSilent = u"L'hôte ne répond plus : séance interrompue."_s;

// The user id is derived from the name, so two different names are two different users of the same
// session.
WatchParticipant presence(const QString& name, const QDateTime& lastSeen)
{
    return WatchParticipant { u"ABC234"_s, u"utilisateur-"_s + name, name, lastSeen };
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the content.
QStringList namesOf(const QList<WatchParticipant>& participants)
{
    QStringList names;
    for (const WatchParticipant& participant : participants)
        names.append(participant.displayName);
    return names;
}

TEST(WatchTogetherRules, TheNamePublishedIsTheDisplayNameElseTheHandleNeverTheAddress)
{
    // Spaces around the display name are dropped, and a name made only of spaces counts as none.
    // The handle then takes over with an `@` before it, and with neither the result is a fixed
    // word for a guest.
    const struct
    {
        OwnName name;
        QString published;
    } cases[] = {
        { { u"Zoé Martin"_s, u"zoe"_s }, u"Zoé Martin"_s },
        { { u"  Zoé  "_s, u"zoe"_s }, u"Zoé"_s },
        { { u"   "_s, u"zoe_m"_s }, u"@zoe_m"_s },
        { { QString(), QString() }, u"Invité"_s },
    };
    for (const auto& [name, published] : cases)
        EXPECT_EQ(WatchTogetherService::publishedName(name), published) << published.toStdString();
}

TEST(WatchTogetherRules, CodesAreSixSymbolsOfTheAlphabetAndTypedCodesAreTrimmedAndUpperCased)
{
    QSet<QChar> seen;
    for (int i = 0; i < 500; ++i) {
        const QString code = WatchTogetherService::makeCode();
        ASSERT_EQ(code.size(), 6);
        for (const QChar symbol : code) {
            ASSERT_TRUE(WatchTogetherService::CodeAlphabet.contains(symbol)) << code.toStdString();
            seen.insert(symbol);
        }
    }
    EXPECT_EQ(seen.size(), 32); // 3,000 draws miss none of 32 symbols but with odds of about 1e-40
    EXPECT_EQ(WatchTogetherService::normalizedCode(u"  abc234\n"_s), u"ABC234"_s);
}

TEST(WatchTogetherRules, PresencesYoungerThanTheWindowAreListedInFrenchOrderIgnoringCase)
{
    const QDateTime now(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
    // The window is strict: a presence seen 44 s ago is listed and one seen 45 s ago is not. One
    // dated 5 s in the future, as from a clock running ahead, is listed too.
    const QList<WatchParticipant> rows { presence(u"Émile"_s, now.addSecs(-44)), presence(u"bob"_s, now),
        presence(u"Vieux"_s, now.addSecs(-45)), presence(u"Alice"_s, now.addSecs(5)),
        WatchParticipant { u"ABC234"_s, u"autre-bob"_s, u"Bob"_s, now } };
    const QList<WatchParticipant> listed = WatchTogetherService::listed(rows, now);
    // `É` sorts with the letter E and not after Z. `bob` and `Bob` both remain because they have
    // different user ids.
    EXPECT_EQ(namesOf(listed), (QStringList { u"Alice"_s, u"bob"_s, u"Bob"_s, u"Émile"_s }));
}

TEST(WatchTogetherRules, TheHostsPositionIsExtrapolatedOnlyWhileItPlays)
{
    const QDateTime stamp(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
    WatchSession row;
    row.position = 600;
    row.updatedAt = stamp;
    row.isPlaying = true;
    // 600 s plus the 4.25 s since the stamp gives 604.25. Paused, the same row stays at 600
    // however old it is.
    EXPECT_DOUBLE_EQ(WatchTogetherService::expectedPosition(row, stamp.addMSecs(4'250)), 604.25);
    row.isPlaying = false;
    EXPECT_DOUBLE_EQ(WatchTogetherService::expectedPosition(row, stamp.addMSecs(4'250)), 600);
}

TEST(WatchTogetherRules, RowsTravelWithTheBackendsKeysAndWholeSeconds)
{
    const WatchSession row { u"ABC234"_s, u"u-a"_s, u"Alice"_s, u"movie:tmdb:603"_s, u"Matrix"_s, std::nullopt, 12.5,
        8160, true, QDateTime(QDate(2026, 12, 13), QTime(12, 0, 1, 700), Qt::UTC) };
    const QJsonObject json = row.toJson();
    // An absent poster leaves its key out of the object altogether, rather than sending a null.
    EXPECT_FALSE(json.contains(u"poster_url"_s));
    // The stamp of 1.700 s is cut to 01 and not rounded up to 02, so a row is never dated after
    // the moment it describes.
    EXPECT_EQ(json.value(u"updated_at"_s).toString(), u"2026-12-13T12:00:01Z"_s);
    EXPECT_EQ(json.value(u"is_playing"_s).toBool(), true);
}

/// Two accounts, Alice and Bruno, on the in-process tables with no delay unless a test sets one.
class WatchTogetherTest : public ::testing::Test
{
protected:
    WatchTogetherTest()
    {
        alice.watch->setOwnName([] { return OwnName { u"Alice"_s, u"alice"_s }; });
        // Without a display name Bruno is published as `@bruno`, which the lists below expect.
        bruno.watch->setOwnName([] { return OwnName { QString(), u"bruno"_s }; });
        // Records each request to start a title, so tests can tell that it happened once, or not
        // at all.
        bruno.watch->setOnGuestShouldPlay([this](const WatchSession& session) { started.append(session); });
    }

    // Loads Alice's player before opening the session, so that the player already has the wanted
    // position. Returns an empty code if hosting fails: it expects rather than asserts, because an
    // assertion cannot be used in a function returning a value.
    QString hostNow(double position = 0, bool playing = true)
    {
        alice.player.load(7200, position, playing);
        const std::optional<QString> code
            = stage.settle(alice, alice.watch->host(u"movie:tmdb:603"_s, u"Matrix"_s, u"https://image/p.jpg"_s));
        EXPECT_TRUE(code);
        return code.value_or(QString());
    }
    /// A session row as Alice's program would have written it, `age` ago.
    void plant(double position, bool playing, std::chrono::seconds age)
    {
        // Alice's service takes no part, so nothing refreshes this row and it grows older as the
        // clock moves. The id is fixed: planting again replaces the row.
        stage.tables.plantSession(QJsonObject { { u"id"_s, u"ABC234"_s }, { u"host_id"_s, u"utilisateur-alice"_s },
            { u"host_name"_s, u"Alice"_s }, { u"media_key"_s, u"movie:tmdb:603"_s }, { u"title"_s, u"Matrix"_s },
            { u"position"_s, position }, { u"duration"_s, 7200.0 }, { u"is_playing"_s, playing },
            { u"updated_at"_s, BackendDate::text(m_clock.now().addSecs(-age.count())) } });
    }
    void join(const QString& code) { stage.settle(bruno, bruno.watch->join(code)); }
    void leave(Side& side) { stage.settle(side, side.watch->leave()); }
    // Counts requests from all sides together since the test began, so tests compare with a count
    // taken just before the step they examine.
    [[nodiscard]] int sent(const QByteArray& method, const QString& path) const
    {
        return stage.tables.count(method, path);
    }

    TestSandbox m_sandbox;
    TestClock m_clock;
    FakeHttpServer m_server;
    WatchStage stage { m_clock, m_server };
    // This and the next are references to sides held by the stage, so they are declared after it.
    // Tests go on using them after adding a third side, so `add` must not move those already
    // there.
    Side& alice = stage.add(u"alice"_s);
    Side& bruno = stage.add(u"bruno"_s);
    QList<WatchSession> started;
};

TEST_F(WatchTogetherTest, AHostOpensASessionUnderItsPublishedNameAndAnswersTheSameCodeAgain)
{
    const QString code = hostNow();
    EXPECT_EQ(alice.watch->role(), Role::host);
    EXPECT_EQ(alice.watch->notice(), u"Séance ouverte · code "_s + code);
    const std::optional<QJsonObject> row = stage.tables.session(code);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(u"host_name"_s).toString(), u"Alice"_s);
    EXPECT_EQ(row->value(u"host_id"_s).toString(), u"utilisateur-alice"_s);
    EXPECT_EQ(row->value(u"poster_url"_s).toString(), u"https://image/p.jpg"_s);

    // Counted after the session is open. A second `host` call, even for another title, returns the
    // code already held and writes nothing more.
    const int inserts = sent("POST", u"vimbo_watch_sessions"_s);
    EXPECT_EQ(stage.settle(alice, alice.watch->host(u"movie:tmdb:1"_s, u"Autre"_s, std::nullopt)), code);
    EXPECT_EQ(sent("POST", u"vimbo_watch_sessions"_s), inserts);
    EXPECT_EQ(stage.tables.sessionCount(), 1);
}

TEST_F(WatchTogetherTest, AGuestJoinsWithTheCodeAsTypedStartsTheTitleOnceAndIsListedOnTheHost)
{
    const QString code = hostNow();
    join(u"  "_s + code.toLower() + u"\n"_s);

    EXPECT_EQ(bruno.watch->role(), Role::guest);
    EXPECT_EQ(bruno.watch->notice(), u"Séance de Alice rejointe"_s);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first().id, code);
    EXPECT_EQ(started.first().mediaKey, u"movie:tmdb:603"_s);
    const QList<QJsonObject> presences = stage.tables.presences(code);
    ASSERT_EQ(presences.size(), 1);
    EXPECT_EQ(presences.first().value(u"display_name"_s).toString(), u"@bruno"_s);

    // Long enough for the regular passes, about 2 s apart, in which the host reads the presences
    // and the guest reads the session again.
    stage.runFor(4s);
    EXPECT_EQ(alice.watch->participantNames(), QStringList { u"@bruno"_s });
    EXPECT_EQ(bruno.watch->participantNames(), QStringList { u"Alice"_s }) << "the host, not the guest itself";
    // The passes read the same session again without starting the title a second time.
    EXPECT_EQ(started.size(), 1);
    EXPECT_FALSE(bruno.watch->lastError());

    Side& carla = stage.add(u"carla"_s);
    carla.watch->setOwnName([] { return OwnName { u"Carla"_s, u"carla"_s }; });
    stage.settle(carla, carla.watch->join(code));
    stage.runFor(4s);
    // With three people, each one's list leaves out its owner. The host's name comes first in the
    // guests' lists.
    EXPECT_EQ(alice.watch->participantNames(), (QStringList { u"@bruno"_s, u"Carla"_s }));
    EXPECT_EQ(bruno.watch->participantNames(), (QStringList { u"Alice"_s, u"Carla"_s }));
    EXPECT_EQ(carla.watch->participantNames(), (QStringList { u"Alice"_s, u"@bruno"_s }));
}

// The host wrote its poster's address: the guest's card, its release picker and its downloads
// ask only TMDB's image server for it.
TEST_F(WatchTogetherTest, TheGuestKeepsTheHostsPosterOnlyOnTmdbsImageServer)
{
    const QString tmdb = u"https://image.tmdb.org/t/p/w342/matrix.jpg"_s;
    // The first address is on another server and must be dropped, the second is on the expected
    // one and must be kept. The host sees its own address unchanged in both rounds.
    for (const auto& [written, kept] : { std::pair { u"http://192.168.1.20/traceur.jpg"_s, std::optional<QString>() },
             std::pair { tmdb, std::optional(tmdb) } }) {
        alice.player.load(7200, 0, true);
        const std::optional<QString> code
            = stage.settle(alice, alice.watch->host(u"movie:tmdb:603"_s, u"Matrix"_s, written));
        ASSERT_TRUE(code);
        join(*code);
        ASSERT_EQ(bruno.watch->role(), Role::guest);
        EXPECT_EQ(started.last().posterURL, kept) << written.toStdString();
        stage.runFor(4s);
        // A pass reads the row again from the server, so the address has to be filtered there as
        // well as when joining.
        EXPECT_EQ(bruno.watch->session()->posterURL, kept) << "after a pass too";
        EXPECT_EQ(alice.watch->session()->posterURL, written) << "the host's own address";
        // Both leave before the next round. A host still in session would get its old code back,
        // with the old poster.
        leave(bruno);
        leave(alice);
    }
}

TEST_F(WatchTogetherTest, CodesTooShortUnknownOrJoinedWhileInASessionChangeNothing)
{
    // Three symbols are refused without asking the server. Four, as in the next case, are enough
    // for the question to be sent, even though generated codes have six.
    join(u"ab3"_s);
    EXPECT_EQ(bruno.watch->lastError(), u"Code de séance incomplet."_s);
    EXPECT_TRUE(m_server.requests().isEmpty());

    join(u"abcd"_s);
    EXPECT_EQ(bruno.watch->lastError(), u"Aucune séance ne porte le code ABCD."_s);
    EXPECT_EQ(sent("POST", u"rpc/vimbo_seance"_s), 1);

    const QString code = hostNow();
    // Joining while already hosting is ignored: no request, no error and no change of role.
    stage.settle(alice, alice.watch->join(code));
    EXPECT_EQ(alice.watch->role(), Role::host);
    EXPECT_EQ(sent("POST", u"rpc/vimbo_seance"_s), 1);
    EXPECT_FALSE(alice.watch->lastError());
    EXPECT_EQ(bruno.watch->role(), Role::none);
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(WatchTogetherTest, TheGuestSeeksOnlyBeyondTheThresholdAndTakesTheHostsPlayState)
{
    // An empty `seek` means the guest's position must be left alone. `pauses` lists the pause
    // orders expected, `true` being a pause. The threshold lies between 1 s and 3 s here. In the
    // third case the host is taken to be at 600 + 4 = 604, which is 3 s from 601, so the guest
    // seeks to 604. In the fourth the host is paused, nothing is added, and 601 is close enough to
    // 600.
    const struct
    {
        const char* name;
        double hostPosition;
        bool hostPlaying;
        std::chrono::seconds rowAge;
        double guestPosition;
        std::optional<double> seek;
        QList<bool> pauses;
    } cases[] = {
        { "one second away", 600, true, 0s, 601, std::nullopt, {} },
        { "three seconds away", 600, true, 0s, 603, 600, {} },
        { "600 s written 4 s ago, guest at 601", 600, true, 4s, 601, 604, {} },
        { "host paused at 600, guest playing at 601", 600, false, 4s, 601, std::nullopt, { true } },
        // A backend made before the bounds keeps any number a host wrote: read within them.
        { "host paused before the start", -50, false, 0s, 601, 0, { true } },
        { "host paused past any film", 1e300, false, 0s, 601, 1e7, { true } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        plant(test.hostPosition, test.hostPlaying, test.rowAge);
        bruno.player.load(7200, test.guestPosition, true);
        // Cleared after loading, so that only the orders given by this join are compared.
        bruno.player.seeks.clear();
        bruno.player.pauses.clear();
        join(u"ABC234"_s);
        ASSERT_EQ(bruno.watch->role(), Role::guest);
        EXPECT_EQ(bruno.player.seeks, test.seek ? QList { *test.seek } : QList<double> {});
        EXPECT_EQ(bruno.player.pauses, test.pauses);
        // Needed before the next case, since a join made during a session does nothing.
        leave(bruno);
    }
}

TEST_F(WatchTogetherTest, AGuestJustUnderTheThresholdNeverSeeksAndOneJustOverSeeksOnce)
{
    const QString code = hostNow(600);
    // 2.4 s behind the host at 600. Both players advance together, so the gap stays as it is over
    // the passes instead of being corrected little by little.
    bruno.player.load(7200, 597.6, true);
    join(code);
    stage.runFor(20s);
    EXPECT_TRUE(bruno.player.seeks.isEmpty());
    EXPECT_NEAR(alice.player.position() - bruno.player.position(), 2.4, 1e-6);

    // Brings the gap to 2.6 s, which is past the threshold. One seek removes it entirely, and no
    // later pass needs another. The user's own seek is not counted in `seeks`.
    bruno.player.userSeek(bruno.player.position() - 0.2);
    stage.runFor(20s);
    EXPECT_EQ(bruno.player.seeks.size(), 1);
    EXPECT_NEAR(alice.player.position(), bruno.player.position(), 1e-6);
}

TEST_F(WatchTogetherTest, TheHostWritesThePositionItsPlayerHadAtTheStampedSecond)
{
    // Moves the clock into the middle of a second. Stamps hold whole seconds, so the position has
    // to be taken back to the stamped one: a beat 0.7 s into a second, with the player at 102,
    // must carry 101.3.
    m_clock.advance(700ms);
    const QString code = hostNow(100);
    stage.runFor(2s);
    const std::optional<QJsonObject> row = stage.tables.session(code);
    ASSERT_TRUE(row);
    const QDateTime stamped = *BackendDate::parse(row->value(u"updated_at"_s).toString());
    EXPECT_EQ(stamped.time().msec(), 0);
    // At the stamped second the host was where the row says, to the millisecond.
    const double atStamp = alice.player.position() - double(stamped.msecsTo(m_clock.now())) / 1000.0;
    EXPECT_NEAR(row->value(u"position"_s).toDouble(), atStamp, 1e-6);

    // The guest adds the time since the stamp to the position in the row. If the row held the
    // position of the moment it was written, the guest would end up ahead by the fraction cut from
    // the stamp.
    bruno.player.load(7200, 0, true);
    join(code);
    stage.runFor(6s);
    EXPECT_NEAR(bruno.player.position(), alice.player.position(), 1e-6);
}

// Whatever length the host's player reports (not a number, infinite, past any film), the heartbeat
// goes within the backend's range, and the session stays fresh for its guests.
TEST_F(WatchTogetherTest, TheHostsPlayerReportingAnOddLengthStillKeepsTheSessionFresh)
{
    // JSON has no way to write a number that is not finite, so such a length is sent as 0. A
    // length of 2e7 is brought down to the limit of 1e7, and so is a position of 1.5e7.
    const struct
    {
        const char* name;
        double duration;
        double position;
        double sentDuration;
    } cases[] = {
        { "not a number", std::nan(""), 100, 0 },
        { "infinite", std::numeric_limits<double>::infinity(), 100, 0 },
        { "past any film", 2e7, 1.5e7, 1e7 },
    };
    for (const auto& c : cases) {
        const QString code = hostNow();
        // Loaded after the session is open, so it is the heartbeat and not the first write that
        // meets the odd length. The player is paused, which keeps the position constant for the
        // comparison.
        alice.player.load(c.duration, c.position, false);
        const QString opened = stage.tables.session(code).value_or(QJsonObject()).value(u"updated_at"_s).toString();
        stage.runFor(2s);

        const std::optional<QJsonObject> row = stage.tables.session(code);
        ASSERT_TRUE(row) << c.name;
        // A later date than at the opening shows that the heartbeat was accepted despite the odd
        // length.
        EXPECT_GT(BackendDate::parse(row->value(u"updated_at"_s).toString()), BackendDate::parse(opened)) << c.name;
        EXPECT_EQ(row->value(u"duration"_s).toDouble(), c.sentDuration) << c.name;
        EXPECT_EQ(row->value(u"position"_s).toDouble(), std::min(c.position, 1e7)) << c.name;
        leave(alice);
    }
}

TEST_F(WatchTogetherTest, AHostRowOlderThanThirtySecondsIsNotJoinedAndEndsARunningSession)
{
    // One second past the limit: the join fails before the title is started and before any
    // presence is written.
    plant(600, true, 31s);
    join(u"ABC234"_s);
    EXPECT_EQ(bruno.watch->role(), Role::none);
    EXPECT_EQ(bruno.watch->lastError(), HostSilent);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(stage.tables.presences(u"ABC234"_s).isEmpty());

    // Exactly 30 s old is still accepted, so the limit is included.
    plant(600, true, 30s);
    join(u"ABC234"_s);
    EXPECT_EQ(bruno.watch->role(), Role::guest);
    // Watches only from here on, because the successful join is the one whose end must be
    // signalled.
    QSignalSpy ended(bruno.watch.get(), &WatchTogetherService::endedByHost);

    // No heartbeat since: the next pass finds the row 32 s old and ends the session.
    stage.runFor(2s);
    EXPECT_EQ(bruno.watch->role(), Role::none);
    EXPECT_EQ(bruno.watch->notice(), HostSilent);
    EXPECT_FALSE(bruno.watch->session());
    ASSERT_EQ(ended.size(), 1) << "a refused join is no ended séance";
    EXPECT_EQ(ended.first().first().toString(), HostSilent);
}

TEST_F(WatchTogetherTest, WhenTheHostLeavesItsRowGoesAndTheGuestEndsAtItsNextPass)
{
    const QString code = hostNow();
    bruno.player.load(7200, 0, true);
    join(code);
    QSignalSpy aliceEnded(alice.watch.get(), &WatchTogetherService::endedByHost);
    QSignalSpy brunoEnded(bruno.watch.get(), &WatchTogetherService::endedByHost);
    leave(alice);
    EXPECT_EQ(alice.watch->role(), Role::none);
    EXPECT_FALSE(stage.tables.session(code));

    // The next pass finds no row at all, which gives the text for a host that left and not the one
    // for a host that fell silent.
    stage.runFor(2s);
    EXPECT_EQ(bruno.watch->role(), Role::none);
    EXPECT_EQ(bruno.watch->notice(), HostGone);
    ASSERT_EQ(brunoEnded.size(), 1);
    EXPECT_EQ(brunoEnded.first().first().toString(), HostGone);
    EXPECT_TRUE(aliceEnded.isEmpty()) << "the host ended it itself";
    EXPECT_TRUE(bruno.watch->participants().isEmpty());
    // Several more beats' worth of time, to show that no late heartbeat writes the row again.
    stage.runFor(10s);
    EXPECT_FALSE(stage.tables.session(code));
}

TEST_F(WatchTogetherTest, AHostWithoutAFileKeepsItsRowFreshSoThatAFriendCanJoinLater)
{
    const QString code = hostNow(1234, true);
    stage.runFor(2s);
    alice.player.unload();
    // Longer than the 30 s after which a row is too old to join, so the join below succeeds only
    // if the host kept writing without a file.
    stage.runFor(40s);

    const std::optional<QJsonObject> row = stage.tables.session(code);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->value(u"is_playing"_s).toBool());
    // The last position known before the file was unloaded: 1234 plus 2 s of playing. The row also
    // says paused, so guests do not extrapolate from it.
    EXPECT_NEAR(row->value(u"position"_s).toDouble(), 1236, 1e-6);

    bruno.player.load(7200, 0, true);
    join(code);
    stage.runFor(10s);
    EXPECT_EQ(bruno.watch->role(), Role::guest);
    EXPECT_EQ(bruno.player.seeks, QList<double> { 1236 });
    EXPECT_FALSE(bruno.player.isPlaying());
    EXPECT_EQ(alice.watch->participantNames(), QStringList { u"@bruno"_s });
}

TEST_F(WatchTogetherTest, AHostLeavingDuringItsHeartbeatNeitherRevivesTheSessionNorWritesTheRowAgain)
{
    const QString code = hostNow();
    // Slows down the writes of the session row, so that the host can leave while one of them is
    // still under way.
    stage.tables.setDelays([](const RecordedRequest& request) {
        return WatchTables::is(request, "POST", u"vimbo_watch_sessions"_s) ? WatchTables::Delays { 1500ms, 1500ms }
                                                                           : WatchTables::Delays {};
    });
    const int beats = sent("POST", u"vimbo_watch_sessions"_s);
    stage.runFor(2s);
    // Waits for the new heartbeat to have been sent. Leaving any sooner would not put the two
    // requests in competition.
    stage.until([&] { return sent("POST", u"vimbo_watch_sessions"_s) > beats; });
    leave(alice);
    stage.runFor(10s);

    EXPECT_EQ(alice.watch->role(), Role::none);
    EXPECT_FALSE(alice.watch->session());
    // The row must be gone in the end even though a write was pending when the host left.
    EXPECT_FALSE(stage.tables.session(code));
    EXPECT_EQ(sent("POST", u"vimbo_watch_sessions"_s), beats + 1);
}

TEST_F(WatchTogetherTest, AGuestLeavingDuringARequestOfItsPassPublishesAndWritesNothingAfterwards)
{
    // A guest's pass calls the procedure that reads the session and writes its own presence. Each
    // round interrupts one of the two.
    for (const QString& path : { u"rpc/vimbo_seance"_s, u"vimbo_watch_participants"_s }) {
        SCOPED_TRACE(path.toStdString());
        // Removes the delays of the previous round, so that opening and joining finish at once and
        // only the later pass is slowed.
        stage.tables.setDelays({});
        const QString code = hostNow();
        join(code);
        stage.tables.setDelays([path](const RecordedRequest& request) {
            return WatchTables::is(request, "POST", path) ? WatchTables::Delays { 1s, 1s } : WatchTables::Delays {};
        });
        const int before = sent("POST", path);
        stage.runFor(2s);
        stage.until([&] { return sent("POST", path) > before; });
        leave(bruno);
        stage.runFor(6s);

        EXPECT_EQ(bruno.watch->role(), Role::none);
        EXPECT_FALSE(bruno.watch->session());
        EXPECT_TRUE(bruno.watch->participants().isEmpty());
        EXPECT_TRUE(stage.tables.presences(code).isEmpty());
        // The request under way when Bruno left is the last one: the pass does not go on to send
        // another.
        EXPECT_EQ(sent("POST", path), before + 1);
        leave(alice);
    }
}

TEST_F(WatchTogetherTest, RefusedWritesFailHostAndJoinWithTheirTextAndAFailedPassIsTriedAgain)
{
    // The refusal is not retried: a single request is sent, the role stays at none and the
    // server's status becomes the error text.
    stage.tables.setRefusals([](const RecordedRequest& request) -> std::optional<int> {
        return WatchTables::is(request, "POST", u"vimbo_watch_sessions"_s) ? std::optional(409) : std::nullopt;
    });
    EXPECT_FALSE(stage.settle(alice, alice.watch->host(u"movie:tmdb:603"_s, u"Matrix"_s, std::nullopt)));
    EXPECT_EQ(alice.watch->role(), Role::none);
    ASSERT_TRUE(alice.watch->lastError());
    EXPECT_EQ(alice.watch->lastError(), u"Le serveur a répondu 409."_s);
    EXPECT_FALSE(alice.watch->isWorking());
    EXPECT_EQ(sent("POST", u"vimbo_watch_sessions"_s), 1);

    plant(600, true, 0s);
    stage.tables.setRefusals([](const RecordedRequest& request) -> std::optional<int> {
        return WatchTables::is(request, "POST", u"vimbo_watch_participants"_s) ? std::optional(403) : std::nullopt;
    });
    join(u"ABC234"_s);
    EXPECT_EQ(bruno.watch->role(), Role::none);
    ASSERT_TRUE(bruno.watch->lastError());
    EXPECT_EQ(bruno.watch->lastError(), u"Le serveur a répondu 403."_s);
    // A presence that cannot be written makes the join fail before the title is started, so the
    // guest's player is not disturbed.
    EXPECT_TRUE(started.isEmpty());
    // The count stays at the single call made by the join: a failed join leaves no regular pass
    // running.
    stage.runFor(6s);
    EXPECT_EQ(sent("POST", u"rpc/vimbo_seance"_s), 1);

    // A procedure that fails for a while leaves the guest in its session until it answers again.
    stage.tables.setRefusals({});
    join(u"ABC234"_s);
    EXPECT_FALSE(bruno.watch->lastError()) << "the session joined clears the failure before it";
    stage.tables.setRefusals([](const RecordedRequest& request) -> std::optional<int> {
        return WatchTables::is(request, "POST", u"rpc/vimbo_seance"_s) ? std::optional(503) : std::nullopt;
    });
    // An answer of 503 says nothing about the host, so it does not end the session. Ten seconds
    // cover several failed passes.
    stage.runFor(10s);
    EXPECT_EQ(bruno.watch->role(), Role::guest);
    stage.tables.setRefusals({});
    // Gives the row a new date, since no host is refreshing it: the passes that resume must not
    // end the session because of its age.
    plant(600, true, 0s);
    const int calls = sent("POST", u"rpc/vimbo_seance"_s);
    stage.runFor(3s);
    EXPECT_GT(sent("POST", u"rpc/vimbo_seance"_s), calls);
    EXPECT_EQ(bruno.watch->role(), Role::guest);

    hostNow();
    EXPECT_FALSE(alice.watch->lastError()) << "the session opened clears the failure before it";
}

TEST_F(WatchTogetherTest, TheHostListsGuestsSeenWithinTheLastFortyFiveSeconds)
{
    const QString code = hostNow();
    // The dates are set 2 s ahead of each age because they are read 2 s later: 42 s old now is 44
    // s at the pass and is listed, 43 s becomes 45 s and is not.
    for (const auto& [name, age] : { std::pair { u"Récent"_s, 44 }, std::pair { u"Parti"_s, 45 } }) {
        stage.tables.plantPresence(QJsonObject { { u"session_id"_s, code }, { u"user_id"_s, u"u-"_s + name },
            { u"display_name"_s, name }, { u"last_seen"_s, BackendDate::text(m_clock.now().addSecs(2 - age)) } });
    }
    // Seen by the next pass, 2 s on.
    stage.runFor(2s);
    EXPECT_EQ(alice.watch->participantNames(), QStringList { u"Récent"_s });
}

// A guest's presence whose date does not read hides no other guest from the host, whatever the
// date, and each is said once in the log however many passes read it.
TEST_F(WatchTogetherTest, PresencesThatDoNotReadLeaveTheOtherGuestsListed)
{
    const QString code = hostNow();
    const QList<UnreadableDates::Case> dates = UnreadableDates::all();
    for (const UnreadableDates::Case& date : dates) {
        stage.tables.plantPresence(
            QJsonObject { { u"session_id"_s, code }, { u"user_id"_s, u"u-"_s + QLatin1String(date.name) },
                { u"display_name"_s, QLatin1String(date.name) }, { u"last_seen"_s, date.value } });
    }
    // The one readable presence, planted after all the others, so it is listed only if the rows
    // before it do not stop the reading.
    stage.tables.plantPresence(QJsonObject { { u"session_id"_s, code }, { u"user_id"_s, u"u-bruno"_s },
        { u"display_name"_s, u"Bruno"_s }, { u"last_seen"_s, BackendDate::text(m_clock.now()) } });
    // Starts capturing before the first pass, which is the one that reports the unreadable rows.
    LogCapture log;

    stage.runFor(6s);

    EXPECT_EQ(alice.watch->participantNames(), QStringList { u"Bruno"_s });
    // One line for each bad row over about three passes: a row already reported is not reported
    // again.
    EXPECT_EQ(log.count(u"Ligne illisible de vimbo_watch_participants"_s), dates.size()) << log.text();
    for (const UnreadableDates::Case& date : dates)
        EXPECT_TRUE(log.contains(u"(u-"_s + QLatin1String(date.name) + u')')) << date.name;
}

// The host's row that does not read is no séance to join, and ends one being followed.
TEST_F(WatchTogetherTest, AHostRowThatDoesNotReadIsNotJoinedAndEndsTheSession)
{
    for (const UnreadableDates::Case& date : UnreadableDates::all()) {
        plant(600, true, 0s);
        // An ordinary row in which the date alone is replaced, so nothing else can cause the
        // refusal. It is used again below, once the guest has joined.
        QJsonObject row = *stage.tables.session(u"ABC234"_s);
        row.insert(u"updated_at"_s, date.value);
        stage.tables.plantSession(row);

        join(u"ABC234"_s);

        EXPECT_EQ(bruno.watch->role(), Role::none) << date.name;
        EXPECT_EQ(bruno.watch->lastError(), u"La séance ABC234 est illisible."_s) << date.name;
        EXPECT_TRUE(started.isEmpty()) << date.name;

        plant(600, true, 0s);
        join(u"ABC234"_s);
        ASSERT_EQ(bruno.watch->role(), Role::guest) << date.name;
        // The same unreadable row now arrives during a session. The guest is told that the host no
        // longer answers, and not that the row could not be read as it was when joining.
        stage.tables.plantSession(row);
        stage.runFor(2s);
        EXPECT_EQ(bruno.watch->role(), Role::none) << date.name;
        EXPECT_EQ(bruno.watch->notice(), HostSilent) << date.name;
        // The successful join of this round started the title, and the next round expects an empty
        // list after its refused join.
        started.clear();
    }
}

// Anyone holding the code may add a presence: each pass reads the freshest, within a limit.
TEST_F(WatchTogetherTest, AFloodOfPresencesIsReadFreshestFirstWithinTheLimit)
{
    const QString code = hostNow();
    // `age` is the age at the pass 2 s later, which is why 2 is added to the date.
    const auto presence = [&](const QString& name, int age) {
        stage.tables.plantPresence(QJsonObject { { u"session_id"_s, code }, { u"user_id"_s, u"u-"_s + name },
            { u"display_name"_s, name }, { u"last_seen"_s, BackendDate::text(m_clock.now().addSecs(2 - age)) } });
    };
    // At 30 s these are still inside the 45 s window, so what keeps some of them off the list is
    // the limit and not their age. They are planted before the recent ones, so reading in order of
    // arrival would miss some of those.
    for (int index = 0; index < 260; ++index)
        presence(u"Ancien %1"_s.arg(index, 3, 10, QLatin1Char('0')), 30);
    for (int index = 0; index < 40; ++index)
        presence(u"Récent %1"_s.arg(index, 2, 10, QLatin1Char('0')), 1);

    stage.runFor(2s);

    const QStringList names = alice.watch->participantNames();
    EXPECT_EQ(names.size(), WatchTogetherService::PresenceReadLimit);
    EXPECT_EQ(names.filter(u"Récent"_s).size(), 40) << "every fresh one is among those read";
    // Kept in a variable because the iterator found below points into it. The search runs
    // backwards to get the latest reading of the presences.
    const QList<RecordedRequest> sentRequests = m_server.requests();
    const auto read = std::find_if(sentRequests.crbegin(), sentRequests.crend(),
        [](const RecordedRequest& request) { return WatchTables::is(request, "GET", u"vimbo_watch_participants"_s); });
    ASSERT_NE(read, sentRequests.crend());
    // Checks only the start of the order, which leaves room for further sorting keys after the
    // date.
    EXPECT_TRUE(read->queryValue(u"order"_s).startsWith(u"last_seen.desc"_s));
    EXPECT_EQ(read->queryValue(u"limit"_s).toInt(), WatchTogetherService::PresenceReadLimit);
}

TEST_F(WatchTogetherTest, WithoutASessionHostNameAndInvitationFallBackAndLeaveSendsNothing)
{
    EXPECT_EQ(alice.watch->hostName(), u"votre invitant"_s);
    EXPECT_FALSE(alice.watch->invitation());
    // Leaving without a session does nothing, so there is no need to look at the role before
    // calling it.
    leave(alice);
    EXPECT_TRUE(m_server.requests().isEmpty());

    const QString code = hostNow();
    // The invitation exists once a session is open and carries the title and the code a friend has
    // to type.
    EXPECT_EQ(alice.watch->invitation(),
        u"On regarde « Matrix » ensemble sur Vimbo ? Ouvre « Regarder à deux » et entre le code "_s + code + u"."_s);
}

} // namespace
