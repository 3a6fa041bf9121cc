/*
 * Checks the local network server as the container sets it up: when it runs, who owns it, and what
 * its handlers answer. The handlers, a LibraryServer::Sources taken from sourcesDuServeur(), are
 * called directly, so these tests send no HTTP request. Those about titles first write media and
 * files to the database, then reload the store, since the handlers answer from what the store has
 * loaded. Effects are read back through the store, the player or the TV mode rather than from the
 * handlers alone.
 */
#include "DriveTask.h"
#include "Persistence/AppSettings.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/UserDefaults.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Remote/LibraryServer.h"
#include "Services/TV/GrandEcran.h"
#include "ShellLibraryFixture.h"
#include "Store/LibraryStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

class AppContainerServerTest : public ShellLibraryFixture
{
protected:
    // Runs the event loop until the condition holds or 5 s have passed. The condition is asked
    // once more at the end, so it must have no side effects, and one that comes true in the last
    // turn still counts.
    static bool turnUntil(const std::function<bool()>& done)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done() && elapsed.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    // Writes a file's row to the database only: the store knows nothing of it until
    // reloadFromDatabase(), and nothing is created on disk.
    VideoFile addFileTo(const QString& mediaID, const QString& path)
    {
        VideoFile file;
        file.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        file.mediaID = mediaID;
        file.path = path;
        // The last part of the path: "/films/a.mkv" gives "a.mkv".
        file.filename = path.section(u'/', -1);
        file.size = 10;
        file.addedAt = QDateTime::currentDateTimeUtc();
        EXPECT_TRUE(container->database().upsert(file));
        return file;
    }

    // Drives the asynchronous handler to its end and parses its answer. Bytes that are not a JSON
    // object give an empty object, which the checks on its items then catch.
    QJsonObject catalogue(const LibraryServer::Sources& sources)
    {
        return QJsonDocument::fromJson(TestTasks::finish(sources.catalogue())).object();
    }
};

} // namespace

TEST_F(AppContainerServerTest, TheSharingSwitchStartsAndStopsTheServer)
{
    // Set before the container is made, so the server already runs when make() returns, with no
    // turn of the event loop.
    prefer([](AppSettings& settings, UserDefaults&) { settings.setShareOnLocalNetwork(true); });
    AppContainer& made = make();
    LibraryServer& server = *made.localServer();
    ASSERT_TRUE(server.isRunning()) << server.statut().toStdString();
    EXPECT_GT(server.port(), 0);
    EXPECT_FALSE(server.acces().proprietaire()) << "nobody is signed in";

    made.settings()->setShareOnLocalNetwork(false);
    EXPECT_TRUE(server.isRunning()) << "applied on the next turn of the event loop";
    EXPECT_TRUE(turnUntil([&] { return !server.isRunning(); }));
    made.settings()->setShareOnLocalNetwork(true);
    EXPECT_TRUE(turnUntil([&] { return server.isRunning(); }));
}

TEST_F(AppContainerServerTest, SharingOffLeavesTheServerStopped)
{
    // The sharing setting is left at its default here: the server is neither running nor given any
    // handlers.
    AppContainer& made = make();
    EXPECT_FALSE(made.localServer()->isRunning());
    EXPECT_FALSE(made.localServer()->sources());
}

TEST_F(AppContainerServerTest, TheOwnerChangesOnlyWithTheUser)
{
    AppContainer& made = make();
    made.definirProprietaireDuServeur(u"a"_s);
    EXPECT_EQ(made.localServer()->acces().proprietaire(), u"a"_s);
    made.definirProprietaireDuServeur(std::nullopt);
    EXPECT_FALSE(made.localServer()->acces().proprietaire());
}

