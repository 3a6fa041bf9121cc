#include "LibraryStoreFilesFixture.h"

#include <QCoroTask>
#include <QDir>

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

TEST_F(LibraryStoreDeletionTest, filesGoToTheUsersTrashAndAFolderWithASubtitleStays)
{
    const QString folder = series() + u"/Lost"_s;
    const Media show = addTitle(u"Lost"_s, MediaKind::series, folder);
    addFileAt(show, folder + u"/e1.mkv"_s, 1, 1);
    addFileAt(show, folder + u"/e2.mkv"_s, 1, 2);
    QFile subtitle(folder + u"/e1.srt"_s);
    ASSERT_TRUE(subtitle.open(QIODevice::WriteOnly));
    subtitle.close();
    LibraryStore& library = open();

    EXPECT_TRUE(QCoro::waitFor(library.deleteFromDisk(itemOf(show))));

    EXPECT_EQ(trashed(), (QStringList { u"e1.mkv"_s, u"e2.mkv"_s }));
    EXPECT_TRUE(QFileInfo::exists(folder + u"/e1.srt"_s));
    EXPECT_TRUE(library.items().isEmpty());
    EXPECT_FALSE(storedMedia(show.id));
    EXPECT_EQ(library.banner()->kind(), BannerMessage::Kind::success);
    EXPECT_EQ(library.banner()->text(), u"« Lost » mis à la corbeille."_s);
}

TEST_F(LibraryStoreDeletionTest, folderLeftWithHiddenEntriesOnlyGoesToo)
{
    const QString folder = films() + u"/Alien"_s;
    const Media film = addTitle(u"Alien"_s, MediaKind::movie, folder);
    addFileAt(film, folder + u"/alien.mkv"_s);
    QFile hidden(folder + u"/.DS_Store"_s);
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    const Media gone = addTitle(u"Gone"_s, MediaKind::movie, films() + u"/gone.mkv"_s);
    VideoFile missing = addFile(gone, u"gone.mkv"_s);
    LibraryStore& library = open();

    EXPECT_TRUE(QCoro::waitFor(library.deleteFromDisk(itemOf(film))));
    EXPECT_TRUE(QCoro::waitFor(library.deleteFromDisk(itemOf(gone))));

    EXPECT_EQ(trashed(), (QStringList { u"Alien"_s, u"alien.mkv"_s }));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QDir(films()).exists());
    EXPECT_TRUE(library.items().isEmpty());
}

// The download engine may still be writing or seeding a file: it is never pulled from under it.
TEST_F(LibraryStoreDeletionTest, fileInUseByADownloadStaysAndIsNamed)
{
    const QString folder = series() + u"/Lost"_s;
    const Media show = addTitle(u"Lost"_s, MediaKind::series, folder);
    addFileAt(show, folder + u"/e1.mkv"_s, 1, 1);
    const VideoFile held = addFileAt(show, folder + u"/e2.mkv"_s, 1, 2);
    LibraryStore& library = open();
    library.setHeldFilesProvider([&] { return HeldFiles { { held.path } }; });

    EXPECT_FALSE(QCoro::waitFor(library.deleteFromDisk(itemOf(show))));

    EXPECT_EQ(trashed(), QStringList { u"e1.mkv"_s });
    EXPECT_TRUE(QFileInfo::exists(held.path));
    EXPECT_EQ(library.banner()->kind(), BannerMessage::Kind::error);
    EXPECT_EQ(library.banner()->text(), u"Fichiers non supprimés : e2.mkv"_s);
    EXPECT_FALSE(storedMedia(show.id));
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
