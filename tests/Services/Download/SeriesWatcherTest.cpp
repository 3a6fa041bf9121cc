// Followed series: the episode-code rules and the choice of a release as tables, and passes over a
// real library database, a recording fake daemon endpoint and canned search answers.
#include "Services/Download/SeriesWatcher.h"

#include "EngineLibraryFixture.h"
#include "LogCapture.h"
#include "Services/Download/EpisodeCoverage.h"
#include "Services/Download/SourceReputation.h"
#include "TestWait.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace std::chrono_literals;

namespace {

// Tests how an episode is recognised among pending titles, which release is picked for it, and how
// whole passes behave. The first two use plain values; the passes run on SeriesWatcherPass, whose
// begin opens the library and gives the watcher two callbacks: one returns the missing field as
// the list of absent episodes, the other notes the searched code in probed and answers with one
// release. Following a series starts a pass by itself, so tests that need its outcome wait for it
// to end. Titles and the first missing list are set before begin.
struct ComingCase
{
    // Becomes part of the test's name, and GoogleTest takes only letters, digits and underscores
    // there, so it has to be one word and unique in the table.
    const char* name;
    int season;
    int episode;
    QStringList pending;
    bool coming;
};

// The near misses guard against plain prefix matching: "s03e05" is the start of "S03E050" and
// "S02" the start of "S021", yet neither title brings the wanted episode. A title with a season
// and no episode counts for every episode of that season, as S02 does for episode 7.
const ComingCase ComingCases[] = {
    { "NothingPending", 2, 1, {}, false },
    { "TheEpisodeItself", 2, 1, { "Serie.S02E01.1080p.WEB" }, true },
    { "AnotherEpisode", 2, 2, { "serie s02e01 1080p" }, false },
    { "SeasonPack", 2, 7, { "Serie.S02.MULTi.1080p" }, true },
    { "PackOfAnotherSeason", 3, 1, { "Serie.S02.MULTi.1080p" }, false },
    { "LongerEpisodeNumberIsAnotherEpisode", 3, 5, { "Serie.S03E050.720p" }, false },
    { "LongerSeasonNumberIsNoPack", 2, 1, { "Serie.S021.Complete" }, false },
    { "ThreeDigitEpisode", 3, 123, { "Serie.S03E123" }, true },
};

class EpisodeComing : public testing::TestWithParam<ComingCase>
{
};

// The defaults describe a release that pick accepts, so a case states only what sets it apart. The
// link holds the title where a hash would be, which keeps links distinct but makes them unusable
// as real magnets.
ReleaseResult episodeRelease(const QString& title, std::optional<int> seeders = 5, const QString& source = "Index")
{
    ReleaseResult result;
    result.title = title;
    result.seeders = seeders;
    result.source = source;
    result.link = "magnet:?xt=urn:btih:" + title;
    return result;
}

} // namespace

TEST_P(EpisodeComing, ByItsCodeOrASeasonPack)
{
    const ComingCase& c = GetParam();
    EXPECT_EQ(
        EpisodeCoverage::isAlreadyComing(c.season, EpisodeCoverage::code(c.season, c.episode), c.pending), c.coming);
}

INSTANTIATE_TEST_SUITE_P(Table, EpisodeComing, testing::ValuesIn(ComingCases),
    [](const testing::TestParamInfo<ComingCase>& info) { return std::string(info.param.name); });

// Numbers are padded to two digits but not cut: 5 gives "05" while 123 keeps its three digits.
TEST(EpisodeCode, TwoDigitsAtLeastLowerCase)
{
    EXPECT_EQ(EpisodeCoverage::code(3, 5), "s03e05");
    EXPECT_EQ(EpisodeCoverage::code(12, 123), "s12e123");
}

class SeriesPick : public testing::Test
{
protected:
    TestSandbox sandbox;
    TestClock clock;
    // Built from clock, so it must stay declared after it: members are initialised in order of
    // declaration.
    SourceReputation reputation { clock };
};

