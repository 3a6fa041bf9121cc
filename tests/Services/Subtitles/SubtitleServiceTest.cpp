/*
 * Runs the subtitle service from end to end against the fake server. A fetch looks in the store,
 * then at the settings and the day's quota, searches, picks a candidate, downloads, charges the
 * quota, stores the file and notes the result in the ledger; the tests stop it at each of these
 * steps and check what was left behind. A second group covers files the user picks by hand, which
 * share the store and ledger but leave the quota alone.
 */
#include "GeneratedFiles.h"
#include "LogCapture.h"
#include "Services/Subtitles/MovieHash.h"
#include "Services/Subtitles/SubtitleText.h"
#include "SubtitleServiceFixture.h"

#include <QSignalSpy>
#include <sys/stat.h>

using namespace std::chrono_literals;

// GoogleTest finds this by argument-dependent lookup, which does not search the unnamed namespace
// below, so it has to stay outside it.
void PrintTo(const SubtitleImport& imported, std::ostream* out)
{
    *out << (imported.stored ? "kept: " + imported.stored->toStdString()
                             : "refused: " + imported.refusal.toStdString());
}

namespace {

using State = SubtitleLedger::State;

/// As the server reads it (decoded).
const QString ByTitle = QStringLiteral("query-le départ 1999/sublanguageid-fre");

TEST_F(SubtitleServiceTest, LanguageIsThePreferredOneAsTypedElseTheMetadataOne)
{
    // The metadata language is cut at its region, "en-US" giving "en". The preferred one is only
    // trimmed and keeps its region.
    EXPECT_EQ(m_service.language(), "fr");
    m_settings.setMetadataLanguage("en-US");
    EXPECT_EQ(m_service.language(), "en");
    m_settings.setPreferredSubtitleLanguage("\t pt-BR ");
    EXPECT_EQ(m_service.language(), "pt-BR");
}

TEST_F(SubtitleServiceTest, AStoredSubtitleIsReturnedWhateverTheSettings)
{
    // The stored file is looked for before anything else, so neither the switched-off setting nor
    // the network comes into play, and no ledger entry is made.
    const LibraryItem item = film("F42");
    writeFile(storePath("F42.fr.srt"), SubtitleFixtures::srt(3));
    m_settings.setAutoSubtitles(false);

    EXPECT_EQ(fetch(item), storePath("F42.fr.srt"));
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_FALSE(QFile::exists(storePath("quota.json"))) << "the quota is not asked";
    EXPECT_TRUE(m_service.ledger().entries().isEmpty());
}

TEST_F(SubtitleServiceTest, WithAutomaticSubtitlesOffOnlyTheUserSearches)
{
    const LibraryItem item = film("F42");
    m_settings.setAutoSubtitles(false);

    EXPECT_EQ(fetch(item), std::nullopt);
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_FALSE(QFile::exists(storePath("quota.json")));

    // Nothing is on offer, so both calls return nullopt. Only the search received by the server
    // tells the manual call from the automatic one.
    EXPECT_EQ(fetch(item, true), std::nullopt);
    EXPECT_EQ(searchPaths(), QStringList { ByTitle });
}

TEST_F(SubtitleServiceTest, FetchesChoosesDownloadsAndStores)
{
    const LibraryItem item = film("F42");
    offer(ByTitle, { result("7001") });
    // The download is served gzipped and must be unpacked before it is stored, as the comparison
    // with the plain bytes shows.
    m_downloads.insert("/dl/7001", FakeResponse::text(GeneratedFiles::gzip(SubtitleFixtures::srt(4))));
    QSignalSpy working(&m_service, &SubtitleService::isWorkingChanged);
    LogCapture log;

    const auto stored = fetch(item);

    ASSERT_EQ(stored, storePath("F42.fr.srt"));
    QFile file(*stored);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), SubtitleFixtures::srt(4));
    EXPECT_EQ(m_service.ledger().entry("F42"), (SubtitleLedger::Entry { State::fetched, m_clock.now() }));
    EXPECT_EQ(m_service.fetchedCount(), 1);
    EXPECT_EQ(m_service.budget().spent, 1);
    // The limit is 60 a day and one has been spent.
    EXPECT_EQ(m_service.budgetSummary(), "59 téléchargements encore possibles aujourd'hui.");
    // One signal when work starts and one when it ends.
    EXPECT_EQ(working.count(), 2);
    EXPECT_FALSE(m_service.isWorking());
    EXPECT_TRUE(log.contains("Sous‑titres rapportés pour F42.mkv : 7001.srt"));
}

