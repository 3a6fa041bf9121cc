#include "LibraryStoreFilesFixture.h"
#include "NamedPipe.h"
#include "Services/Library/VideoTrash.h"

#include <QCoroTask>
#include <QDir>
#include <QProcess>
#include <QSemaphore>
#include <unistd.h>

namespace {

class LibraryStoreDeletionTest : public LibraryStoreFilesFixture
{
protected:
    QStringList trashed() const
    {
        return QDir(sandbox.dataHome() + u"/Trash/files"_s)
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
};

// A video's subtitle files go with it; a subtitle file of no video keeps the show's folder.
TEST_F(LibraryStoreDeletionTest, filesGoToTheUsersTrashWithTheirSubtitlesAndAFolderWithAnotherStays)
{
    const QString folder = series() + u"/Lost"_s;
    const Media show = addTitle(u"Lost"_s, MediaKind::series, folder);
    addFileAt(show, folder + u"/e1.mkv"_s, 1, 1);
    addFileAt(show, folder + u"/e2.mkv"_s, 1, 2);
    placeFile(folder + u"/e1.fr.srt"_s);
    placeFile(folder + u"/Lost.srt"_s);
    LibraryStore& library = open();

    EXPECT_TRUE(QCoro::waitFor(library.deleteFromDisk(itemOf(show))));

    EXPECT_EQ(trashed(), (QStringList { u"e1.fr.srt"_s, u"e1.mkv"_s, u"e2.mkv"_s }));
    EXPECT_TRUE(QFileInfo::exists(folder + u"/Lost.srt"_s));
    EXPECT_TRUE(library.items().isEmpty());
    EXPECT_FALSE(storedMedia(show.id));
    EXPECT_EQ(library.banner()->kind(), BannerMessage::Kind::success);
    EXPECT_EQ(library.banner()->text(), u"« Lost » mis à la corbeille."_s);
}

// The moves wait for the Trash's own thread and never run on the interface's: while that thread is
// busy with an earlier batch, a title's deletion and a sheet's files return with their files still
// on disk, and say as before what became of them once their turn has come. Two copies that share a
// subtitle file, deleted before either has moved, take it with the second, as one after the other.
TEST_F(LibraryStoreDeletionTest, theMovesRunInTurnOffTheInterfaceThread)
{
    const QString folder = films() + u"/Ran"_s;
    const Media first = addTitle(u"Ran"_s, MediaKind::movie, folder + u"/Ran.avi"_s);
    addFileAt(first, folder + u"/Ran.avi"_s);
    const Media second = addTitle(u"Ran, la copie"_s, MediaKind::movie, folder + u"/Ran.mkv"_s);
    addFileAt(second, folder + u"/Ran.mkv"_s);
    placeFile(folder + u"/Ran.srt"_s);
    const QString loose = folder + u"/Kagemusha.mkv"_s;
    placeFile(loose);
    placeFile(folder + u"/Kagemusha.fr.srt"_s);
    LibraryStore& library = open();
    QStringList banners;
    QObject::connect(&library, &LibraryStore::bannerChanged, [&] { banners.append(library.banner()->text()); });
    QSemaphore gate;
    QFuture<void> earlier = VideoTrash::inTurn([&gate] { gate.acquire(); });

    auto deletingFirst = library.deleteFromDisk(itemOf(first));
    auto deletingSecond = library.deleteFromDisk(itemOf(second));
    auto trashing = library.trashFiles({ loose });
    const QStringList stillThere = QDir(folder).entryList(QDir::Files, QDir::Name);
    gate.release();

    EXPECT_EQ(stillThere.size(), 5) << "moved on the interface thread: " << stillThere.join(u", "_s).toStdString();
    EXPECT_TRUE(QCoro::waitFor(std::move(deletingFirst)));
    EXPECT_TRUE(QCoro::waitFor(std::move(deletingSecond)));
    EXPECT_EQ(QCoro::waitFor(std::move(trashing)).moved, QStringList { loose });
    EXPECT_EQ(trashed(),
        (QStringList { u"Kagemusha.fr.srt"_s, u"Kagemusha.mkv"_s, u"Ran.avi"_s, u"Ran.mkv"_s, u"Ran.srt"_s }));
    EXPECT_EQ(banners, (QStringList { u"« Ran » mis à la corbeille."_s, u"« Ran, la copie » mis à la corbeille."_s }));
    EXPECT_TRUE(library.items().isEmpty());
}

// A file the library keeps by one path never goes to the Trash by another: a disk linked whole with
// one of its films linked into a shelf too, a hard link. Neither a sheet's move nor the deletion of the
// title holding the other path moves it, and each says why.
TEST_F(LibraryStoreDeletionTest, aFileKeptByOnePathNeverLeavesByAnother)
{
    const QString disk = sandbox.root() + u"/disque"_s;
    placeFile(disk + u"/Dune (2021)/Dune.2021.mkv"_s);
    ASSERT_TRUE(QFile::link(disk, films() + u"/Disque2"_s));
    ASSERT_TRUE(QDir().mkpath(films() + u"/À voir"_s));
    ASSERT_TRUE(QFile::link(disk + u"/Dune (2021)"_s, films() + u"/À voir/Dune"_s));
    const Media kept = addTitle(u"Dune"_s, MediaKind::movie, films() + u"/Disque2/Dune (2021)"_s);
    const VideoFile keptFile = addFileAt(kept, films() + u"/Disque2/Dune (2021)/Dune.2021.mkv"_s);
    const Media shelved = addTitle(u"Dune"_s, MediaKind::movie, films() + u"/À voir/Dune"_s);
    const VideoFile shelvedFile = addFileAt(shelved, films() + u"/À voir/Dune/Dune.2021.mkv"_s);
    const QString hardLinked = films() + u"/Heat (1995)/Heat.1995.mkv"_s;
    const Media heat = addTitle(u"Heat"_s, MediaKind::movie, films() + u"/Heat (1995)"_s);
    addFileAt(heat, hardLinked);
    const QString secondName = films() + u"/Heat.1995.1080p.mkv"_s;
    ASSERT_EQ(::link(QFile::encodeName(hardLinked).constData(), QFile::encodeName(secondName).constData()), 0);
    const Media heatAgain = addTitle(u"Heat"_s, MediaKind::movie, secondName);
    VideoFile second = addFile(heatAgain, u"Heat.1995.1080p.mkv"_s);
    second.path = secondName;
    second.size = storedFile(keptFile.id)->size;
    ASSERT_TRUE(database->upsert(second));
    LibraryStore& library = open();

    const TrashOutcome outcome = QCoro::waitFor(library.trashFiles({ shelvedFile.path, secondName }));

    EXPECT_TRUE(outcome.moved.isEmpty());
    EXPECT_EQ(outcome.failed,
        (QList<TrashFailure> { { shelvedFile.path, TrashFailure::Reason::keptElsewhere },
            { secondName, TrashFailure::Reason::keptElsewhere } }));
    EXPECT_FALSE(QCoro::waitFor(library.deleteFromDisk(itemOf(shelved))));
    EXPECT_TRUE(library.banner()->text().contains(u"même fichier qu'une vidéo conservée"_s))
        << library.banner()->text().toStdString();
    EXPECT_TRUE(QFileInfo::exists(keptFile.path));
    EXPECT_TRUE(QFileInfo::exists(hardLinked));
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_TRUE(storedMedia(kept.id));
}

TEST_F(LibraryStoreDeletionTest, folderLeftWithHiddenEntriesOnlyGoesToo)
{
    const QString folder = films() + u"/Alien"_s;
    const Media film = addTitle(u"Alien"_s, MediaKind::movie, folder);
    addFileAt(film, folder + u"/alien.mkv"_s);
    placeFile(folder + u"/alien.fr.srt"_s);
    QFile hidden(folder + u"/.DS_Store"_s);
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    const Media gone = addTitle(u"Gone"_s, MediaKind::movie, films() + u"/gone.mkv"_s);
    VideoFile missing = addFile(gone, u"gone.mkv"_s);
    LibraryStore& library = open();

    EXPECT_TRUE(QCoro::waitFor(library.deleteFromDisk(itemOf(film))));
    EXPECT_TRUE(QCoro::waitFor(library.deleteFromDisk(itemOf(gone))));

    EXPECT_EQ(trashed(), (QStringList { u"Alien"_s, u"alien.fr.srt"_s, u"alien.mkv"_s }));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QDir(films()).exists());
    EXPECT_TRUE(library.items().isEmpty());
}

// A subtitle file that cannot follow its video does not keep the title, but is named: it keeps the
// title's folder on disk, and nothing else would say so.
TEST_F(LibraryStoreDeletionTest, aSubtitleLeftBehindIsNamedAndTheTitleLeaves)
{
    const QString folder = films() + u"/Alien"_s;
    const Media film = addTitle(u"Alien"_s, MediaKind::movie, folder);
    addFileAt(film, folder + u"/alien.mkv"_s);
    placeFile(folder + u"/alien.fr.srt"_s);
    LibraryStore& library = open();
    library.setHeldFilesProvider([&] { return HeldFiles { { folder + u"/alien.fr.srt"_s } }; });

    EXPECT_TRUE(QCoro::waitFor(library.deleteFromDisk(itemOf(film))));

    EXPECT_EQ(trashed(), QStringList { u"alien.mkv"_s });
    EXPECT_TRUE(QFileInfo::exists(folder + u"/alien.fr.srt"_s));
    EXPECT_FALSE(storedMedia(film.id));
    EXPECT_EQ(library.banner()->kind(), BannerMessage::Kind::warning);
    EXPECT_EQ(library.banner()->text(),
        u"« Alien » mis à la corbeille ; 1 sous‑titre reste en place : « alien.fr.srt » (utilisé par un "
        "téléchargement)."_s);
}

// A named pipe by a subtitle's name is none of the video's files: it stays where it is, with its
// folder, and the regular subtitle beside it goes with the video.
TEST_F(LibraryStoreDeletionTest, aPipeNamedLikeASubtitleStaysWhereItIs)
{
    const QString folder = films() + u"/Film"_s;
    const Media film = addTitle(u"Film"_s, MediaKind::movie, folder);
    addFileAt(film, folder + u"/Film (2020).mkv"_s);
    placeFile(folder + u"/Film (2020).en.srt"_s);
    const NamedPipe pipe(folder + u"/Film (2020).fr.srt"_s);
    ASSERT_TRUE(pipe.made());
    LibraryStore& library = open();

    EXPECT_TRUE(QCoro::waitFor(library.deleteFromDisk(itemOf(film))));

    EXPECT_EQ(trashed(), (QStringList { u"Film (2020).en.srt"_s, u"Film (2020).mkv"_s }));
    EXPECT_TRUE(QFileInfo::exists(pipe.path()));
    EXPECT_EQ(library.banner()->text(), u"« Film » mis à la corbeille."_s);
}

// The download engine may still be writing or seeding a file: it is never pulled from under it, and
// the title stays with it, the file gone to the Trash and the one already gone leaving it. A held
// video keeps its subtitle file without a word; a subtitle file held though its video went is named
// after the videos that stayed.
TEST_F(LibraryStoreDeletionTest, fileInUseByADownloadStaysWithItsTitleAndIsNamed)
{
    const QString folder = series() + u"/Lost"_s;
    const Media show = addTitle(u"Lost"_s, MediaKind::series, folder);
    const VideoFile moved = addFileAt(show, folder + u"/e1.mkv"_s, 1, 1);
    const VideoFile held = addFileAt(show, folder + u"/e2.mkv"_s, 1, 2);
    const VideoFile missing = addFile(show, u"e3.mkv"_s, 1, 3);
    const QString heldSubtitle = folder + u"/e1.fr.srt"_s;
    placeFile(heldSubtitle);
    placeFile(folder + u"/e2.srt"_s);
    LibraryStore& library = open();
    library.setHeldFilesProvider([&] { return HeldFiles { { held.path, heldSubtitle } }; });

    EXPECT_FALSE(QCoro::waitFor(library.deleteFromDisk(itemOf(show))));

    EXPECT_EQ(trashed(), QStringList { u"e1.mkv"_s });
    EXPECT_EQ(
        QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList { u"e1.fr.srt"_s, u"e2.mkv"_s, u"e2.srt"_s }));
    EXPECT_EQ(library.banner()->kind(), BannerMessage::Kind::error);
    EXPECT_EQ(library.banner()->text(),
        u"Fichiers non supprimés : « e2.mkv » (utilisé par un téléchargement), « e1.fr.srt » (utilisé "
        "par un téléchargement). « Lost » reste dans la médiathèque."_s);
    ASSERT_TRUE(storedMedia(show.id));
    ASSERT_EQ(library.item(show.id)->files.size(), 1);
    EXPECT_EQ(library.item(show.id)->files.first().id, held.id);
    EXPECT_FALSE(storedFile(moved.id));
    EXPECT_FALSE(storedFile(missing.id));
}