TEST_F(SeriesPick, CodeSeedersAndAReliableSourceThenFrenchWhenPreferred)
{
    // Three failures put Bancal out of the choice, while the two recorded for Fragile leave it
    // eligible; the pair fixes the threshold from both sides.
    for (int i = 0; i < 3; ++i)
        reputation.recordFailure("Bancal");
    reputation.recordFailure("Fragile");
    reputation.recordFailure("Fragile");
    // In order: another episode, no seeder count, zero seeders, a source that failed too often,
    // then two usable releases. The order matters because the checks below cut the list by
    // position.
    const QList<ReleaseResult> results { episodeRelease("Serie.S03E050.1080p"), episodeRelease("Serie.S03E05.Inconnu", std::nullopt),
        episodeRelease("Serie.S03E05.Vide", 0), episodeRelease("Serie.S03E05.FRENCH.Bancal", 9, "Bancal"),
        episodeRelease("Serie.S03E05.1080p", 4, "Fragile"), episodeRelease("Serie.S03E05.MULTi.720p") };

    EXPECT_EQ(SeriesWatcher::pick(results, "s03e05", false, reputation)->title, "Serie.S03E05.1080p");
    EXPECT_EQ(SeriesWatcher::pick(results, "s03e05", true, reputation)->title, "Serie.S03E05.MULTi.720p");
    // Without the MULTi release, the only French one left comes from Bancal. Its 9 seeders and its
    // language do not make up for the source, so the choice falls back to the 1080p release that
    // is not French.
    EXPECT_EQ(SeriesWatcher::pick(results.mid(0, 5), "s03e05", true, reputation)->title, "Serie.S03E05.1080p");
    // The first four entries each fail one condition, so the result is an empty optional rather
    // than the least bad release.
    EXPECT_FALSE(SeriesWatcher::pick(results.mid(0, 4), "s03e05", false, reputation));
}

// The French release is the one whose tags say so, not the one whose series' title holds the word.
TEST_F(SeriesPick, FrenchIsReadFromTheTagsNotFromTheSeriesTitle)
{
    // Both titles start with "French", so the word alone cannot separate them; the tagged release
    // is listed second, so taking the first match would fail.
    const QList<ReleaseResult> results { episodeRelease("French.and.Saunders.S01E02.720p.HDTV"),
        episodeRelease("French.and.Saunders.S01E02.VOSTFR.720p.HDTV") };

    EXPECT_EQ(
        SeriesWatcher::pick(results, "s01e02", true, reputation)->title, "French.and.Saunders.S01E02.VOSTFR.720p.HDTV");
}

TEST(SeriesWatcherBanner, BothWordsAgreeWithTheCount)
{
    EXPECT_EQ(SeriesWatcher::bannerText(1), "1 épisode de vos séries suivies ajouté au téléchargement.");
    EXPECT_EQ(SeriesWatcher::bannerText(2), "2 épisodes de vos séries suivies ajoutés au téléchargement.");
}

class SeriesWatcherPass : public EngineLibraryFixture
{
protected:
    // The watcher's callbacks use missing and probed, which are declared after it and would
    // therefore be destroyed first. Resetting it here ends it while they still exist.
    ~SeriesWatcherPass() override { watcher.reset(); }

    void begin()
    {
        openLibrary();
        // Any path will do for the watcher to consider the daemon installed; a later test returns
        // nothing here to get the opposite case.
        m_engine->setDaemonLocator([] { return std::optional<QString>("/usr/bin/true"); });
        watcher = std::make_unique<SeriesWatcher>(
            *store, *m_engine,
            [this](ReleaseQuery query) -> QCoro::Task<Availability> {
                // Both optionals are dereferenced unchecked: the watcher is expected to search for
                // one precise episode each time, never for a whole season.
                const QString code = EpisodeCoverage::code(*query.season, *query.episode);
                probed.append(code);
                // One release that pick accepts, for instance "Serie.S03E04.1080p" for s03e04, so
                // each search leads to one download.
                co_return Availability { { episodeRelease("Serie." + code.toUpper() + ".1080p") } };
            },
            reputation, *appSettings, waits);
        watcher->setMissingEpisodes(
            [this](qint64, QList<VideoFile>) -> QCoro::Task<std::optional<QList<SeriesWatcher::Missing>>> {
                co_return missing;
            });
    }

    // Runs the coroutine to its end while the event loop keeps turning, and returns how many
    // episodes the pass handed over.
    int check() { return QCoro::waitFor(watcher->check()); }

    SourceReputation reputation { libraryClock };
    std::unique_ptr<SeriesWatcher> watcher;
    std::optional<QList<SeriesWatcher::Missing>> missing;
    QStringList probed;
};

