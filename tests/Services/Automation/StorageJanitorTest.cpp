// The storage clean-up over a real library database, real files and the sandbox's own Trash
// ($XDG_DATA_HOME/Trash).
#include "Services/Automation/StorageJanitor.h"

#include "LibraryStoreFixture.h"
#include "LogCapture.h"
#include "Services/Library/VideoTrash.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <cstdio>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr qint64 Day = 86'400;

struct Title
{
    Media media;
    QList<VideoFile> files;
};

} // namespace

class StorageJanitorTest : public LibraryStoreFixture
{
protected:
    StorageJanitorTest()
    {
        open();
        settings->setAutoCleanupDays(30);
        ledgerPath = sandbox.path("support/downloaded-ledger.json");
        janitor = std::make_unique<StorageJanitor>(
            *store, *settings, clock, [this] { return held; }, ledgerPath);
    }

    /// A title whose files exist on disk, each `bytes` long, watched `daysAgo` days ago (never when absent).
    Title title(const QString& name, int files, std::optional<qint64> daysAgo, qint64 bytes = 1000)
    {
        Title title { addMedia(name), {} };
        title.media.libraryKey = sandbox.path(QStringLiteral("Films/%1/.keep").arg(name)).section('/', 0, -2);
        EXPECT_TRUE(database->upsert(title.media));
        for (int i = 0; i < files; ++i) {
            VideoFile file = addFile(title.media, QStringLiteral("%1.%2.mkv").arg(name).arg(i + 1));
            file.path = QDir(title.media.libraryKey).filePath(file.filename);
            file.size = bytes;
            EXPECT_TRUE(database->upsert(file));
            writeFile(file.path, bytes);
            PlaybackProgress progress { file.id, title.media.id, 10, 10, true, 1, std::nullopt };
            if (daysAgo)
                progress.lastPlayedAt = clock.now().addSecs(-*daysAgo * Day);
            addProgress(progress);
            title.files.append(file);
        }
        return title;
    }

    static void writeFile(const QString& path, qint64 bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'v'));
    }

    [[nodiscard]] QStringList trashed() const
    {
        QStringList names;
        QDirIterator it(sandbox.dataHome() + "/Trash/files", QDir::Files);
        while (it.hasNext())
            names.append(QFileInfo(it.next()).fileName());
        names.sort();
        return names;
    }

    [[nodiscard]] QStringList titlesOf(const QList<LibraryItem>& items) const { return titles(items); }

    QString ledgerPath;
    HeldFiles held;
    std::unique_ptr<StorageJanitor> janitor;
};

// Due: every file watched, one file recorded, not a favourite, last played on or before the cutoff.
TEST_F(StorageJanitorTest, OnlyWatchedOldRecordedTitlesThatAreNotFavouritesAreDue)
{
    const Title exact = title("Exact", 1, 30);
    const Title recent = title("Recent", 1, 29);
    const Title never = title("Jamais", 1, std::nullopt);
    const Title favourite = title("Favori", 1, 400);
    const Title brought = title("Apporte", 1, 400);
    const Title halfSeen = title("Moitie", 1, 400);
    (void)addFile(halfSeen.media, "Moitie.2.mkv"); // no progress: not watched
    for (const Title* t : { &exact, &recent, &never, &favourite, &halfSeen })
        janitor->remember(t->files[0].path);
    ASSERT_TRUE(database->save(UserData { favourite.media.id, true }));
    reload();
    const QDateTime now = clock.now();

    EXPECT_EQ(titlesOf(janitor->candidates(now)), QStringList { "Exact" });
    EXPECT_TRUE(janitor->candidates(now.addSecs(-1)).isEmpty()); // one second short of 30 days

    settings->setAutoCleanupDays(0);
    EXPECT_TRUE(janitor->candidates(now.addYears(1)).isEmpty());
}

