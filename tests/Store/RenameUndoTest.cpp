// A rename, its undo from the journal, then the rescan that follows: the file keeps its record
// throughout, and the name the user gave back stays until the user asks for a renaming.
#include "DriveTask.h"
#include "LibraryStoreFilesFixture.h"
#include "LogCapture.h"
#include "Models/FrenchText.h"
#include "NamedPipe.h"
#include "Services/Library/JournalRenommage.h"

#include <QFileInfo>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

/// Large enough for the scanner to take a loose film (20 MiB and more), sparse so that it costs no disk.
constexpr qint64 ScannableSize = 25 * 1024 * 1024;

struct Placement
{
    const char* name;
    MediaKind kind;
    QString key; ///< below the kind's library folder
    QString file; ///< below the kind's library folder
    QString cleanName; ///< what the renaming calls it
};

std::ostream& operator<<(std::ostream& out, const Placement& placement)
{
    return out << placement.name;
}

class RenameUndo : public LibraryStoreFilesFixture
{
protected:
    RenameUndo()
    {
        settings->setAutoFetchMetadata(false);
        settings->setRenameAfterMatch(false);
    }

    QString folderOf(MediaKind kind) const { return kind == MediaKind::movie ? films() : series(); }

    /// An identified title whose one file, 30 s long, was played to 0:09, with every detail the metadata gives
    /// an episode, added a month ago.
    void place(const Placement& placement)
    {
        const QString folder = folderOf(placement.kind);
        title = addTitle(u"Les Visiteurs"_s, placement.kind, folder + u'/' + placement.key, 1993);
        const bool episode = placement.kind == MediaKind::series;
        original = addFileAt(title, folder + u'/' + placement.file, episode ? std::optional<qint64>(1) : std::nullopt,
            episode ? std::optional<qint64>(2) : std::nullopt, episode ? std::optional(u"Le Donjon"_s) : std::nullopt);
        QFile disk(original.path);
        ASSERT_TRUE(disk.resize(ScannableSize));
        ASSERT_TRUE(disk.open(QIODevice::ReadWrite)); // the resize dated the file now: an hour back, as placed
        ASSERT_TRUE(disk.setFileTime(clock.now().addSecs(-3600), QFileDevice::FileModificationTime));
        original.size = ScannableSize;
        original.episodeOverview = u"Godefroy et Jacquouille au château."_s;
        original.episodeStill = u"https://image.example/still.jpg"_s;
        original.episodeAirDate = u"1993-01-27"_s;
        original.episodeRating = 7.5;
        original.runtime = 107;
        ASSERT_TRUE(database->upsert(original));
        // An upsert keeps the added date it found: a month ago is written as such.
        original.addedAt = clock.now().addDays(-30);
        exec(u"UPDATE video_files SET added_at = ? WHERE id = ?;"_s,
            { SQLValue::from(original.addedAt), SQLValue::text(original.id) });
        addProgress({ .fileID = original.id, .mediaID = title.id, .position = 9, .duration = 30, .playCount = 1 });
    }

    LibraryStore& openWithJournal()
    {
        LibraryStore& library = open();
        library.setJournalRenommage(journal.get());
        return library;
    }

    /// The user's "Rendre son nom" on the only rename the journal offers.
    bool giveTheNameBack(LibraryStore& library)
    {
        const QList<JournalRenommage::Entree> offered = journal->annulables();
        EXPECT_EQ(offered.size(), 1);
        return !offered.isEmpty() && TestTasks::finish(library.giveNameBack(offered.first())).ok();
    }

