/*
 * Checks how AppSettings keeps the library root and the film and series folders, each as a path
 * and a bookmark, and which of the two decides the folder on resolution. The folders are real
 * directories in a sandbox, since both subfolder detection and bookmarks look at the disk. Each
 * launch() stands for a program start over the same stored defaults, and several tests read those
 * defaults through a separate UserDefaults to see what was really saved.
 */
#include "Persistence/AppSettings.h"
#include "Platform/FolderBookmark.h"
#include "Platform/UserDefaults.h"
#include "TestSandbox.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

class LibraryFoldersTest : public ::testing::Test
{
protected:
    // Creates the directory with its missing parents and returns its path; calling it for an
    // existing directory does no harm.
    QString folder(const QString& relative)
    {
        const QString path = m_sandbox.root() + QStringLiteral("/disque/") + relative;
        QDir().mkpath(path);
        return path;
    }
    std::unique_ptr<AppSettings> launch()
    {
        m_store = std::make_unique<UserDefaults>();
        return std::make_unique<AppSettings>(*m_store);
    }
    static QUrl url(const QString& path) { return QUrl::fromLocalFile(path); }

    // Declared before the store, so it is built first and destroyed last.
    TestSandbox m_sandbox;
    std::unique_ptr<UserDefaults> m_store;
};

TEST_F(LibraryFoldersTest, RootWithFilmAndSeriesSubfoldersStoresAllThree)
{
    const QString root = folder(QStringLiteral("Médiathèque"));
    const QString films = folder(QStringLiteral("Médiathèque/films"));
    const QString series = folder(QStringLiteral("Médiathèque/TV"));
    const auto settings = launch();
    // Attached before the setter: the root and both subfolders change, yet a single signal is
    // expected.
    QSignalSpy foldersChanged(settings.get(), &AppSettings::libraryFoldersChanged);

    settings->setLibraryRoot(url(root));

    EXPECT_EQ(settings->libraryRootPath(), root);
    EXPECT_EQ(settings->moviesFolderPath(), films);
    EXPECT_EQ(settings->seriesFolderPath(), series);
    EXPECT_EQ(settings->moviesFolderURL(), url(films));
    EXPECT_TRUE(settings->hasLibraryFolders());
    EXPECT_EQ(foldersChanged.count(), 1);
    EXPECT_EQ(FolderBookmark::resolve(settings->libraryBookmark().value()), root);
    EXPECT_EQ(FolderBookmark::resolve(settings->seriesBookmark().value()), series);
    // A separate store reads the saved values without going through the settings object.
    const UserDefaults reopened;
    EXPECT_EQ(reopened.stringValue(QStringLiteral("library.moviesPath")), films);
    EXPECT_TRUE(reopened.dataValue(QStringLiteral("library.seriesBookmark")).has_value());
    EXPECT_EQ(settings->resolveLibraryBookmarks(), (AppSettings::LibraryFolders { films, series }));
}

TEST_F(LibraryFoldersTest, RootWithoutSubfoldersKeepsThePreviousFilmAndSeriesFolders)
{
    const QString films = folder(QStringLiteral("A/Films"));
    const QString series = folder(QStringLiteral("A/Series"));
    const QString other = folder(QStringLiteral("B"));
    const auto settings = launch();
    // A holds Films and Series, so this call fills in both folders before the root moves to B,
    // which has neither.
    settings->setLibraryRoot(url(m_sandbox.root() + QStringLiteral("/disque/A")));

    settings->setLibraryRoot(url(other));

    EXPECT_EQ(settings->libraryRootPath(), other);
    EXPECT_EQ(FolderBookmark::resolve(settings->libraryBookmark().value()), other);
    EXPECT_EQ(settings->moviesFolderPath(), films);
    EXPECT_EQ(settings->seriesFolderPath(), series);
}

TEST_F(LibraryFoldersTest, SeparatelyChosenSeriesFolderAlone)
{
    const QString series = folder(QStringLiteral("Séries TV"));
    const auto settings = launch();

    settings->setSeriesFolder(url(series));

    EXPECT_TRUE(settings->hasLibraryFolders());
    // Choosing one folder sets no root, and the film side stays absent when resolved.
    EXPECT_FALSE(settings->libraryRootPath().has_value());
    EXPECT_EQ(settings->resolveLibraryBookmarks(), (AppSettings::LibraryFolders { std::nullopt, series }));
    const auto restarted = launch();
    EXPECT_EQ(restarted->seriesFolderPath(), series);
    EXPECT_EQ(restarted->seriesBookmark(), settings->seriesBookmark());
}

TEST_F(LibraryFoldersTest, EmptyPathIsNoFolder)
{
    const auto settings = launch();
    // An empty string is a present value, unlike the std::nullopt that removes the key, but it
    // still counts as no folder.
    settings->setMoviesFolderPath(QString(""));

    EXPECT_TRUE(settings->moviesFolderURL().isEmpty());
    EXPECT_FALSE(settings->hasLibraryFolders());
    EXPECT_EQ(settings->resolveLibraryBookmarks(), AppSettings::LibraryFolders {});
}