/// Large enough for the scanner (20 MiB and more), sparse so that it costs no disk.
void addScannedVideo(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(25 * 1024 * 1024));
}

// Why a file of the deleted title stays on disk: a download holds the second episode, or the season's
// folder may not be written, and neither episode can leave it.
enum class Staying { heldByADownload, inALockedFolder };

/// A folder no one may write into while it lives: by its mode, or, for root, whom modes do not
/// stop, by the immutable flag. `locked` says whether either held here.
struct LockedFolder
{
    explicit LockedFolder(QString path)
        : folder(std::move(path))
    {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        if (QFileInfo(folder).isWritable())
            QProcess::execute(u"chattr"_s, { u"+i"_s, folder });
        locked = !QFileInfo(folder).isWritable();
    }
    ~LockedFolder()
    {
        QProcess::execute(u"chattr"_s, { u"-i"_s, folder });
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    QString folder;
    bool locked = false;
};

class DeletionThenScan : public LibraryStoreDeletionTest, public ::testing::WithParamInterface<Staying>
{
};

// What stays keeps the title as the user had it, through the deletion and through the next scan:
// its progress, its favourite mark and its history, never a new title found in its place.
TEST_P(DeletionThenScan, KeepsTheTitleOfTheFilesThatStayed)
{
    const QString season = series() + u"/Lost/Saison 1"_s;
    addScannedVideo(season + u"/Lost.S01E01.mkv"_s);
    addScannedVideo(season + u"/Lost.S01E02.mkv"_s);
    LibraryStore& library = open();
    run(library.scan(LibraryStore::ScanReason::manual));
    ASSERT_EQ(library.items().size(), 1);
    const LibraryItem show = library.items().first();
    ASSERT_EQ(show.files.size(), 2);
    const VideoFile first = show.sortedFiles().at(0);
    const VideoFile second = show.sortedFiles().at(1);
    library.recordProgress(second.id, 600, 2400, false, true);
    library.markPlaybackStart(*library.item(show.media.id), second);
    library.toggleFavorite(*library.item(show.media.id));
    QStringList staying { second.path };
    std::optional<LockedFolder> lock;
    if (GetParam() == Staying::heldByADownload) {
        library.setHeldFilesProvider([&] { return HeldFiles { { second.path } }; });
    } else {
        lock.emplace(season);
        if (!lock->locked)
            GTEST_SKIP() << "neither the folder's mode nor an immutable flag stops a move here";
        staying.prepend(first.path);
    }

    EXPECT_FALSE(QCoro::waitFor(library.deleteFromDisk(*library.item(show.media.id))));
    const QString why = GetParam() == Staying::heldByADownload ? u"(utilisé par un téléchargement)"_s
                                                               : u"(dossier en lecture seule)"_s;
    EXPECT_TRUE(library.banner()->text().contains(why)) << library.banner()->text().toStdString();

    for (const char* step : { "after the deletion", "after the next scan" }) {
        ASSERT_EQ(library.items().size(), 1) << step;
        const LibraryItem kept = library.items().first();
        EXPECT_EQ(kept.media.id, show.media.id) << step;
        QStringList paths;
        for (const VideoFile& file : kept.sortedFiles())
            paths << file.path;
        EXPECT_EQ(paths, staying) << step;
        EXPECT_EQ(kept.progressFor(second.id).position, 600) << step;
        EXPECT_TRUE(kept.userData.favorite) << step;
        ASSERT_EQ(library.history().size(), 1) << step;
        EXPECT_EQ(library.history().first().mediaID, show.media.id) << step;
        run(library.scan(LibraryStore::ScanReason::manual));
    }
}

INSTANTIATE_TEST_SUITE_P(Library, DeletionThenScan,
    ::testing::Values(Staying::heldByADownload, Staying::inALockedFolder),
    [](const ::testing::TestParamInfo<Staying>& info) {
        return info.param == Staying::heldByADownload ? "HeldByADownload" : "InALockedFolder";
    });

// The files the maintenance sheets send to the Trash take their own subtitle files, and only theirs:
// a copy's subtitles stay with the copy that stays (two copies of a film side by side), a subtitle
// file two copies share goes with the last of them, and one that cannot go never keeps its video.
TEST_F(LibraryStoreDeletionTest, trashedFilesTakeTheirOwnSubtitlesAndNeverAnotherVideos)
{
    using Reason = TrashFailure::Reason;
    const struct
    {
        const char* what;
        QStringList folder;
        QStringList trashed;
        QStringList held;
        QStringList left;
        QList<std::pair<QString, Reason>> companionsLeft;
    } cases[] = {
        { "its own, tagged or not, an image subtitle's two files",
            { u"Heat.1995.mkv"_s, u"Heat.1995.srt"_s, u"heat.1995.fr.forced.srt"_s, u"Heat.1995.idx"_s,
                u"Heat.1995.sub"_s, u"Heat.1995.nfo"_s },
            { u"Heat.1995.mkv"_s }, {}, { u"Heat.1995.nfo"_s }, {} },
        { "the other copy's stay",
            { u"Amelie.1080p.mkv"_s, u"Amelie.1080p.fr.srt"_s, u"Amelie.720p.mkv"_s, u"Amelie.720p.fr.srt"_s },
            { u"Amelie.720p.mkv"_s }, {}, { u"Amelie.1080p.fr.srt"_s, u"Amelie.1080p.mkv"_s }, {} },
        { "a longer name's stay", { u"Film.mkv"_s, u"Film.srt"_s, u"Film.1080p.mkv"_s, u"Film.1080p.srt"_s },
            { u"Film.mkv"_s }, {}, { u"Film.1080p.mkv"_s, u"Film.1080p.srt"_s }, {} },
        { "another title's stays", { u"Alien.mkv"_s, u"Alien.Resurrection.srt"_s }, { u"Alien.mkv"_s }, {},
            { u"Alien.Resurrection.srt"_s }, {} },
        { "a sequel's stays", { u"Saw.mkv"_s, u"Saw.III.srt"_s, u"Saw.fr.srt"_s }, { u"Saw.mkv"_s }, {},
            { u"Saw.III.srt"_s }, {} },
        { "one name, one copy of two", { u"Ran.avi"_s, u"Ran.mkv"_s, u"Ran.srt"_s }, { u"Ran.avi"_s }, {},
            { u"Ran.mkv"_s, u"Ran.srt"_s }, {} },
        { "one name, both copies", { u"Ran.avi"_s, u"Ran.mkv"_s, u"Ran.srt"_s }, { u"Ran.avi"_s, u"Ran.mkv"_s }, {}, {},
            {} },
        { "a video held keeps its own", { u"Heat.mkv"_s, u"Heat.srt"_s }, { u"Heat.mkv"_s }, { u"Heat.mkv"_s },
            { u"Heat.mkv"_s, u"Heat.srt"_s }, {} },
        { "a subtitle held stays alone", { u"Heat.mkv"_s, u"Heat.en.srt"_s, u"Heat.srt"_s }, { u"Heat.mkv"_s },
            { u"Heat.srt"_s }, { u"Heat.srt"_s }, { { u"Heat.srt"_s, Reason::held } } },
    };
    LibraryStore& library = open();
    int index = 0;
    for (const auto& c : cases) {
        const QDir folder(films() + u"/"_s + QString::number(++index));
        const auto paths = [&](const QStringList& names) {
            QStringList result;
            for (const QString& name : names)
                result.append(folder.filePath(name));
            return result;
        };
        for (const QString& path : paths(c.folder))
            placeFile(path);
        const QStringList heldPaths = paths(c.held);
        const HeldFiles held { QSet<QString>(heldPaths.cbegin(), heldPaths.cend()) };
        library.setHeldFilesProvider([held] { return held; });

        const TrashOutcome outcome = QCoro::waitFor(library.trashFiles(paths(c.trashed)));

        EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name), c.left) << c.what;
        QStringList moved = paths(c.trashed);
        for (const QString& path : heldPaths)
            moved.removeOne(path);
        EXPECT_EQ(outcome.moved, moved) << c.what;
        QList<TrashFailure> companionsLeft;
        for (const auto& [name, reason] : c.companionsLeft)
            companionsLeft.append({ folder.filePath(name), reason });
        EXPECT_EQ(outcome.companionsLeft, companionsLeft) << c.what;
    }
}