    /// The file's row and title as they were placed, at the path the file now has.
    void expectTheSameRecordAt(const QString& path)
    {
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        const std::optional<VideoFile> row = database->fileAtPath(path).value();
        ASSERT_TRUE(row) << path.toStdString();
        EXPECT_EQ(row->id, original.id);
        EXPECT_EQ(row->mediaID, original.mediaID);
        EXPECT_EQ(row->filename, QFileInfo(path).fileName());
        EXPECT_EQ(row->size, original.size);
        EXPECT_EQ(row->season, original.season);
        EXPECT_EQ(row->episode, original.episode);
        EXPECT_EQ(row->episodeTitle, original.episodeTitle);
        EXPECT_EQ(row->episodeOverview, original.episodeOverview);
        EXPECT_EQ(row->episodeStill, original.episodeStill);
        EXPECT_EQ(row->episodeAirDate, original.episodeAirDate);
        EXPECT_EQ(row->episodeRating, original.episodeRating);
        EXPECT_EQ(row->runtime, original.runtime);
        EXPECT_EQ(row->addedAt, original.addedAt);
        EXPECT_EQ(storedProgress(original.id)->position, 9);
        const QList<Media> titles = database->allMedia().value();
        ASSERT_EQ(titles.size(), 1);
        EXPECT_EQ(titles.first().id, title.id);
        EXPECT_EQ(titles.first().addedAt, title.addedAt);
        EXPECT_EQ(titles.first().metadataState, MetadataState::matched);
        const LibraryItem shown = itemOf(title);
        ASSERT_EQ(shown.files.size(), 1);
        EXPECT_EQ(shown.files.first().path, path);
        EXPECT_TRUE(LibraryItem::isInProgress(shown.progressFor(original.id))); // "Reprendre", not "Lire"
    }

    QString originalPath() const { return original.path; }

    Media title;
    VideoFile original;
    std::unique_ptr<JournalRenommage> journal = openJournal();

    std::unique_ptr<JournalRenommage> openJournal()
    {
        return std::make_unique<JournalRenommage>(
            clock,
            [this] {
                return QStringList { films(), series() };
            },
            sandbox.path(u"data/renommages.json"_s));
    }
};

class RenameThenUndo : public RenameUndo, public ::testing::WithParamInterface<Placement>
{
};

