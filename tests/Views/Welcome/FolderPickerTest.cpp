// Choosing library folders: what is accepted, what is refused, and what is stored and scanned.
#include "Welcome/FolderPicker.h"

#include "GeneratedFiles.h"
#include "LibraryStoreFixture.h"
#include "TestWait.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class FolderPickerTest : public LibraryStoreFixture
{
protected:
    FolderPickerTest()
    {
        open();
        store->setOnScanFinished([this] { ++scans; });
        picker.setSettings(settings.get());
        picker.setStore(store.get());
    }
    ~FolderPickerTest() override
    {
        // An accepted choice starts a scan on the pool: it ends before the store and its database go.
        (void)TestWait::until([&] { return !store->phase().isBusy(); });
        QThreadPool::globalInstance()->waitForDone();
    }

    [[nodiscard]] QUrl folder(const QString& relative) const { return QUrl::fromLocalFile(sandbox.path(relative)); }
    QString dir(const QString& relative) const
    {
        const QString path = sandbox.path(relative);
        QDir().mkpath(path);
        return path;
    }
    void expectNothingStored() const
    {
        EXPECT_EQ(settings->libraryRootPath(), std::nullopt);
        EXPECT_EQ(settings->moviesFolderPath(), std::nullopt);
        EXPECT_EQ(settings->seriesFolderPath(), std::nullopt);
        EXPECT_FALSE(settings->hasLibraryFolders());
    }

    FolderPicker picker;
    int scans = 0;
};

struct RootCase
{
    const char* name;
    QStringList subfolders;
    QString movies; ///< the film folder stored; empty when the root is refused
    QString series;
    QString refusal;
};

class RootChoiceTest : public FolderPickerTest, public testing::WithParamInterface<RootCase>
{
};

TEST_P(RootChoiceTest, ARootIsAcceptedOnlyWithBothSubfolders)
{
    const RootCase& c = GetParam();
    for (const QString& name : c.subfolders)
        dir(u"Médiathèque/"_s + name);
    const QString root = dir(u"Médiathèque"_s);

    const bool accepted = picker.chooseRoot(QUrl::fromLocalFile(root));

    EXPECT_EQ(accepted, !c.movies.isEmpty());
    if (accepted) {
        EXPECT_EQ(settings->libraryRootPath(), root);
        EXPECT_EQ(settings->moviesFolderPath(), root + u'/' + c.movies);
        EXPECT_EQ(settings->seriesFolderPath(), root + u'/' + c.series);
        EXPECT_EQ(picker.alertTitle(), QString());
        ASSERT_TRUE(TestWait::until([&] { return scans == 1; }));
        return;
    }
    expectNothingStored();
    EXPECT_EQ(picker.alertTitle(), FolderPicker::RootTitle);
    EXPECT_EQ(picker.alertText(), c.refusal + FolderPicker::SeparateHint);
    EXPECT_TRUE(picker.canUseSeparately());
    EXPECT_EQ(picker.refusedFolder(), QUrl::fromLocalFile(root));
    QTest::qWait(30);
    EXPECT_EQ(scans, 0);
}

const QString MissingSeries = u"Le sous‑dossier « Series » est manquant. Choisissez un dossier qui contient /Films et "
                              "/Series, ou sélectionnez les deux dossiers séparément."_s;
const QString MissingFilms = QString(MissingSeries).replace(u"« Series »"_s, u"« Films »"_s);

INSTANTIATE_TEST_SUITE_P(Cases, RootChoiceTest,
    testing::Values(RootCase { "usualNames", { u"Films"_s, u"Series"_s }, u"Films"_s, u"Series"_s, {} },
        RootCase { "otherCases", { u"films"_s, u"SÉRIES"_s }, u"films"_s, u"SÉRIES"_s, {} },
        RootCase { "englishNames", { u"Movies"_s, u"TV"_s }, u"Movies"_s, u"TV"_s, {} },
        RootCase { "filmsOnly", { u"Films"_s }, {}, {}, MissingSeries },
        RootCase { "seriesOnly", { u"Series"_s }, {}, {}, MissingFilms },
        RootCase { "neither", { u"Photos"_s }, {}, {}, MissingFilms }),
    [](const testing::TestParamInfo<RootCase>& info) { return info.param.name; });

TEST_F(FolderPickerTest, ARefusedRootMayServeAsOneOfTheTwoFolders)
{
    const QString root = dir(u"Vidéos"_s);
    dir(u"Vidéos/Films"_s);
    settings->setSeriesFolder(QUrl::fromLocalFile(dir(u"Ailleurs/Séries"_s)));
    ASSERT_FALSE(picker.chooseRoot(QUrl::fromLocalFile(root)));

    ASSERT_TRUE(picker.chooseMovies(picker.refusedFolder()));

    EXPECT_EQ(settings->moviesFolderPath(), root);
    EXPECT_EQ(settings->seriesFolderPath(), sandbox.path(u"Ailleurs/Séries"_s));
    EXPECT_EQ(settings->libraryRootPath(), std::nullopt);
    EXPECT_EQ(picker.alertTitle(), QString()) << "an accepted choice closes the alert";
}

