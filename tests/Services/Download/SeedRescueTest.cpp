// Putting library files back into seeding: the choice rules as tables, and passes over a real
// library database, a recording fake daemon endpoint and canned search answers.
#include "Services/Download/SeedRescue.h"

#include "EngineLibraryFixture.h"
#include "LogCapture.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

using namespace std::chrono_literals;

namespace {

constexpr qint64 Size = 1'400'000'000;

// The defaults make an offer that passes the other rules: from a private source and with three
// seeders, few enough to count as demand. A test then changes just the trait it is about.
ReleaseResult offer(qint64 size, bool isPublic = false, std::optional<int> seeders = 3,
    std::optional<int> leechers = std::nullopt, const QString& link = "magnet:?xt=urn:btih:x")
{
    ReleaseResult release;
    release.title = QStringLiteral("Offre.%1").arg(size);
    release.sizeBytes = size;
    release.isPublicSource = isPublic;
    release.seeders = seeders;
    release.leechers = leechers;
    release.link = link;
    release.source = "Privé";
    return release;
}

struct ChoiceCase
{
    const char* name;
    QList<ReleaseResult> results;
    bool allowLayout;
    // Empty when no release may be chosen; withLayout is then not looked at, because the test
    // returns first.
    std::optional<qint64> chosenSize;
    bool withLayout;
};

// A private release of exactly the file's size wins, even when a larger one is listed before it.
// With permission, a larger one may serve up to 200,000,000 bytes over, limit included: of
// 1,600,000,001 and 1,600,000,000 bytes the second is taken. A release one byte smaller is refused
// even with permission.
const ChoiceCase ChoiceCases[] = {
    { "PublicExactNeverUsed", { offer(Size, true), offer(Size) }, false, Size, false },
    { "OnlyPublic", { offer(Size, true) }, true, std::nullopt, false },
    { "ExactBeatsAnEarlierLayout", { offer(Size + 100'000'000), offer(Size) }, true, Size, false },
    { "OneByteLargerWithoutPermission", { offer(Size + 1) }, false, std::nullopt, false },
    { "OneByteLargerWithPermission", { offer(Size + 1) }, true, Size + 1, true },
    { "MarginIncluded", { offer(Size + 200'000'001), offer(Size + 200'000'000) }, true, Size + 200'000'000, true },
    { "SmallerNever", { offer(Size - 1) }, true, std::nullopt, false },
};

class SeedRescueChoice : public testing::TestWithParam<ChoiceCase>
{
};

} // namespace

TEST_P(SeedRescueChoice, ExactSizeFirstThenLayoutWhenAllowed)
{
    const ChoiceCase& c = GetParam();
    const std::optional<SeedRescue::Choice> choice = SeedRescue::choose(c.results, Size, c.allowLayout);
    // Once both sides agree on whether there is a choice, chosenSize can be dereferenced below
    // without a further check.
    ASSERT_EQ(choice.has_value(), c.chosenSize.has_value());
    if (!choice)
        return;
    EXPECT_EQ(choice->release.sizeBytes, *c.chosenSize);
    EXPECT_FALSE(choice->release.isPublicSource);
    EXPECT_EQ(choice->withLayout, c.withLayout);
}