// The moves wait for the Trash's own thread and never run on the interface's: while that thread is
// busy with an earlier batch, a pass returns with its file still on disk, and says what it freed
// once its turn has come.
TEST_F(StorageJanitorTest, TheMovesRunInTurnOffTheInterfaceThread)
{
    const Title film = title("Film", 1, 60);
    janitor->remember(film.files[0].path);
    reload();
    QSemaphore gate;
    QFuture<void> earlier = VideoTrash::inTurn([&gate] { gate.acquire(); });

    auto cleaning = janitor->run(clock.now());
    const bool stillThere = QFile::exists(film.files[0].path);
    gate.release();

    EXPECT_TRUE(stillThere) << "moved on the interface thread";
    EXPECT_EQ(QCoro::waitFor(std::move(cleaning)), (StorageJanitor::Outcome { 1, 1000 }));
    EXPECT_EQ(trashed(), QStringList { "Film.1.mkv" });
    EXPECT_TRUE(janitor->ledger().isEmpty());
    EXPECT_TRUE(store->banner()->text().startsWith("Ménage : 1 film vu"));
}

// Of a series only the downloaded episodes go; the title counts once and the bytes are theirs.
TEST_F(StorageJanitorTest, OnlyRecordedFilesGoToTheTrashAndTheBannerSaysSo)
{
    const Title series = title("Serie", 3, 60, 2'000'000);
    const Title other = title("Autre", 1, 60, 500'000);
    janitor->remember(series.files[0].path);
    janitor->remember(series.files[2].path);
    janitor->remember(other.files[0].path);
    reload();
    LogCapture log;

    const StorageJanitor::Outcome outcome = QCoro::waitFor(janitor->run(clock.now()));

    EXPECT_EQ(outcome, (StorageJanitor::Outcome { 2, 4'500'000 }));
    EXPECT_EQ(trashed(), (QStringList { "Autre.1.mkv", "Serie.1.mkv", "Serie.3.mkv" }));
    EXPECT_TRUE(QFile::exists(series.files[1].path));
    EXPECT_TRUE(janitor->ledger().isEmpty());
    EXPECT_EQ(store->banner()->text(),
        "Ménage : 2 films vus il y a plus de 30 jours sont partis à la corbeille — 4,5 Mo regagnés.");
    EXPECT_TRUE(log.contains("Ménage : 2 titres, 4500000 octets"));
}

// A downloaded video's subtitle files go with it and count in the bytes; an episode that stays keeps
// its own.
TEST_F(StorageJanitorTest, SubtitleFilesGoWithTheirVideoAndCountInTheBytes)
{
    const Title series = title("Serie", 2, 60, 2'000'000);
    const QDir folder(series.media.libraryKey);
    writeFile(folder.filePath("Serie.1.fr.srt"), 30'000);
    writeFile(folder.filePath("Serie.1.idx"), 20'000);
    writeFile(folder.filePath("Serie.1.sub"), 450'000);
    writeFile(folder.filePath("Serie.2.srt"), 30'000);
    janitor->remember(series.files[0].path);
    reload();

    const StorageJanitor::Outcome outcome = QCoro::waitFor(janitor->run(clock.now()));

    EXPECT_EQ(outcome, (StorageJanitor::Outcome { 1, 2'500'000 }));
    EXPECT_EQ(trashed(), (QStringList { "Serie.1.fr.srt", "Serie.1.idx", "Serie.1.mkv", "Serie.1.sub" }));
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name), (QStringList { "Serie.2.mkv", "Serie.2.srt" }));
    EXPECT_EQ(store->banner()->text(),
        "Ménage : 1 film vu il y a plus de 30 jours est parti à la corbeille — 2,5 Mo regagnés.");
}

TEST(StorageJanitorBanner, SingularAndPluralPieces)
{
    EXPECT_EQ(StorageJanitor::bannerText(1, 30, 1'500'000'000),
        "Ménage : 1 film vu il y a plus de 30 jours est parti à la corbeille — 1,5 Go regagnés.");
    EXPECT_EQ(StorageJanitor::bannerText(3, 7, 2'000'000),
        "Ménage : 3 films vus il y a plus de 7 jours sont partis à la corbeille — 2 Mo regagnés.");
}

// The ledger holds the very file: one replaced at its path, or one the engine still seeds, stays.
TEST_F(StorageJanitorTest, AReplacedFileOrOneStillSeedingIsNeverTaken)
{
    const Title replaced = title("Remplace", 1, 60);
    const Title seeding = title("Partage", 1, 60);
    janitor->remember(replaced.files[0].path);
    janitor->remember(seeding.files[0].path);
    writeFile(replaced.files[0].path + ".neuf", 1000); // same name and size, another file
    ASSERT_EQ(::rename(QFile::encodeName(replaced.files[0].path + ".neuf").constData(),
                  QFile::encodeName(replaced.files[0].path).constData()),
        0);
    held.files.insert(seeding.files[0].path);
    reload();

    EXPECT_EQ(QCoro::waitFor(janitor->run(clock.now())), (StorageJanitor::Outcome { 0, 0 }));

    EXPECT_TRUE(QFile::exists(replaced.files[0].path));
    EXPECT_TRUE(QFile::exists(seeding.files[0].path));
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_FALSE(store->banner());
}

// A download the library renamed afterwards is still the recorded file, and still cleaned.
TEST_F(StorageJanitorTest, TheLedgerFollowsAFileTheLibraryRenamed)
{
    Title film = title("Renomme", 1, 60);
    janitor->remember(film.files[0].path);
    VideoFile renamed = film.files[0];
    renamed.path = QDir(film.media.libraryKey).filePath("Renommé (2020).mkv");
    renamed.filename = "Renommé (2020).mkv";
    ASSERT_TRUE(QFile::rename(film.files[0].path, renamed.path));
    ASSERT_TRUE(database->upsert(renamed));
    reload();
    writeFile(sandbox.path("autre.mkv"), 10);
    janitor->remember(sandbox.path("autre.mkv")); // a save, with its pruning

    ASSERT_TRUE(janitor->ledger().contains(renamed.path));
    EXPECT_EQ(QCoro::waitFor(janitor->run(clock.now())).count, 1);
    EXPECT_EQ(trashed(), QStringList { "Renommé (2020).mkv" });
}

// One recording per path, the first date kept, the file written once; entries of files gone by
// other means leave at the next save; a damaged ledger starts empty.
TEST_F(StorageJanitorTest, TheLedgerFileKeepsFirstDatesAndOnlyExistingFiles)
{
    const Title a = title("A", 1, 60);
    const Title b = title("B", 1, 60);
    janitor->remember(a.files[0].path);
    const QDateTime first = janitor->ledger().value(a.files[0].path).recordedAt;
    const QDateTime written = QFileInfo(ledgerPath).lastModified();
    clock.advance(1h);
    janitor->remember(a.files[0].path);
    EXPECT_EQ(janitor->ledger().value(a.files[0].path).recordedAt, first);
    EXPECT_EQ(QFileInfo(ledgerPath).lastModified(), written);

    janitor->remember(b.files[0].path);
    QFile::remove(a.files[0].path);
    janitor->remember(sandbox.path("x.mkv")); // nothing there: not recorded, but no save either
    EXPECT_EQ(janitor->ledger().size(), 2);
    StorageJanitor again(*store, *settings, clock, {}, ledgerPath);
    EXPECT_EQ(again.ledger().size(), 2);

    writeFile(sandbox.path("c.mkv"), 10);
    janitor->remember(sandbox.path("c.mkv"));
    EXPECT_EQ(StorageJanitor(*store, *settings, clock, {}, ledgerPath).ledger().keys().size(), 2);

    QFile damaged(ledgerPath);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"/x\": \"pas une date\"");
    damaged.close();
    EXPECT_TRUE(StorageJanitor(*store, *settings, clock, {}, ledgerPath).ledger().isEmpty());
}

// A download the library holds under two names (a hard link) is one recorded file: the first name
// found goes to the Trash with its entry, and the other is no longer a recorded download.
TEST_F(StorageJanitorTest, ARecordedFileLinkedUnderTwoNamesGoesOnce)
{
    Title film = title("Lien", 1, 60);
    janitor->remember(film.files[0].path);
    VideoFile linked = addFile(film.media, "Lien.copie.mkv");
    linked.path = QDir(film.media.libraryKey).filePath(linked.filename);
    linked.size = film.files[0].size;
    ASSERT_TRUE(database->upsert(linked));
    ASSERT_EQ(::link(QFile::encodeName(film.files[0].path).constData(), QFile::encodeName(linked.path).constData()), 0);
    addProgress({ linked.id, film.media.id, 10, 10, true, 1, clock.now().addSecs(-60 * Day) });
    reload();

    EXPECT_EQ(QCoro::waitFor(janitor->run(clock.now())), (StorageJanitor::Outcome { 1, 1000 }));
    EXPECT_EQ(trashed().size(), 1);
    EXPECT_NE(QFile::exists(film.files[0].path), QFile::exists(linked.path));
    EXPECT_TRUE(janitor->ledger().isEmpty());
}