TEST_F(FolderPickerTest, UnreadableMissingAndOverlappingFoldersAreRefusedAndNothingIsStored)
{
    if (const auto why = Unprivileged::cannotReach(sandbox.root()))
        GTEST_SKIP() << *why;
    const QString locked = dir(u"Verrouillé/Films"_s);
    const QString lockedRoot = sandbox.path(u"Verrouillé"_s);
    ::chmod(QFile::encodeName(locked).constData(), 0);
    ::chmod(QFile::encodeName(lockedRoot).constData(), 0311); // may be walked through, not listed
    {
        const Unprivileged asUser(sandbox.root());
        EXPECT_FALSE(picker.chooseMovies(QUrl::fromLocalFile(locked)));
        EXPECT_EQ(picker.alertTitle(), FolderPicker::RefusedTitle);
        EXPECT_TRUE(picker.alertText().contains(u"n'a pas le droit de lire « "_s + locked + u" »"_s))
            << picker.alertText().toStdString();
        EXPECT_FALSE(picker.canUseSeparately());
        EXPECT_FALSE(picker.chooseSeries(QUrl::fromLocalFile(sandbox.root() + u"/Perdu"_s)));
        EXPECT_TRUE(picker.alertText().contains(u"est introuvable"_s)) << picker.alertText().toStdString();
        EXPECT_FALSE(picker.chooseRoot(QUrl::fromLocalFile(lockedRoot)));
        EXPECT_FALSE(picker.canUseSeparately()) << "a folder that cannot be read serves for nothing";
    }
    ::chmod(QFile::encodeName(lockedRoot).constData(), 0700);
    ::chmod(QFile::encodeName(locked).constData(), 0700);
    expectNothingStored();

    ASSERT_TRUE(picker.chooseMovies(QUrl::fromLocalFile(dir(u"Vidéos"_s))));
    for (const QString& series : { u"Vidéos/Séries"_s, u"Vidéos"_s }) {
        EXPECT_FALSE(picker.chooseSeries(QUrl::fromLocalFile(dir(series)))) << series.toStdString();
        EXPECT_TRUE(picker.alertText().contains(u"se recouvrent"_s));
    }
    EXPECT_FALSE(picker.chooseSeries(QUrl::fromLocalFile(sandbox.root())))
        << "a series folder holding the films overlaps them too";
    EXPECT_EQ(settings->seriesFolderPath(), std::nullopt);
}

TEST_F(FolderPickerTest, SymbolicLinksAreFollowedBothToAcceptAndToRefuse)
{
    const QString films = dir(u"Disque/Films"_s);
    const QString link = sandbox.path(u"Raccourci vers Films"_s);
    ASSERT_TRUE(QFile::link(films, link));

    ASSERT_TRUE(picker.chooseMovies(QUrl::fromLocalFile(link))) << "a link to a folder is a folder";
    EXPECT_EQ(settings->moviesFolderPath(), link);
    EXPECT_FALSE(picker.chooseSeries(QUrl::fromLocalFile(films))) << "the link and its target are one folder";

    // A root whose series folder is a link to its own films would file every video twice.
    dir(u"Racine/Films"_s);
    ASSERT_TRUE(QFile::link(sandbox.path(u"Racine/Films"_s), sandbox.path(u"Racine/Series"_s)));
    EXPECT_FALSE(picker.chooseRoot(folder(u"Racine"_s)));
    EXPECT_TRUE(picker.alertText().contains(u"se recouvrent"_s));
    EXPECT_EQ(settings->libraryRootPath(), std::nullopt);
}

