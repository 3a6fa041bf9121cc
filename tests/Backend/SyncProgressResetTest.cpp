// « Réinitialiser la progression » on one computer, or the phone's « non vu » there, while the
// account's other computer still holds what was seen: the titles end unwatched at 0 on both, however
// the two sync, and what either marks afterwards stays by its date.
#include "Services/Account/SyncRows.h"
#include "SyncTwoMachinesFixture.h"
#include "TestClock.h"

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace {

const QString Film = u"La Cité de la peur"_s;
const QString Show = u"Kaamelott"_s;

/// A film in two parts and a show of two episodes, the same on both computers, whose clocks move
/// only when the test says (a mark, a reset and the next mark an hour apart).
class SyncProgressResetTest : public SyncTwoMachinesFixture
{
protected:
    SyncProgressResetTest() { m_machinesClock = &m_clock; }
    void SetUp() override
    {
        SyncTwoMachinesFixture::SetUp();
        LibraryItem cite = film(Film, 2602, 2);
        for (qint64 part : { 1, 2 })
            cite.files[part - 1].part = part;
        plantBoth(cite);
        LibraryItem kaamelott = TitleFixtures::series(Show, 2005);
        kaamelott.media.tmdbID = 4451;
        for (qint64 episode : { 1, 2 })
            (void)TitleFixtures::addFile(kaamelott, 1, episode);
        plantBoth(kaamelott);
    }
    /// What the computer holds of the title's file, in the title's file order.
    static PlaybackProgress progressOf(const SyncMachine& machine, const QString& title, qsizetype file)
    {
        const LibraryItem item = machine.item(title);
        return item.progressFor(item.sortedFiles().at(file));
    }
    /// Both titles seen whole here, then both computers in step.
    void seenEverywhere()
    {
        for (const QString& title : { Film, Show })
            a->store->setWatchedAll(true, a->item(title));
        a->syncNow();
        b->syncNow();
        ASSERT_TRUE(progressOf(*b, Film, 1).watched);
        ASSERT_TRUE(progressOf(*b, Show, 0).watched);
    }
    /// Later on both computers' clocks; no run waiting on them starts.
    void anHourLater() { m_clock.setNow(m_clock.now().addSecs(3600)); }

    TestClock m_clock { QDateTime::currentDateTimeUtc().addDays(-3) };
};

/// Which computer syncs first once the titles were reset on the first.
class WhicheverSyncsFirst : public SyncProgressResetTest, public ::testing::WithParamInterface<bool>
{
protected:
    [[nodiscard]] SyncMachine& first() const { return GetParam() ? *a : *b; }
    [[nodiscard]] SyncMachine& second() const { return GetParam() ? *b : *a; }
};

// The second computer, not yet told, sees the show's second episode again after the reset.
TEST_P(WhicheverSyncsFirst, AResetStaysResetOnBothComputersAndAMarkMadeSinceStays)
{
    seenEverywhere();
    anHourLater();
    for (const QString& title : { Film, Show })
        a->store->resetProgress(a->item(title));
    anHourLater();
    const LibraryItem there = b->item(Show);
    b->store->setWatched(true, there, there.sortedFiles().at(1));

    for (int round = 0; round < 2; ++round) {
        first().syncNow();
        second().syncNow();
    }

    expectSynced(*a);
    expectSynced(*b);
    for (const SyncMachine* machine : { a.get(), b.get() }) {
        SCOPED_TRACE(machine == a.get() ? "celui qui a réinitialisé" : "l'autre");
        for (qsizetype part : { 0, 1 }) {
            EXPECT_FALSE(progressOf(*machine, Film, part).watched) << "partie " << part + 1;
            EXPECT_DOUBLE_EQ(progressOf(*machine, Film, part).position, 0);
        }
        EXPECT_FALSE(progressOf(*machine, Show, 0).watched);
        EXPECT_DOUBLE_EQ(progressOf(*machine, Show, 0).position, 0);
        EXPECT_TRUE(progressOf(*machine, Show, 1).watched) << "the mark made since the reset";
    }
}

INSTANTIATE_TEST_SUITE_P(
    SyncProgressReset, WhicheverSyncsFirst, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
        return info.param ? std::string("TheResettingComputerFirst") : std::string("TheOtherComputerFirst");
    });

// The film is seen again on the first computer after its reset, and reset once more on the other,
// which had not yet heard of the first reset: the later reset wins there and here.
TEST_F(SyncProgressResetTest, AResetAfterTheFilmWasSeenAgainElsewhereForgetsThatToo)
{
    seenEverywhere();
    anHourLater();
    a->store->resetProgress(a->item(Film));
    anHourLater();
    a->store->setWatchedAll(true, a->item(Film));
    a->syncNow();
    anHourLater();
    b->store->resetProgress(b->item(Film));

    b->syncNow();
    a->syncNow();
    b->syncNow();

    expectSynced(*a);
    expectSynced(*b);
    for (const SyncMachine* machine : { a.get(), b.get() }) {
        EXPECT_FALSE(progressOf(*machine, Film, 0).watched);
        EXPECT_FALSE(progressOf(*machine, Film, 1).watched);
    }
    const auto rows = run(m_client->select<ProgressRow>(u"vimbo_progress"_s, {}, *a->account->session()));
    ASSERT_TRUE(rows.ok()) << rows.error().description().toStdString();
    const qsizetype filmRows = std::count_if(
        rows->cbegin(), rows->cend(), [](const ProgressRow& row) { return row.mediaKey == u"movie:tmdb:2602"_s; });
    EXPECT_EQ(filmRows, 0) << "the account keeps nothing of the film";
}

// A computer that meets the show after it was reset (a new one, or its copy found again) takes
// nothing the reset covers, whatever an older computer sends meanwhile.
TEST_F(SyncProgressResetTest, AComputerMeetingTheTitleAfterItsResetTakesNothingItCovers)
{
    seenEverywhere();
    anHourLater();
    a->store->resetProgress(a->item(Show));
    a->syncNow();
    // An older program on another computer of the account sends the show's progress again.
    const LibraryItem show = a->item(Show);
    QList<ProgressRow> older;
    for (qint64 episode : { 1, 2 })
        older.append(ProgressRow { a->account->session()->userID, SyncKeys::keyOf(show.media), 1, episode, 2400, 2400,
            true, 1, m_clock.now().addSecs(-1800), m_clock.now().addSecs(-1800) });
    ASSERT_TRUE(run(m_client->upsert(older, u"vimbo_progress"_s, *a->account->session())).ok());

    SyncMachine late(m_sandbox.path(u"c/vimbo.sqlite"_s), *m_client, m_clock, m_settings);
    QCoro::waitFor(late.account->signIn(u"anne@example.org"_s, u"motdepasse"_s));
    late.plant(elsewhere(show));
    late.syncNow();

    expectSynced(late);
    EXPECT_FALSE(progressOf(late, Show, 0).watched);
    EXPECT_FALSE(progressOf(late, Show, 1).watched);
}

} // namespace