TEST_F(AppContainerServerTest, TheLibraryGoesOutFilmsFirstWithItsFilesOnDisk)
{
    AppContainer& made = make();
    // The series is added before the film, so finding the film first shows a sort and not the
    // order of insertion.
    const QString series = addMedia(u"Lupin"_s, MediaKind::series);
    const QString film = addMedia(u"La Chimère"_s, MediaKind::movie);
    const QString path = sandbox.path(u"Films/chimere.mkv"_s);
    QFile onDisk(path);
    ASSERT_TRUE(onDisk.open(QIODevice::WriteOnly));
    onDisk.write("0123456789");
    onDisk.close();
    const VideoFile present = addFileTo(film, path);
    // This file has a row in the database but nothing on disk, which sets it apart from an unknown
    // id.
    const VideoFile gone = addFileTo(series, sandbox.root() + u"/absent.mkv"_s);
    QCoro::waitFor(made.store()->reloadFromDatabase());
    const LibraryServer::Sources sources = made.sourcesDuServeur();

    const QJsonArray items = catalogue(sources).value("items"_L1).toArray();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).toObject().value("id"_L1).toString(), film);
    EXPECT_EQ(items.at(1).toObject().value("kind"_L1).toString(), u"series"_s);
    EXPECT_FALSE(items.at(0).toObject().value("files"_L1).toArray().first().toObject().value("hasSubtitles"_L1).toBool());

    // A path comes back only for a file that is both known and on disk; a missing file and an
    // unknown id both give nullopt.
    EXPECT_EQ(sources.fichier(present.id), path);
    EXPECT_EQ(sources.fichier(gone.id), std::nullopt);
    EXPECT_EQ(sources.fichier(u"inconnu"_s), std::nullopt);
    EXPECT_EQ(sources.sousTitres(present.id), std::nullopt);
}