// A new user's dialogs open where the desktop keeps videos, as its user folders name it, and at
// home without one: never in the working folder.
TEST_F(FolderPickerTest, DialogsStartInTheSlotsFolderElseInTheRootElseInTheVideosFolder)
{
    const QString home = sandbox.home();
    const struct
    {
        const char* given;
        const char* userDirs; ///< the desktop's names of the user's folders; none when empty
        const char* made; ///< the folder made under home; none when empty
        QString start;
    } cases[] = {
        { "no videos folder", "", "", home },
        { "the default one", "", "Videos", home + u"/Videos"_s },
        { "a French desktop's", "XDG_VIDEOS_DIR=\"$HOME/Vidéos\"\n", "Vidéos", home + u"/Vidéos"_s },
        { "one named but gone", "XDG_VIDEOS_DIR=\"$HOME/Films perso\"\n", "", home },
    };
    for (const auto& c : cases) {
        QDir(home + u"/Videos"_s).removeRecursively();
        QDir(home + u"/Vidéos"_s).removeRecursively();
        QFile names(sandbox.configHome() + u"/user-dirs.dirs"_s);
        ASSERT_TRUE(names.open(QIODevice::WriteOnly));
        names.write(c.userDirs);
        names.close();
        if (*c.made) {
            ASSERT_TRUE(QDir(home).mkpath(QString::fromUtf8(c.made)));
        }
        EXPECT_EQ(picker.moviesStart(), QUrl::fromLocalFile(c.start)) << c.given;
        EXPECT_EQ(picker.seriesStart(), QUrl::fromLocalFile(c.start)) << c.given;
        EXPECT_EQ(picker.rootStart(), QUrl::fromLocalFile(c.start)) << c.given;
    }
    const QString root = dir(u"Racine"_s);
    settings->setLibraryRootPath(root);
    EXPECT_EQ(picker.moviesStart(), QUrl::fromLocalFile(root));
    const QString series = dir(u"Séries"_s);
    settings->setSeriesFolder(QUrl::fromLocalFile(series));
    EXPECT_EQ(picker.seriesStart(), QUrl::fromLocalFile(series));
    EXPECT_EQ(picker.rootStart(), QUrl::fromLocalFile(root));
}

// With no root, the films and the series folders are looked for side by side.
TEST_F(FolderPickerTest, AnUnsetSlotsDialogStartsBesideTheOtherSlotsFolder)
{
    const QString films = dir(u"Vidéos/Films"_s);
    settings->setMoviesFolder(QUrl::fromLocalFile(films));
    EXPECT_EQ(picker.seriesStart(), QUrl::fromLocalFile(sandbox.path(u"Vidéos"_s)));
    EXPECT_EQ(picker.moviesStart(), QUrl::fromLocalFile(films));

    settings->setMoviesFolderPath(std::nullopt);
    settings->setSeriesFolder(QUrl::fromLocalFile(dir(u"Disque/Séries"_s) + u"/"_s));
    EXPECT_EQ(picker.moviesStart(), QUrl::fromLocalFile(sandbox.path(u"Disque"_s))) << "a final slash names no folder";

    ASSERT_TRUE(QDir(sandbox.path(u"Disque"_s)).removeRecursively());
    EXPECT_EQ(picker.moviesStart(), QUrl::fromLocalFile(QDir::homePath())) << "never a folder gone";
}

TEST_F(FolderPickerTest, AChosenFolderOfVideosIsScannedIntoTheLibrary)
{
    ASSERT_TRUE(GeneratedFiles::scannableVideo(sandbox.path(u"Médiathèque/Films/Interstellar (2014).mkv"_s)));
    ASSERT_TRUE(
        GeneratedFiles::scannableVideo(sandbox.path(u"Médiathèque/Series/Severance/Saison 1/Severance S01E01.mkv"_s)));

    ASSERT_TRUE(picker.chooseRoot(folder(u"Médiathèque"_s)));

    ASSERT_TRUE(TestWait::until([&] { return scans == 1; }));
    ASSERT_TRUE(TestWait::until([&] { return store->movies().size() == 1 && store->series().size() == 1; }));

    picker.clearMovies();
    picker.clearSeries();
    EXPECT_FALSE(settings->hasLibraryFolders());
    EXPECT_EQ(settings->moviesBookmark(), std::nullopt);
    EXPECT_TRUE(TestWait::until([&] { return store->phase().kind() == LibraryPhase::Kind::needsFolder; }))
        << "with no folder left the library asks for one";
}

TEST_F(FolderPickerTest, AFolderRowReadsItsStateFromTheDiskEachTime)
{
    const QString films = dir(u"Vidéos/Films"_s);
    const struct
    {
        QUrl folder;
        bool exists;
        QString status;
    } cases[] = {
        { {}, false, u"Aucun dossier sélectionné"_s },
        { QUrl::fromLocalFile(films), true, films },
        { folder(u"Ailleurs"_s), false, u"Introuvable — "_s + sandbox.path(u"Ailleurs"_s) },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderPicker::exists(c.folder), c.exists) << c.folder.toString().toStdString();
        EXPECT_EQ(FolderPicker::statusText(c.folder), c.status);
    }

    ASSERT_TRUE(QDir(films).removeRecursively());
    EXPECT_FALSE(FolderPicker::exists(QUrl::fromLocalFile(films))) << "a folder that goes away shows at once";
    EXPECT_EQ(FolderPicker::statusText(QUrl::fromLocalFile(films)), u"Introuvable — "_s + films);
}

} // namespace