TEST_F(LibraryStoreDeletionTest, relocatedFileTakesTheKeyOnlyOfATitleKeyedByIt)
{
    const QString loosePath = films() + u"/alien.mkv"_s;
    const Media film = addTitle(u"Alien"_s, MediaKind::movie, loosePath);
    const VideoFile filmFile = addFileAt(film, loosePath);
    const Media show = addTitle(u"Lost"_s, MediaKind::series, series() + u"/Lost"_s);
    const VideoFile episode = addFileAt(show, series() + u"/Lost/e1.mkv"_s, 1, 1);
    LibraryStore& library = open();

    QCoro::waitFor(library.relocate(filmFile.id, itemOf(film), films() + u"/Alien/Alien.mkv"_s));
    QCoro::waitFor(library.relocate(episode.id, itemOf(show), series() + u"/Lost/S1/e1.mkv"_s));
    QCoro::waitFor(library.relocate(u"inconnu"_s, itemOf(show), series() + u"/x.mkv"_s));

    EXPECT_EQ(storedMedia(film.id)->libraryKey, films() + u"/Alien/Alien.mkv"_s);
    EXPECT_EQ(storedFile(filmFile.id)->filename, u"Alien.mkv"_s);
    EXPECT_EQ(storedMedia(show.id)->libraryKey, series() + u"/Lost"_s);
    EXPECT_EQ(storedFile(episode.id)->path, series() + u"/Lost/S1/e1.mkv"_s);
    EXPECT_EQ(library.item(show.id)->files.first().path, series() + u"/Lost/S1/e1.mkv"_s);
}

TEST_F(LibraryStoreDeletionTest, resetEmptiesTheCatalogueAndLeavesFilesAndCollections)
{
    const Media film = addTitle(u"Alien"_s, MediaKind::movie, films() + u"/alien.mkv"_s);
    addFileAt(film, films() + u"/alien.mkv"_s);
    LibraryStore& library = open();
    const MediaCollection collection = library.createCollection(u"Soirées"_s, std::nullopt);
    library.add(itemOf(film), collection);

    QCoro::waitFor(library.resetLibrary());

    EXPECT_TRUE(library.items().isEmpty());
    EXPECT_TRUE(QFile::exists(films() + u"/alien.mkv"_s));
    ASSERT_EQ(library.collections().size(), 1);
    EXPECT_TRUE(library.collections().first().mediaIDs.isEmpty());
    EXPECT_EQ(library.banner()->kind(), BannerMessage::Kind::info);
    EXPECT_EQ(library.banner()->text(), u"Médiathèque vidée. Relancez un scan pour la reconstruire."_s);
}

} // namespace