TEST_F(SubtitleServiceTest, SearchesByHashThenByImdbIdOrTitle)
{
    // Large enough for a movie hash, so this film is first searched by hash and size. The films of
    // 1000 bytes elsewhere go straight to the identifier or title.
    LibraryItem withImdb = film("F1", 200000);
    withImdb.media.imdbID = "tt0133093";
    const auto hash = MovieHash::compute(withImdb.files.first().path);
    ASSERT_TRUE(hash);
    fetch(withImdb);

    LibraryItem series = film("F2");
    series.media.kind = MediaKind::series;
    // The original title takes the place of the title and is trimmed and lowercased.
    series.media.originalTitle = "  Dark\n";
    series.files.first().season = 2;
    series.files.first().episode = 5;
    fetch(series);

    // Within each path the criteria stand in alphabetical order. The identifier loses its "tt" but
    // keeps its leading zero, and a film that has one is not searched by title as well. The empty
    // answer to the hash search is what lets the second search happen.
    EXPECT_EQ(searchPaths(),
        QStringList({ QStringLiteral("moviebytesize-200000/moviehash-%1/sublanguageid-fre").arg(hash->hash),
            "imdbid-0133093/sublanguageid-fre", "episode-5/query-dark/season-2/sublanguageid-fre" }));
}