// Ten episodes missing over three seasons: six a pass, season 3's last ones first; one a pending
// season pack brings costs no search.
TEST_F(SeriesWatcherPass, APassHandsSixEpisodesNewestFirstAndSkipsWhatIsComing)
{
    // The last argument is the TMDB id, without which the series could not be followed.
    const LibraryItem series = addTitle("Serie", MediaKind::series, 1000, 2020, 42);
    missing = QList<SeriesWatcher::Missing> {};
    for (int season = 1; season <= 3; ++season)
        for (int episode = 1; episode <= (season == 3 ? 4 : 3); ++episode)
            missing->append({ season, episode });
    m_fake.torrents = { FakeTransmission::transfer(1, "pack", 4, 0.3) };
    // toObject returns a copy, so the renamed transfer has to be written back into the array to
    // take effect.
    QJsonObject pack = m_fake.torrents[0].toObject();
    pack.insert("name", "Serie.S02.MULTi.1080p");
    m_fake.torrents[0] = pack;
    begin();
    pass();
    watcher->toggleFollow(store->series().first());
    ASSERT_TRUE(TestWait::until([&] { return watcher->lastCheck().has_value(); }));
    LogCapture log;

    // Season 3 gives four. Season 2 is skipped without a search and does not use up the limit, so
    // season 1 supplies the last two: 4 + 2 = 6. s01e01 is left over.
    EXPECT_EQ(probed, (QStringList { "s03e04", "s03e03", "s03e02", "s03e01", "s01e03", "s01e02" }));
    EXPECT_EQ(m_fake.calls("torrent-add").size(), 6);
    EXPECT_EQ(m_fake.calls("torrent-add")[0].arguments.value("download-dir"), series.media.libraryKey);
    EXPECT_EQ(store->banner()->text(), "6 épisodes de vos séries suivies ajoutés au téléchargement.");
    EXPECT_FALSE(watcher->isChecking());

    // The episode the limit left out is now the only one missing, so the next check takes it and
    // returns 1.
    missing = QList<SeriesWatcher::Missing> { { 1, 1 } };
    EXPECT_EQ(check(), 1);
    EXPECT_TRUE(log.contains("Épisode récupéré automatiquement : Serie s01e01"));
}

// Nothing followed, no daemon program, or a pass under way: nothing happens at all.
TEST_F(SeriesWatcherPass, APassThatCannotRunChangesNothing)
{
    addTitle("Serie", MediaKind::series, 1000, 2020, 42);
    // One episode is missing throughout, so a zero below comes from the pass not running and not
    // from a lack of work.
    missing = QList<SeriesWatcher::Missing> { { 1, 1 } };
    begin();
    EXPECT_EQ(check(), 0);
    EXPECT_FALSE(watcher->lastCheck());

    watcher->toggleFollow(store->series().first());
    // Following marks the pass as started before toggleFollow returns, which is why the next check
    // finds it under way.
    EXPECT_TRUE(watcher->isChecking());
    EXPECT_EQ(check(), 0); // the pass started by the follow is still running
    ASSERT_TRUE(TestWait::until([&] { return !watcher->isChecking(); }));

    m_engine->setDaemonLocator([] { return std::nullopt; });
    // Safe to dereference because the pass that has just ended recorded its time.
    const QDateTime last = *watcher->lastCheck();
    EXPECT_EQ(check(), 0);
    EXPECT_EQ(watcher->lastCheck(), last);
}

// Following is stored at once, unfollowing too; a series without TMDB id cannot be followed; a
// stored value that is not an array of integers reads as nothing followed.
TEST_F(SeriesWatcherPass, TheFollowedSetIsStoredAtEachChange)
{
    addTitle("Serie", MediaKind::series, 1000, 2020, 42);
    addTitle("Inconnue", MediaKind::series, 1000, 2020, std::nullopt);
    missing = QList<SeriesWatcher::Missing> {};
    begin();
    // Chooses by the presence of an id, so the test does not depend on the order in which the
    // store lists its two series.
    const LibraryItem known = store->series().first().media.tmdbID ? store->series().first() : store->series().last();
    const LibraryItem unknown = store->series().first().media.tmdbID ? store->series().last() : store->series().first();

    watcher->toggleFollow(unknown);
    EXPECT_EQ(store->banner()->text(), "Identifiez d'abord la série pour pouvoir la suivre.");
    // A refused follow leaves the key absent altogether, unlike an unfollow, which stores an empty
    // array.
    EXPECT_FALSE(database->value(SeriesWatcher::StorageKey));

    watcher->toggleFollow(known);
    EXPECT_EQ(store->banner()->text(), "« Serie » suivie : les nouveaux épisodes seront récupérés.");
    EXPECT_EQ(database->value(SeriesWatcher::StorageKey), "[42]");
    ASSERT_TRUE(TestWait::until([&] { return !watcher->isChecking(); }));
    watcher->toggleFollow(known);
    EXPECT_EQ(store->banner()->text(), "Vous ne suivez plus « Serie ».");
    EXPECT_EQ(database->value(SeriesWatcher::StorageKey), "[]");

    // One wrong element discards the whole list: 42 is a valid id but is not kept.
    database->setValue(QString("[42, \"x\"]"), SeriesWatcher::StorageKey);
    // A new watcher is needed to read the value just written behind the first one's back. Its
    // search callback can stay empty, as no pass is started.
    EXPECT_TRUE(SeriesWatcher(*store, *m_engine, {}, reputation, *appSettings, waits).followed().isEmpty());
    database->setValue(QString("[7,42]"), SeriesWatcher::StorageKey);
    EXPECT_EQ(
        SeriesWatcher(*store, *m_engine, {}, reputation, *appSettings, waits).followed(), (QSet<qint64> { 7, 42 }));
}