TEST_F(AppContainerServerTest, APhonesPositionCountsAsFinishedFromTheThreshold)
{
    AppContainer& made = make();
    const QString film = addMedia(u"La Chimère"_s, MediaKind::movie);
    const VideoFile known = addFileTo(film, u"/films/a.mkv"_s);
    const VideoFile fresh = addFileTo(film, u"/films/b.mkv"_s);
    QCoro::waitFor(made.store()->reloadFromDatabase());
    // With 3600 s and a threshold of 0.9, a file counts as watched from 3600 × 0.9 = 3240 s, hence
    // 3239 and 3240 below.
    made.settings()->setWatchedThreshold(0.9);
    // Gives the first file its duration, which noterPosition() has no argument for. The second
    // file is left without one.
    made.store()->recordProgress(known.id, 10, 3600, false);
    const LibraryServer::Sources sources = made.sourcesDuServeur();
    // Asks the store again at each call, because an item taken earlier is a copy that would not
    // show the new position. An unknown file gives a default progress.
    const auto progress = [&](const VideoFile& file) {
        const std::optional<LibraryItem> item = made.store()->itemForFileID(file.id);
        return item ? item->progressFor(file) : PlaybackProgress {};
    };

    sources.noterPosition(known.id, 3239);
    EXPECT_FALSE(progress(known).watched);
    sources.noterPosition(known.id, 3240);
    EXPECT_TRUE(progress(known).watched);

    // A day is 86,400 s, so 100,000 is refused when no duration is there to check it against.
    sources.noterPosition(fresh.id, 100'000);
    EXPECT_EQ(progress(fresh).position, 0) << "over a day without a duration is no position";
    sources.noterPosition(fresh.id, 600);
    // Reloading shows that the position reached the database and not just the store's memory.
    // Without a duration no threshold can be computed, so the file stays unwatched.
    QCoro::waitFor(made.store()->reloadFromDatabase());
    EXPECT_EQ(progress(fresh).position, 600);
    EXPECT_FALSE(progress(fresh).watched);
}

TEST_F(AppContainerServerTest, TheHandlersAnswerTheirFallbacksOnceTheContainerIsGone)
{
    make();
    // The handlers are copied out before the container goes, as a server still answering a request
    // could hold them.
    const LibraryServer::Sources sources = container->sourcesDuServeur();
    container.reset();
    EXPECT_EQ(TestTasks::finish(sources.catalogue()), R"({"items":[]})");
    EXPECT_EQ(sources.telechargements(), "{}");
    EXPECT_EQ(sources.fichier(u"x"_s), std::nullopt);
    EXPECT_EQ(sources.sousTitres(u"x"_s), std::nullopt);
    // These two return nothing, so the test asks only that they come back without the container.
    sources.noterPosition(u"x"_s, 1);
    sources.basculerTelechargement(1);
}

TEST_F(AppContainerServerTest, ThePhoneMarksTitlesAndTogglesFavourites)
{
    AppContainer& made = make();
    const QString film = addMedia(u"La Chimère"_s, MediaKind::movie);
    addFileTo(film, u"/films/a.mkv"_s);
    addFileTo(film, u"/films/b.mkv"_s);
    QCoro::waitFor(made.store()->reloadFromDatabase());
    const LibraryServer::Sources sources = made.sourcesDuServeur();
    // Dereferences without a check, so the film must already be loaded; each call takes a fresh
    // copy.
    const auto item = [&] { return *made.store()->item(film); };

    // Marking a title reaches each of its files, here two.
    sources.marquer(film, true);
    EXPECT_EQ(item().watchedFileCount(), 2);
    sources.marquer(film, false);
    EXPECT_EQ(item().watchedFileCount(), 0);
    // Unmarking removes the progress entries themselves instead of keeping them with the watched
    // flag off.
    EXPECT_TRUE(item().progress.isEmpty());
    sources.marquer(u"inconnu"_s, true);

    // Compared with the earlier value, so the test does not depend on how a new title starts.
    const bool before = item().userData.favorite;
    sources.basculerFavori(film);
    EXPECT_NE(item().userData.favorite, before);
    sources.basculerFavori(u"inconnu"_s);
}

TEST_F(AppContainerServerTest, TheTvRemoteEntersLeavesAndReadsTheFocus)
{
    AppContainer& made = make();
    const LibraryServer::Sources sources = made.sourcesDuServeur();
    const auto state = [&] { return QJsonDocument::fromJson(sources.grandEcran()).object(); };

    QJsonObject idle = state();
    // QJsonObject returns its keys sorted, so this also shows that an idle answer carries nothing
    // beyond these three.
    EXPECT_EQ(idle.keys(), QStringList({ u"actif"_s, u"position"_s, u"total"_s }));
    EXPECT_EQ(idle.value("position"_L1).toInt(), 1);
    // The default of -1 tells a missing key from a real total of 0.
    EXPECT_EQ(idle.value("total"_L1).toInt(-1), 0);

    // Sent while the TV mode is off: it must not hinder the entry that follows.
    sources.commanderGrandEcran(u"HAUT"_s);
    sources.commanderGrandEcran(u"entrer"_s);
    EXPECT_TRUE(made.enGrandEcran());
    EXPECT_TRUE(state().value("actif"_L1).toBool());
    sources.commanderGrandEcran(u"envies"_s);
    EXPECT_TRUE(made.grandEcran()->enviesOuvertes());
    sources.commanderGrandEcran(u"sortir"_s);
    EXPECT_FALSE(made.enGrandEcran());
    EXPECT_TRUE(made.grandEcran()->enviesOuvertes()) << "leaving keeps the questionnaire";
    // The same command opens and closes the questionnaire, and enters the TV mode if needed: here
    // it closes what was left open and enters again.
    sources.commanderGrandEcran(u"envies"_s);
    EXPECT_FALSE(made.grandEcran()->enviesOuvertes());
    EXPECT_TRUE(made.enGrandEcran());
}

TEST_F(AppContainerServerTest, WithNothingLoadedThePlayerIsInactiveAndIgnoresCommands)
{
    AppContainer& made = make();
    const LibraryServer::Sources sources = made.sourcesDuServeur();
    sources.commanderLecture(u"volume"_s, 10, std::nullopt);
    sources.commanderLecture(u"stop"_s, std::nullopt, std::nullopt);
    const QJsonObject state = QJsonDocument::fromJson(sources.lectureEnCours()).object();
    // The defaults given here and to "titre" are the wrong answers on purpose, so a missing key
    // fails instead of passing for an inactive player.
    EXPECT_FALSE(state.value("actif"_L1).toBool(true));
    EXPECT_EQ(state.value("titre"_L1).toString(u"absent"_s), u""_s);
    EXPECT_TRUE(state.value("pistesAudio"_L1).isArray());
    EXPECT_EQ(state.value("volume"_L1).toInt(), made.player()->volume());
}