TEST_F(SubtitleServiceTest, NothingSuitableIsRecordedNotFound)
{
    const LibraryItem item = film("F42");
    // The only result is flagged bad, so the search succeeds but leaves no candidate. That is
    // notFound, and with no download tried nothing is spent.
    m_searches[ByTitle]
        = FakeResponse::json(R"([{"IDSubtitleFile":"1","SubBad":"1","SubDownloadLink":"https://x/1"}])");
    LogCapture log;

    EXPECT_EQ(fetch(item), std::nullopt);
    EXPECT_EQ(m_service.ledger().entry("F42"), (SubtitleLedger::Entry { State::notFound, m_clock.now() }));
    EXPECT_TRUE(log.contains("Aucun sous‑titre convenable pour F42.mkv"));
    EXPECT_EQ(m_service.budget().spent, 0);
}

TEST_F(SubtitleServiceTest, SearchRetriedAfterRateLimitingAndGivenUpAfterTwoServerErrors)
{
    const LibraryItem item = film("F42");
    QJsonArray results { result("7001") };
    // The first request gets the 429 and the second, sent after a wait on the test clock, gets the
    // results.
    m_server.routeSequence("GET", "/search/" + ByTitle,
        { FakeResponse::text("trop vite", 429), FakeResponse::json(QJsonDocument(results).toJson()) });
    m_downloads.insert("/dl/7001", FakeResponse::text(SubtitleFixtures::srt(3)));
    EXPECT_TRUE(fetch(item));

    // A search the service never answered says nothing of the file: it is tried again later.
    const LibraryItem other = film("F43");
    m_server.routeSequence("GET", "/search/" + ByTitle, { FakeResponse::text("", 500), FakeResponse::text("", 502) });
    const SubtitleFetch failed = outcome(other);
    EXPECT_EQ(failed.outcome, SubtitleFetch::Outcome::failed);
    // The reason names the last error received, not the first.
    EXPECT_EQ(failed.reason, "Le service a répondu avec l'erreur 502.");
    EXPECT_FALSE(m_service.ledger().entry("F43").has_value());
    // Both films share a title and year and so a search path: two requests for F42 and two for
    // F43.
    EXPECT_EQ(m_server.requestCount("/search/" + ByTitle), 4);
}

TEST_F(SubtitleServiceTest, AnUnusableDownloadCostsNothingButIsRecorded)
{
    const LibraryItem item = film("F42");
    offer(ByTitle, { result("7001") });
    // A web page served where a subtitle was expected. It is refused by its content, before the
    // quota is charged, and the file is recorded so that it counts as already searched.
    m_downloads.insert("/dl/7001", FakeResponse::text("<!doctype html><html><body>Erreur</body></html>"));

    EXPECT_EQ(fetch(item), std::nullopt);
    EXPECT_EQ(m_service.ledger().entry("F42")->state, State::notFound);
    EXPECT_EQ(m_service.budget().spent, 0);
    EXPECT_EQ(m_service.fetchedCount(), 0);
}

TEST_F(SubtitleServiceTest, ARefusalBlocksTheDayAndStopsTheSweep)
{
    const LibraryItem item = film("F42");
    offer(ByTitle, { result("7001") });
    // The refusal arrives as the body of an ordinary answer and inside gzip, so it can only be
    // recognised once unpacked.
    m_downloads.insert("/dl/7001", FakeResponse::text(GeneratedFiles::gzip("Quota exceeded. Try tomorrow.")));
    // Schedules a sweep far enough ahead that it is still waiting when the refusal comes in and
    // cancels it.
    m_service.startSweep({}, 90s);
    ASSERT_TRUE(m_service.isSweepScheduled());

    EXPECT_EQ(fetch(item), std::nullopt);

    EXPECT_TRUE(m_service.budget().blocked);
    EXPECT_EQ(m_service.budgetSummary(),
        "La base a atteint sa limite du jour. Vimbo reprendra demain — insister ferait bloquer votre connexion.");
    EXPECT_FALSE(m_service.isSweepScheduled());
    EXPECT_TRUE(m_service.ledger().entries().isEmpty()) << "tried again on a later day";

    // Taken after the refused fetch, so the comparison below isolates the second one. That one is
    // manual, which shows the user's own request does not get past the block.
    const int sent = int(m_server.requests().size());
    LogCapture log;
    EXPECT_EQ(fetch(film("F43"), true), std::nullopt);
    EXPECT_EQ(m_server.requests().size(), sent) << "not even a search until tomorrow";
    EXPECT_TRUE(log.contains("Recherche différée : limite de téléchargement du jour atteinte."));
}

TEST_F(SubtitleServiceTest, TheDailyLimitHoldsBackSearches)
{
    // The day is the test clock's current date, so the 60 already spent counts against today.
    writeFile(storePath("quota.json"), R"({"day":"2026-12-13","spent":60,"blocked":false})");
    // The fixture's own service was built before this file was written, so a new one is made to
    // start from it.
    SubtitleService service(m_settings, m_http, m_player, m_clock, options());

    const LibraryItem item = film("F42");
    EXPECT_EQ(TestTasks::drive(service.fetch(item, item.files.first(), true), m_clock).outcome,
        SubtitleFetch::Outcome::limitReached);
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_EQ(service.budgetSummary(), "0 téléchargement encore possible aujourd'hui.");

    // The same service sees the new date by itself: the count restarts, and the download that
    // follows makes it 1.
    m_clock.advance(12h); // past midnight
    offer(ByTitle, { result("7001") });
    m_downloads.insert("/dl/7001", FakeResponse::text(SubtitleFixtures::srt(3)));
    EXPECT_TRUE(TestTasks::drive(service.fetch(item, item.files.first(), true), m_clock).stored());
    EXPECT_EQ(service.budget(), (SubtitleBudget { "2026-12-14", 1, false }));
}

TEST_F(SubtitleServiceTest, ASecondFetchOfTheSameFileIsTurnedAway)
{
    const LibraryItem item = film("F42");
    QJsonArray results { result("7001") };
    FakeResponse slow = FakeResponse::json(QJsonDocument(results).toJson());
    // Keeps the first fetch waiting on its search while the second is tried.
    slow.delay = 300ms;
    m_searches.insert(ByTitle, slow);
    m_downloads.insert("/dl/7001", FakeResponse::text(SubtitleFixtures::srt(3)));

    auto first = m_service.fetch(item, item.files.first(), false); // runs until its first wait
    EXPECT_TRUE(m_service.isWorking());
    // The refusal must not clear the working flag, which still belongs to the first fetch.
    EXPECT_EQ(fetch(item, true), std::nullopt) << "at once, without waiting";
    EXPECT_TRUE(m_service.isWorking());

    // The task is handed over to be driven to its end; only then does the flag fall.
    EXPECT_TRUE(TestTasks::drive(std::move(first), m_clock).stored());
    EXPECT_FALSE(m_service.isWorking());
}

TEST_F(SubtitleServiceTest, AManualSearchForgetsAnEarlierNotFound)
{
    // Puts an old notFound in the ledger, with a date unlike the clock's so that a rewritten entry
    // can be told from this one. The service below is built afterwards in order to load it.
    writeFile(storePath("etat.json"), R"({"rule":3,"entries":{"F42":{"state":"notFound","date":8000000}}})");
    SubtitleService service(m_settings, m_http, m_player, m_clock, options());
    ASSERT_EQ(service.ledger().entry("F42")->state, State::notFound);
    const LibraryItem item = film("F42");

    EXPECT_EQ(TestTasks::drive(service.fetch(item, item.files.first(), true), m_clock).outcome,
        SubtitleFetch::Outcome::notFound);

    EXPECT_EQ(searchPaths(), QStringList { ByTitle }) << "the ledger is not read by a fetch";
    EXPECT_EQ(service.ledger().entry("F42"), (SubtitleLedger::Entry { State::notFound, m_clock.now() }));
}

TEST_F(SubtitleServiceTest, AStoreFailureKeepsTheChargeAndLeavesTheLedger)
{
    const LibraryItem item = film("F42");
    offer(ByTitle, { result("7001") });
    m_downloads.insert("/dl/7001", FakeResponse::text(SubtitleFixtures::srt(3)));
    // The download is usable, so it is charged, and only the write fails. The spent download stays
    // counted because the server did deliver it, while the empty ledger leaves the film open to
    // another try.
    QDir().mkpath(storePath("F42.fr.srt")); // a folder where the file goes

    EXPECT_EQ(fetch(item), std::nullopt);
    EXPECT_EQ(m_service.budget().spent, 1);
    EXPECT_TRUE(m_service.ledger().entries().isEmpty());
    EXPECT_EQ(m_service.fetchedCount(), 0);
}

// Adds helpers for importing a file the user has picked. The picked files live in a folder of
// their own, apart from the store, so what the store holds afterwards comes from the import.
class SubtitleImportTest : public SubtitleServiceTest
{
protected:
    // Keeps only the stored path. Tests that check the message shown to the user call adoptPath,
    // which returns the refusal too.
    std::optional<QString> adopt(const QString& name, const QByteArray& bytes, const QString& fileID = "F42")
    {
        const QString path = m_sandbox.path("Choisis/" + name);
        writeFile(path, bytes);
        return adoptPath(path, fileID).stored;
    }

    // The video needs no file on disk: its id names the stored subtitle and its filename appears
    // in the log.
    SubtitleImport adoptPath(const QString& path, const QString& fileID = "F42")
    {
        VideoFile file;
        file.id = fileID;
        file.filename = fileID + ".mkv";
        return TestTasks::drive(m_service.adopt(path, file), m_clock);
    }

    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Three ordinary cues and a fourth holding only a web address, which cleaning is expected to
    // drop.
    const QByteArray m_withAdvert = SubtitleFixtures::srt(3) + "4\n00:01:00,000 --> 00:01:02,000\nwww.pub.com\n\n";
};

TEST_F(SubtitleImportTest, AnSrtIsCleanedAndRecorded)
{
    LogCapture log;
    const auto stored = adopt("mon fichier.SRT", m_withAdvert);
    ASSERT_EQ(stored, storePath("F42.fr.srt"));
    // Four cues went in and three remain, the advert being gone.
    EXPECT_EQ(SubtitleText::cues(QString::fromUtf8(contentOf(*stored)))->size(), 3);
    EXPECT_EQ(m_service.ledger().entry("F42")->state, State::fetched);
    EXPECT_TRUE(log.contains("Sous‑titres importés pour F42.mkv"));
    // An import is recorded as fetched, yet it is not counted as a download and never touches the
    // quota.
    EXPECT_EQ(m_service.fetchedCount(), 0);
    EXPECT_FALSE(QFile::exists(storePath("quota.json")));
}

TEST_F(SubtitleImportTest, AnotherFormatReplacesTheStoredOneAndKeepsItsText)
{
    ASSERT_TRUE(adopt("a.srt", m_withAdvert));
    // Holds the same advert as the srt sample. It must survive here, as this format is stored byte
    // for byte.
    const QByteArray ass = "[Events]\nDialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,www.pub.com\n";
    const auto stored = adopt("b.ass", ass);
    ASSERT_EQ(stored, storePath("F42.fr.ass"));
    EXPECT_EQ(contentOf(*stored), ass);
    // One file and language keep a single format, so the earlier srt has to be gone.
    EXPECT_EQ(QDir(SubtitleStore::directory()).entryList({ "F42.*" }, QDir::Files), QStringList { "F42.fr.ass" });
    EXPECT_EQ(adopt("c.idx", m_withAdvert), storePath("F42.fr.srt")) << "an unknown extension is kept as srt";
}

TEST_F(SubtitleImportTest, AFailedWriteKeepsTheEarlierSubtitle)
{
    ASSERT_TRUE(adopt("a.srt", m_withAdvert));
    // A folder at the destination makes the write fail. The srt can only survive if other formats
    // are removed after the new file is in place, not before.
    QDir().mkpath(storePath("F42.fr.vtt"));
    EXPECT_EQ(adopt("b.vtt", "WEBVTT\n\n00:00.000 --> 00:01.000\nSalut\n"), std::nullopt);
    EXPECT_TRUE(QFile::exists(storePath("F42.fr.srt")));
}

TEST_F(SubtitleImportTest, UnreadableOrOversizedFilesAreRefused)
{
    LogCapture log;
    VideoFile file;
    file.id = "F42";
    EXPECT_EQ(TestTasks::drive(m_service.adopt(m_sandbox.path("absent.srt"), file), m_clock).stored, std::nullopt);
    EXPECT_TRUE(log.contains("Sous‑titres illisibles : absent.srt"));
    EXPECT_EQ(adopt("vide.srt", QByteArray()), std::nullopt);
    const QString huge = m_sandbox.path("Choisis/enorme.srt");
    QFile big(huge);
    // One byte over the cap. Resizing gives the length without writing the content.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(SubtitleService::MaximumImportBytes + 1));
    big.close();
    EXPECT_EQ(TestTasks::drive(m_service.adopt(huge, file), m_clock).stored, std::nullopt);
    // Each repeat is a minimal cue, so this goes one past the cue limit while using few bytes for
    // each.
    const QByteArray flood = QByteArray("-->\nx\n\n").repeated(SubtitleText::MaximumCues + 1);
    EXPECT_EQ(adopt("flot.srt", flood), std::nullopt);
    EXPECT_TRUE(log.contains("Sous‑titres illisibles : flot.srt"));
    EXPECT_EQ(adopt("a.srt", m_withAdvert, "../F42"), std::nullopt) << "an id that would leave the folder";
    // None of the refused files got as far as saving, which would have created the folder.
    EXPECT_FALSE(QDir(SubtitleStore::directory()).exists());
}

TEST_F(SubtitleImportTest, OnlyARegularFileIsReadAndNeverPastTheCap)
{
    // A named pipe with no writer: read as a file, it held the import for good.
    const QString pipe = m_sandbox.path("Choisis/tube.srt");
    // mkfifo does not create missing parent folders.
    QDir().mkpath(QFileInfo(pipe).path());
    // The system call takes the path in the file system's own encoding, hence encodeName. Failing
    // here ends the test before a missing pipe could pass for a refused one.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString notAFile = QStringLiteral(" n'est pas un fichier ordinaire : il ne peut pas servir de sous‑titres.");
    const struct
    {
        QString path;
        QString told;
    } cases[] = {
        { pipe, "« tube.srt »" + notAFile },
        // A device without end, read whole until memory ran out.
        { "/dev/zero", "« zero »" + notAFile },
        { m_sandbox.path("Choisis/absent.srt"), "« absent.srt » n'a pas pu être lu comme des sous‑titres." },
    };
    for (const auto& c : cases) {
        // A new capture for each case, so a message from the previous one cannot satisfy the
        // check.
        LogCapture log;

        const SubtitleImport imported = adoptPath(c.path);

        // Pipe and device get the message about ordinary files, while a missing file gets the one
        // about reading, so the kinds of failure stay distinct for the user.
        EXPECT_EQ(imported, SubtitleImport::refused(c.told)) << c.path.toStdString();
        EXPECT_TRUE(log.contains("Sous‑titres illisibles : " + QFileInfo(c.path).fileName()));
    }
    EXPECT_FALSE(QDir(SubtitleStore::directory()).exists());
    EXPECT_TRUE(m_service.ledger().entries().isEmpty());
}

TEST_F(SubtitleImportTest, TheCapCountsTheBytesReadNotTheSizeMeasured)
{
    // The kernel's file says it is empty and holds more than the cap, as a file that grows once its
    // size has been looked at.
    SubtitleService::Options small = options();
    // Small enough for the status text to exceed it.
    small.maximumImportBytes = 64;
    SubtitleService service(m_settings, m_http, m_player, m_clock, small);
    VideoFile file;
    file.id = "F42";
    const QString status = QStringLiteral("/proc/self/status");
    // Makes sure the premise holds: a check on the measured size alone would let this file
    // through.
    ASSERT_EQ(QFileInfo(status).size(), 0);

    const SubtitleImport imported = TestTasks::drive(service.adopt(status, file), m_clock);

    // Refused as too large, not as empty, so the limit was applied to the bytes as they were read.
    EXPECT_EQ(imported, SubtitleImport::refused("« status » est bien trop volumineux pour des sous‑titres."));
    EXPECT_FALSE(QDir(SubtitleStore::directory()).exists());
}

} // namespace