INSTANTIATE_TEST_SUITE_P(Table, SeedRescueChoice, testing::ValuesIn(ChoiceCases),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST(SeedRescueDemand, LeechersOrASwarmUnderSixteenSeeders)
{
    // One leecher is enough, even beside 500 seeders. Without leechers the swarm must have fewer
    // than 16 seeders, so 15 passes and 16 does not. An unknown seeder count passes as demand, but
    // an unknown leecher count does not make up for 16 seeders.
    EXPECT_FALSE(SeedRescue::hasDemand(offer(Size, false, 16, 0)));
    EXPECT_TRUE(SeedRescue::hasDemand(offer(Size, false, 15, 0)));
    EXPECT_TRUE(SeedRescue::hasDemand(offer(Size, false, std::nullopt, std::nullopt)));
    EXPECT_TRUE(SeedRescue::hasDemand(offer(Size, false, 500, 1)));
    EXPECT_FALSE(SeedRescue::hasDemand(offer(Size, false, 16, std::nullopt)));
}

namespace {

// Builds an item in memory with one file whose path follows from the title, which lets a test mark
// it as already tried by path alone. No file is created on disk.
LibraryItem film(const QString& title, std::optional<qint64> year, QDateTime addedAt, qint64 size,
    MetadataState state = MetadataState::matched)
{
    LibraryItem item;
    item.media.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    item.media.title = title;
    item.media.year = year;
    item.media.addedAt = addedAt;
    item.media.metadataState = state;
    VideoFile file;
    file.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    file.mediaID = item.media.id;
    file.path = "/films/" + title + ".mkv";
    file.filename = title + ".mkv";
    file.size = size;
    item.files = { file };
    return item;
}

QStringList titlesOf(const QList<SeedRescue::Candidate>& candidates)
{
    QStringList titles;
    for (const SeedRescue::Candidate& candidate : candidates)
        titles.append(candidate.item.media.title);
    return titles;
}

} // namespace

// Identified titles only, 500,000,000 bytes and up, untried; newest year first, then latest added.
TEST(SeedRescueCandidates, LargeUntriedFilesOfIdentifiedTitlesNewestFirst)
{
    const QDateTime t0(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    // The titles to be left out carry the year 2030, so any that slipped through would head the
    // list. A file of exactly MinimumSize stays in, and the title without a year comes after the
    // dated ones.
    const QList<LibraryItem> items { film("Sans année", std::nullopt, t0, Size), film("2019", 2019, t0, Size),
        film("2021 ancien", 2021, t0, Size), film("2021 récent", 2021, t0.addDays(1), Size),
        film("Limite", 2000, t0, SeedRescue::MinimumSize), film("Trop petit", 2030, t0, SeedRescue::MinimumSize - 1),
        film("Non identifié", 2030, t0, Size, MetadataState::unmatched),
        film("En attente", 2030, t0, Size, MetadataState::pending), film("Déjà vu", 2030, t0, Size) };

    EXPECT_EQ(titlesOf(SeedRescue::candidatesOf(items, { "/films/Déjà vu.mkv" })),
        (QStringList { "2021 récent", "2021 ancien", "2019", "Limite", "Sans année" }));
}

class SeedRescuePass : public EngineLibraryFixture
{
protected:
    SeedRescuePass()
    {
        m_settings.portTests = [] { return true; };
        // portOpen is read when the fake daemon is asked, so a test can change it before begin().
        m_fake.answer("port-test", [this](const QJsonObject&) { return QJsonObject { { "port-is-open", portOpen } }; });
    }

    // Members would otherwise be destroyed in reverse order, taking queries and answers away while
    // rescue still holds the search callback that uses them.
    ~SeedRescuePass() override { rescue.reset(); }

    /// Starts the engine (its port tested) and opens the store over the titles put in the database.
    void begin()
    {
        openLibrary();
        // Waited for, because a pass searches nothing until the port is known to be reachable.
        QCoro::waitFor(m_engine->testPeerPort(true));
        rescue = std::make_unique<SeedRescue>(
            *store, *m_engine,
            [this](ReleaseQuery query) -> QCoro::Task<Availability> {
                queries.append(query);
                // A title with no prepared answer gets an empty list, which stands for a search
                // that found no release.
                co_return Availability { answers.value(query.title) };
            },
            *appSettings, waits, m_sandbox.path("support/seed-rescue.json"));
    }

    /// A matched film of `size` bytes whose file lies in the films folder.
    VideoFile addFilm(const QString& title, qint64 size = Size)
    {
        return addTitle(title, MediaKind::movie, size).files[0];
    }

    SeedRescue::Report run() { return QCoro::waitFor(rescue->run()); }

    std::unique_ptr<SeedRescue> rescue;
    QHash<QString, QList<ReleaseResult>> answers;
    QList<ReleaseQuery> queries;
    bool portOpen = true;
};

// Until the port is known reachable nothing is searched: the first such pass releases the earlier
// rescues and says why, the later ones stay silent.
TEST_F(SeedRescuePass, AClosedPeerPortReleasesTheRescuesOnceAndSearchesNothing)
{
    portOpen = false;
    // The saved hash matches the transfer the fake daemon holds, which gives the pass an earlier
    // rescue to release.
    DownloadEngine::saveRescued({ "rrr" });
    m_fake.torrents = { FakeTransmission::transfer(1, "rrr", 6, 1.0) };
    addFilm("Film");
    begin();
    pass();
    LogCapture log;

    EXPECT_EQ(run(), SeedRescue::Report {});
    EXPECT_EQ(m_fake.calls("torrent-remove").size(), 1);
    EXPECT_TRUE(log.contains("Rattrapage suspendu : le port d'écoute n'est pas joignable"));
    m_fake.clearCalls();
    EXPECT_EQ(run(), SeedRescue::Report {});
    EXPECT_TRUE(m_fake.calls("torrent-remove").isEmpty());
    EXPECT_TRUE(queries.isEmpty());
    // A suspended pass leaves no report behind, not even an empty one.
    EXPECT_FALSE(rescue->lastReport());
    EXPECT_FALSE(rescue->isRunning());
}

// One pass, four files: one seeds again, one finds no release of its size, one no demand, one no
// release at all (left untried for later). The tried set survives in its file.
TEST_F(SeedRescuePass, APassCountsWhatBecameOfEachFileAndRemembersWhatItTried)
{
    const VideoFile restored = addFilm("Rendu");
    const VideoFile mismatch = addFilm("Autre taille");
    const VideoFile crowded = addFilm("Sans demande");
    const VideoFile unknown = addFilm("Introuvable");
    // The public offer has the right size but is passed over; the private one has 3 seeders and no
    // leecher, which is still demand. The next two fail on one extra byte without layout
    // permission and on 40 seeders without a leecher.
    answers["Rendu"] = { offer(Size, true), offer(Size, false, 3, 0, "magnet:?xt=urn:btih:rendu") };
    answers["Autre taille"] = { offer(Size + 1) };
    answers["Sans demande"] = { offer(Size, false, 40, 0) };
    begin();
    LogCapture log;

    const SeedRescue::Report report = run();

    // Four files examined and one in each counted outcome: the file with no release at all is part
    // of the four but has no figure of its own, hence the 3 tried in the log.
    EXPECT_EQ(report, (SeedRescue::Report { 4, 1, 1, 1 }));
    EXPECT_EQ(rescue->lastReport(), report);
    EXPECT_EQ(m_fake.calls("torrent-add").size(), 1);
    // The daemon is pointed at the library file's own folder, where the data already is.
    EXPECT_EQ(m_fake.calls("torrent-add")[0].arguments.value("download-dir"), QFileInfo(restored.path).path());
    EXPECT_EQ(m_engine->rescuedHashes().size(), 1);
    EXPECT_TRUE(log.contains("Sans demande, écarté : Sans demande"));
    EXPECT_TRUE(log.contains("Rattrapage : 1 remis en partage, 1 sans demande, 1 sans correspondance, sur 4 "
                             "examinés (3 au total)"));
    QFile saved(m_sandbox.path("support/seed-rescue.json"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QStringList paths;
    for (const QJsonValue& value : QJsonDocument::fromJson(saved.readAll()).array())
        paths.append(value.toString());
    paths.sort();
    QStringList expected { restored.path, mismatch.path, crowded.path };
    expected.sort();
    EXPECT_EQ(paths, expected);
    EXPECT_FALSE(paths.contains(unknown.path));
    EXPECT_TRUE(rescue->hasPlannedPass()); // "Introuvable" is still untried
}

// 30 files: 25 in the first pass, the other 5 in the pass it plans 900 s later, which then finds
// the whole library examined and plans nothing more.
TEST_F(SeedRescuePass, ALargeLibraryIsExaminedTwentyFiveFilesAtATime)
{
    for (int i = 0; i < 30; ++i) {
        const QString title = QStringLiteral("Film %1").arg(i);
        addFilm(title);
        // One byte too large and no layout permission: each file is settled as tried without
        // starting a transfer.
        answers[title] = { offer(Size + 1) };
    }
    begin();
    LogCapture log;

    EXPECT_EQ(run().examined, 25);
    ASSERT_TRUE(rescue->hasPlannedPass());
    // One second short of the delay the planned pass must not start; processEvents gives a timer
    // fired too early the chance to show itself.
    waits.advance(SeedRescue::NextPassDelay - 1s);
    QCoreApplication::processEvents();
    EXPECT_EQ(queries.size(), 25);
    waits.advance(1s);
    // lastReport still holds the first pass's 25 until the second one ends, so waiting for 5 waits
    // for that end.
    ASSERT_TRUE(TestWait::until([&] { return rescue->lastReport()->examined == 5; }));
    EXPECT_EQ(queries.size(), 30);
    EXPECT_FALSE(rescue->hasPlannedPass());
    EXPECT_TRUE(log.contains("Rattrapage : toute la médiathèque a été examinée"));
}

// A larger release takes the file into its own layout; a file already at the layout's place is
// never replaced: the inspected transfer goes and the library file stays.
TEST_F(SeedRescuePass, ALayoutMovesTheFileOnlyWhenItsPlaceIsFree)
{
    appSettings->setAllowSeedingLayout(true);
    const VideoFile free = addFilm("Libre");
    const VideoFile taken = addFilm("Occupe");
    // A thousand bytes over is within the margin, so both files need the release's layout.
    answers["Libre"] = { offer(Size + 1000, false, 3, 1, "magnet:?xt=urn:btih:libre") };
    answers["Occupe"] = { offer(Size + 1000, false, 3, 1, "magnet:?xt=urn:btih:occupe") };
    // A request for the files field alone gets the release's inner path, and any other gets the
    // fake's current transfers. The first is how the pass learns where the library file would have
    // to lie.
    m_fake.answer("torrent-get", [&](const QJsonObject& arguments) {
        if (arguments.value("fields") == QJsonArray { "files" })
            return QJsonObject { { "torrents",
                QJsonArray {
                    QJsonObject { { "files", QJsonArray { QJsonObject { { "name", "Release/film.mkv" } } } } } } } };
        return QJsonObject { { "torrents", m_fake.torrents } };
    });
    QDir().mkpath(QFileInfo(taken.path).path() + "/Release");
    // An empty file at the target path beside the second film is enough to make its place taken.
    QFile occupant(QFileInfo(taken.path).path() + "/Release/film.mkv");
    ASSERT_TRUE(occupant.open(QIODevice::WriteOnly));
    occupant.close();
    begin();

    EXPECT_EQ(run().restored, 1);

    const QString moved = QFileInfo(free.path).path() + "/Release/film.mkv";
    EXPECT_TRUE(QFile::exists(moved));
    EXPECT_FALSE(QFile::exists(free.path));
    EXPECT_TRUE(QFile::exists(taken.path));
    EXPECT_EQ(m_fake.calls("torrent-remove").size(), 1);
    // Reloading makes the paths below come from the database, which shows that the move was
    // recorded there and not just done on disk.
    QCoro::waitFor(store->reloadFromDatabase());
    QStringList paths;
    for (const LibraryItem& item : store->items())
        paths.append(item.files[0].path);
    EXPECT_TRUE(paths.contains(moved));
}