TEST_F(LibraryFoldersTest, StaleBookmarkFallsBackToThePathAndStaysStored)
{
    const QString films = folder(QStringLiteral("Films"));
    const auto settings = launch();
    settings->setMoviesFolder(url(films));
    const std::optional<QByteArray> bookmark = settings->moviesBookmark();
    ASSERT_TRUE(bookmark);

    // Deleting the folder makes the bookmark unresolvable, while the stored path text is
    // untouched.
    ASSERT_TRUE(QDir(films).removeRecursively());

    EXPECT_EQ(FolderBookmark::resolve(*bookmark), std::nullopt);
    EXPECT_EQ(settings->resolveLibraryBookmarks().movies, films); // the scan reports it missing
    // Falling back to the path must not erase or rewrite the bookmark, in memory or in the stored
    // defaults.
    EXPECT_EQ(settings->moviesBookmark(), bookmark);
    EXPECT_EQ(UserDefaults().dataValue(QStringLiteral("library.moviesBookmark")), bookmark);
}

TEST_F(LibraryFoldersTest, BookmarkThatResolvesWinsOverThePath)
{
    const QString chosen = folder(QStringLiteral("Films"));
    const auto settings = launch();
    // The two disagree on purpose: the bookmark leads to an existing folder, the path to one the
    // test doesn't create.
    settings->setMoviesBookmark(FolderBookmark::create(chosen));
    settings->setMoviesFolderPath(m_sandbox.root() + QStringLiteral("/ailleurs"));

    EXPECT_EQ(settings->resolveLibraryBookmarks().movies, chosen);
}

TEST_F(LibraryFoldersTest, BookmarkOfAFolderThatBecameAFileIsStale)
{
    const QString path = m_sandbox.path(QStringLiteral("Films"));
    // folder() prefixes "/disque/", so "../Films" climbs back out to Films directly under the
    // sandbox root.
    const std::optional<QByteArray> bookmark = FolderBookmark::create(folder(QStringLiteral("../Films")));
    ASSERT_TRUE(bookmark);
    ASSERT_TRUE(QDir(path).removeRecursively());
    // Opening for writing creates a plain file where the directory stood, which is why the
    // directory had to go first.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));

    // Something existing at the path is not enough: both resolving and creating a bookmark require
    // a directory.
    EXPECT_EQ(FolderBookmark::resolve(*bookmark), std::nullopt);
    EXPECT_EQ(FolderBookmark::create(path), std::nullopt);
}

TEST_F(LibraryFoldersTest, AbsentPathRemovesItsKey)
{
    const auto settings = launch();
    settings->setMoviesFolder(url(folder(QStringLiteral("Films"))));

    settings->setMoviesFolderPath(std::nullopt);

    EXPECT_FALSE(UserDefaults().contains(QStringLiteral("library.moviesPath")));
    EXPECT_FALSE(launch()->moviesFolderPath().has_value());
}

TEST_F(LibraryFoldersTest, RootStoredByAnOlderVersionIsSplitAtStart)
{
    const QString root = folder(QStringLiteral("Vidéos"));
    folder(QStringLiteral("Vidéos/Movies"));
    folder(QStringLiteral("Vidéos/Shows"));
    // Only the root is stored, and before launch(), because the split happens while AppSettings is
    // constructed.
    UserDefaults(UserDefaults::defaultFilePath()).setValue(QStringLiteral("library.rootPath"), root);

    const auto settings = launch();

    EXPECT_EQ(settings->moviesFolderPath(), root + QStringLiteral("/Movies"));
    EXPECT_EQ(settings->seriesFolderPath(), root + QStringLiteral("/Shows"));
    const UserDefaults reopened;
    EXPECT_EQ(reopened.stringValue(QStringLiteral("library.seriesPath")), root + QStringLiteral("/Shows"));
    // The split at start saves paths alone, whereas setLibraryRoot also saves bookmarks.
    EXPECT_FALSE(reopened.contains(QStringLiteral("library.moviesBookmark")));
    EXPECT_FALSE(reopened.contains(QStringLiteral("library.seriesBookmark")));
}

TEST_F(LibraryFoldersTest, OlderRootIsLeftAloneOnceAFolderPathExistsEvenEmpty)
{
    const QString root = folder(QStringLiteral("Vidéos"));
    folder(QStringLiteral("Vidéos/Films"));
    folder(QStringLiteral("Vidéos/Series"));
    {
        // The inner scope destroys this store before launch() opens its own.
        UserDefaults store;
        store.setValue(QStringLiteral("library.rootPath"), root);
        // The key's presence blocks the split, even with an empty value and with matching
        // subfolders on disk. The film path therefore stays absent and the series path stays
        // empty.
        store.setValue(QStringLiteral("library.seriesPath"), QString(""));
    }

    const auto settings = launch();

    EXPECT_FALSE(settings->moviesFolderPath().has_value());
    EXPECT_EQ(settings->seriesFolderPath(), QString(""));
}

} // namespace