// Its French subtitle file goes and comes back with it, and is never offered apart.
TEST_P(RenameThenUndo, keepsTheRecordItsProgressItsDetailsAndItsAddedDate)
{
    const Placement& placement = GetParam();
    place(placement);
    const auto subtitleOf = [](const QString& video) { return video.left(video.lastIndexOf(u'.')) + u".fr.srt"_s; };
    placeFile(subtitleOf(originalPath()));
    LibraryStore& library = openWithJournal();
    const QString cleanPath = QFileInfo(originalPath()).path() + u'/' + placement.cleanName;

    ASSERT_EQ(QCoro::waitFor(library.renameMatchedFiles(std::nullopt, LibraryStore::RenameReason::manual)), 1);
    run(library.scan(LibraryStore::ScanReason::manual));
    expectTheSameRecordAt(cleanPath);
    EXPECT_TRUE(QFile::exists(subtitleOf(cleanPath)));
    EXPECT_FALSE(QFile::exists(subtitleOf(originalPath())));

    ASSERT_TRUE(giveTheNameBack(library));
    ASSERT_TRUE(library.banner());
    EXPECT_EQ(library.banner()->text(),
        u"Nom rendu : "_s + FrenchText::quoted(placement.cleanName) + u" redevient "_s
            + FrenchText::quoted(QFileInfo(originalPath()).fileName()) + u", avec son sous‑titre."_s);
    expectTheSameRecordAt(originalPath());
    EXPECT_FALSE(QFile::exists(cleanPath));
    EXPECT_TRUE(QFile::exists(subtitleOf(originalPath())));
    EXPECT_FALSE(QFile::exists(subtitleOf(cleanPath)));
    EXPECT_EQ(database->allMedia().value().first().libraryKey, title.libraryKey);

    // The rescan that follows an undo finds the file where its record is.
    run(library.scan(LibraryStore::ScanReason::manual));
    expectTheSameRecordAt(originalPath());
    EXPECT_EQ(database->allMedia().value().first().libraryKey, title.libraryKey);
    EXPECT_TRUE(journal->annulables().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Titles, RenameThenUndo,
    ::testing::Values(Placement { "looseFilm", MediaKind::movie, u"Les.Visiteurs.1993.FRENCH.DVDRip.avi"_s,
                          u"Les.Visiteurs.1993.FRENCH.DVDRip.avi"_s, u"Les Visiteurs (1993).avi"_s },
        Placement { "filmInItsFolder", MediaKind::movie, u"Les Visiteurs"_s,
            u"Les Visiteurs/les.visiteurs.1993.720p.mkv"_s, u"Les Visiteurs (1993).mkv"_s },
        Placement { "episode", MediaKind::series, u"Les Visiteurs"_s, u"Les Visiteurs/les.visiteurs.s01e02.mkv"_s,
            u"Les Visiteurs - S1 - E2 - Le Donjon.mkv"_s }),
    [](const ::testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

const Placement LooseFilm { "looseFilm", MediaKind::movie, u"les.visiteurs.1993.avi"_s, u"les.visiteurs.1993.avi"_s,
    u"Les Visiteurs (1993).avi"_s };

// With renaming after a scan on, the rescan that follows an undo must not rename the file again,
// nor the scans after a restart; a renaming the user asks for does.
TEST_F(RenameUndo, aNameGivenBackSurvivesTheScansAfterItUntilTheUserRenames)
{
    settings->setRenameAfterMatch(true);
    place(LooseFilm);
    const QString cleanPath = films() + u'/' + LooseFilm.cleanName;
    {
        LibraryStore& library = openWithJournal();
        run(library.scan(LibraryStore::ScanReason::manual));
        ASSERT_TRUE(QFile::exists(cleanPath)); // renamed after the scan

        ASSERT_TRUE(giveTheNameBack(library));
        run(library.scan(LibraryStore::ScanReason::manual));
        expectTheSameRecordAt(originalPath());
        EXPECT_TRUE(database->fileAtPath(originalPath()).value()->nameKept);
        EXPECT_TRUE(journal->entrees().isEmpty());
    }

    store.reset();
    journal = openJournal();
    LibraryStore& relaunched = openWithJournal();
    run(relaunched.scan(LibraryStore::ScanReason::launch));
    expectTheSameRecordAt(originalPath());
    EXPECT_TRUE(journal->annulables().isEmpty());

    EXPECT_EQ(QCoro::waitFor(relaunched.renameMatchedFiles(std::nullopt, LibraryStore::RenameReason::manual)), 1);
    expectTheSameRecordAt(cleanPath);
    EXPECT_FALSE(database->fileAtPath(cleanPath).value()->nameKept);
    EXPECT_EQ(journal->annulables().size(), 1);
}

// A pipe put in a renamed subtitle's place does not follow the undo: the video goes back with its
// other subtitle, and « Rendre son nom » names the one left rather than telling the whole undo done.
TEST_F(RenameUndo, aSubtitleLeftByTheUndoIsNamed)
{
    place(LooseFilm);
    placeFile(films() + u"/les.visiteurs.1993.fr.srt"_s);
    placeFile(films() + u"/les.visiteurs.1993.en.srt"_s);
    LibraryStore& library = openWithJournal();
    ASSERT_EQ(QCoro::waitFor(library.renameMatchedFiles(std::nullopt, LibraryStore::RenameReason::manual)), 1);
    const QString cleanFrench = films() + u"/Les Visiteurs (1993).fr.srt"_s;
    ASSERT_TRUE(QFile::remove(cleanFrench));
    const NamedPipe pipe(cleanFrench);
    ASSERT_TRUE(pipe.made());

    ASSERT_TRUE(giveTheNameBack(library));

    ASSERT_TRUE(library.banner());
    EXPECT_EQ(library.banner()->kind(), BannerMessage::Kind::warning);
    EXPECT_EQ(library.banner()->text(),
        u"Nom rendu : "_s + FrenchText::quoted(LooseFilm.cleanName) + u" redevient "_s
            + FrenchText::quoted(LooseFilm.file) + u", avec son sous‑titre ; sous‑titre laissé : "_s
            + FrenchText::quoted(u"Les Visiteurs (1993).fr.srt"_s) + u" (n'est plus un fichier ordinaire)."_s);
    expectTheSameRecordAt(originalPath());
    EXPECT_TRUE(QFile::exists(films() + u"/les.visiteurs.1993.en.srt"_s));
    EXPECT_TRUE(QFileInfo::exists(cleanFrench));
}

// Two files that would take one name: the first takes it, the other keeps its own name and its
// record, and only the move made is journaled.
TEST_F(RenameUndo, twoFilesWantingOneNameLeaveTheSecondAsItIs)
{
    const QString folder = series() + u"/Lost"_s;
    title = addTitle(u"Lost"_s, MediaKind::series, folder, 2004);
    const VideoFile first = addFileAt(title, folder + u"/lost.s01e02.720p.mkv"_s, 1, 2);
    const VideoFile second = addFileAt(title, folder + u"/lost.s01e02.1080p.mkv"_s, 1, 2);
    LibraryStore& library = openWithJournal();

    EXPECT_EQ(QCoro::waitFor(library.renameMatchedFiles(std::nullopt, LibraryStore::RenameReason::manual)), 1);

    const QString cleanPath = folder + u"/Lost - S1 - E2.mkv"_s;
    EXPECT_EQ(database->file(first.id).value()->path, cleanPath);
    EXPECT_EQ(database->file(second.id).value()->path, second.path);
    EXPECT_TRUE(QFile::exists(cleanPath));
    EXPECT_TRUE(QFile::exists(second.path));
    ASSERT_EQ(journal->entrees().size(), 1);
    EXPECT_EQ(journal->entrees().first().avant, first.path);
    EXPECT_TRUE(journal->enCours().isEmpty());
}

/// Makes a file one the system refuses to move (the immutable flag of Linux file systems) while it lives.
class Immovable
{
public:
    explicit Immovable(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        int flags = 0;
        if (m_fd < 0 || ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) != 0)
            return;
        flags |= FS_IMMUTABLE_FL;
        m_set = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ~Immovable() { release(); }
    Immovable(const Immovable&) = delete;
    Immovable& operator=(const Immovable&) = delete;

    [[nodiscard]] bool isSet() const { return m_set; }
    void release()
    {
        int flags = 0;
        if (m_set && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            (void)::ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
        }
        m_set = false;
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
    }

private:
    int m_fd = -1;
    bool m_set = false;
};

struct Obstacle
{
    const char* name;
    bool refused; ///< the system refuses the subtitle's move; else its former name is taken
    QString refusal;
};

std::ostream& operator<<(std::ostream& out, const Obstacle& obstacle)
{
    return out << obstacle.name;
}

class SubtitleCannotGoBack : public RenameUndo, public ::testing::WithParamInterface<Obstacle>
{
};

// A subtitle that cannot go back keeps its video under the new name too: the refusal names it, in
// the log as well, nothing is told as done, and once the way is clear the two go back together.
TEST_P(SubtitleCannotGoBack, isNamedAndKeepsItsVideo)
{
    const Obstacle& obstacle = GetParam();
    place(LooseFilm);
    const QString subtitle = films() + u"/les.visiteurs.1993.fr.srt"_s;
    const QString cleanPath = films() + u'/' + LooseFilm.cleanName;
    const QString cleanSubtitle = films() + u"/Les Visiteurs (1993).fr.srt"_s;
    placeFile(subtitle);
    LibraryStore& library = openWithJournal();
    ASSERT_EQ(QCoro::waitFor(library.renameMatchedFiles(std::nullopt, LibraryStore::RenameReason::manual)), 1);
    ASSERT_TRUE(QFile::exists(cleanSubtitle));
    std::optional<Immovable> immovable;
    if (obstacle.refused) {
        immovable.emplace(cleanSubtitle);
        if (!immovable->isSet())
            GTEST_SKIP() << "this file system or user cannot make a file immovable";
    } else {
        placeFile(subtitle);
    }
    library.clearBanner();

    LogCapture log;
    const QList<JournalRenommage::Entree> offered = journal->annulables();
    ASSERT_EQ(offered.size(), 1);
    const Result<Done, QString> undone = TestTasks::finish(library.giveNameBack(offered.first()));

    ASSERT_FALSE(undone);
    EXPECT_TRUE(undone.error().startsWith(obstacle.refusal)) << undone.error().toStdString();
    EXPECT_TRUE(log.contains(QFileInfo(obstacle.refused ? cleanSubtitle : subtitle).fileName())) << log.text();
    EXPECT_FALSE(library.banner()) << "said on the entry, never as done";
    expectTheSameRecordAt(cleanPath);
    EXPECT_TRUE(QFile::exists(cleanSubtitle));

    if (immovable)
        immovable->release();
    else
        ASSERT_TRUE(QFile::remove(subtitle));
    ASSERT_TRUE(giveTheNameBack(library));
    expectTheSameRecordAt(originalPath());
    EXPECT_TRUE(QFile::exists(subtitle));
    EXPECT_FALSE(QFile::exists(cleanSubtitle));
}

INSTANTIATE_TEST_SUITE_P(Obstacles, SubtitleCannotGoBack,
    ::testing::Values(Obstacle { "formerNameTaken", false,
                          u"le nom « les.visiteurs.1993.fr.srt », que doit reprendre son sous‑titre, est déjà pris "
                          u"dans son dossier"_s },
        Obstacle {
            "moveRefused", true, u"son sous‑titre « Les Visiteurs (1993).fr.srt » n'a pas pu reprendre son nom"_s }),
    [](const ::testing::TestParamInfo<Obstacle>& info) { return std::string(info.param.name); });

} // namespace
