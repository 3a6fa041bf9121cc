#include "LibraryStoreMetadataFixture.h"
#include "LogCapture.h"
#include "Models/MetadataCandidate.h"
#include "Persistence/MetadataScope.h"
#include "Services/Library/JournalRenommage.h"
#include "Services/Library/LibraryQuery.h"
#include "Services/Metadata/MetadataService.h"
#include "Services/Network/HTTPError.h"
#include "Services/Library/FolderWatcher.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

class LibraryStoreRefreshTest : public LibraryStoreMetadataFixture
{
protected:
    /// Answers every film detail request with a film named after its id.
    void serveFilms()
    {
        tmdbHost.fallback([](const RecordedRequest& request) {
            const QString prefix = u"/3/movie/"_s;
            if (!request.path.startsWith(prefix))
                return FakeResponse::json("{}", 404);
            const qint64 id = request.path.mid(prefix.size()).toLongLong();
            return movie(id, u"Film "_s + QString::number(id));
        });
    }

    std::optional<Media> storedMedia(const QString& id)
    {
        const auto all = database->allMedia();
        for (const Media& media : all.value())
            if (media.id == id)
                return media;
        return std::nullopt;
    }
};

TEST_F(LibraryStoreRefreshTest, refreshKeepsFourTitlesInHandAndAppliesEachResult)
{
    serveFilms();
    QStringList ids;
    for (int index = 1; index <= 10; ++index)
        ids.append(addMedia(u"titre "_s + QString::number(index), MediaKind::movie, 100 + index).id);
    LibraryStore& library = openWithServers();

    // A title is in hand from its first request until its result reaches the published list.
    QSet<QString> started;
    qsizetype mostInHand = 0;
    const auto finished = [&] {
        qsizetype count = 0;
        for (const LibraryItem& item : library.items())
            count += item.media.metadataState == MetadataState::matched ? 1 : 0;
        return count;
    };
    QObject::connect(&tmdbHost, &FakeHttpServer::requestReceived, [&](const RecordedRequest& request) {
        started.insert(request.path);
        mostInHand = std::max(mostInHand, started.size() - finished());
    });
    QList<LibraryPhase> phases;
    QObject::connect(&library, &LibraryStore::phaseChanged, [&] { phases.append(library.phase()); });

    drive(library.refreshMetadata(MetadataScope::all()));

    EXPECT_EQ(mostInHand, 4);
    ASSERT_EQ(phases.size(), 12);
    for (qint64 done = 0; done <= 10; ++done)
        EXPECT_EQ(phases[done], LibraryPhase::enriching(done, 10));
    EXPECT_EQ(phases.last(), LibraryPhase::idle());
    for (const QString& id : ids) {
        const std::optional<Media> stored = storedMedia(id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->metadataState, MetadataState::matched);
        EXPECT_EQ(stored->title, u"Film "_s + QString::number(*stored->tmdbID));
    }
}

struct KeyWantCase
{
    const char* name;
    QString key;
    bool hasOwnKey;
};

void PrintTo(const KeyWantCase& row, std::ostream* out)
{
    *out << row.name;
}

class LibraryStoreKeyWantTest : public LibraryStoreRefreshTest, public testing::WithParamInterface<KeyWantCase>
{
};

// Without the backend's relay, a missing or refused key fails every title alike: one banner a
// launch, whose button leads to the key's settings page, and one log line, not one per title.
TEST_P(LibraryStoreKeyWantTest, IsToldOnceALaunchWithTheWayToTheSettings)
{
    settings->setTmdbKey(GetParam().key);
    tmdbHost.fallback([](const RecordedRequest&) { return FakeResponse::json(R"({"status_code":7})", 401); });
    for (int index = 1; index <= 3; ++index)
        addMedia(u"Titre "_s + QString::number(index));
    LibraryStore& library = openWithServers(false);
    LogCapture log;

    drive(library.refreshMetadata(MetadataScope::all()));

    ASSERT_TRUE(library.banner());
    EXPECT_EQ(library.banner()->kind(), BannerMessage::Kind::warning);
    EXPECT_EQ(library.banner()->text(), LibraryStore::missingKeyText(GetParam().hasOwnKey, false));
    EXPECT_EQ(library.banner()->actionTitle(), u"Ouvrir les Réglages"_s);
    EXPECT_EQ(library.banner()->settingsPage(), u"metadonnees"_s);
    library.clearBanner();
    drive(library.refreshMetadata(MetadataScope::all()));
    EXPECT_FALSE(library.banner()) << "once a launch";
    qsizetype warnings = 0;
    for (const LogCapture::Line& line : log.lines())
        warnings += line.type == QtWarningMsg ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    for (const LibraryItem& item : library.items())
        EXPECT_EQ(item.media.metadataState, MetadataState::failed) << item.media.title.toStdString();
    EXPECT_TRUE(backend.requests().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Keys, LibraryStoreKeyWantTest,
    testing::Values(KeyWantCase { "noKey", QString(), false }, KeyWantCase { "refusedKey", u"cle-tmdb"_s, true }),
    [](const testing::TestParamInfo<KeyWantCase>& info) { return info.param.name; });

struct NewKeyCase
{
    const char* name;
    QString key;
    bool autoFetch;
    bool identified;
};

void PrintTo(const NewKeyCase& row, std::ostream* out)
{
    *out << row.name;
}

class LibraryStoreNewKeyTest : public LibraryStoreRefreshTest, public testing::WithParamInterface<NewKeyCase>
{
};

// A key typed in the settings identifies the titles that waited for one, without a rescan; a key
// TMDB refuses starts nothing, and neither does any key while automatic identification is off.
TEST_P(LibraryStoreNewKeyTest, IdentifiesTheTitlesThatWaitedForAKeyTMDBAccepts)
{
    const NewKeyCase& c = GetParam();
    serveFilms();
    tmdbHost.route("GET", u"/3/configuration"_s, [](const RecordedRequest& request) {
        return request.queryValue(u"api_key"_s) == u"cle-tmdb-valide"_s
            ? FakeResponse::json(R"({"images":{"secure_base_url":"https://image.tmdb.org/t/p/"}})")
            : FakeResponse::json(R"({"status_code":7,"success":false})", 401);
    });
    settings->setTmdbKey(QString());
    settings->setAutoFetchMetadata(c.autoFetch);
    for (int index = 1; index <= 3; ++index)
        addMedia(u"titre "_s + QString::number(index), MediaKind::movie, 100 + index);
    LibraryStore& library = openWithServers(false);
    drive(library.refreshMetadata(MetadataScope::missingOrStale()));
    const auto all = [&](MetadataState state) {
        return std::all_of(library.items().cbegin(), library.items().cend(),
            [&](const LibraryItem& item) { return item.media.metadataState == state; });
    };
    ASSERT_TRUE(all(MetadataState::failed)) << "no key, no server: every title waits for a key";

    settings->setTmdbKey(c.key);

    if (c.identified) {
        ASSERT_TRUE(until([&] { return all(MetadataState::matched) && !library.phase().isBusy(); }));
        EXPECT_EQ(library.items().first().media.title, u"Film 101"_s);
        return;
    }
    ASSERT_TRUE(until([&] {
        return library.metadata().configuration().tmdbKey == c.key
            && (!c.autoFetch || tmdbHost.requestCount(u"/3/configuration"_s) == 1);
    }));
    // Nothing tells that nothing will start: give the answer the time to come back.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(all(MetadataState::failed));
    EXPECT_EQ(tmdbHost.requestCount(u"/3/movie/101"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, LibraryStoreNewKeyTest,
    testing::Values(NewKeyCase { "accepted", u"cle-tmdb-valide"_s, true, true },
        NewKeyCase { "refused", u"cle-inventee"_s, true, false },
        NewKeyCase { "acceptedWithoutAutomaticIdentification", u"cle-tmdb-valide"_s, false, false }),
    [](const testing::TestParamInfo<NewKeyCase>& info) { return info.param.name; });

TEST(LibraryStoreKeyWantTexts, SayWhatIsWantedAndNeverPromiseARelayThatIsNotThere)
{
    EXPECT_EQ(LibraryStore::missingKeyText(false, false),
        u"Vos titres ne peuvent pas être identifiés : sans serveur configuré, Vimbo a besoin de votre propre clé "
        u"TMDB, gratuite sur themoviedb.org. Saisissez‑la dans les Réglages."_s);
    EXPECT_TRUE(LibraryStore::missingKeyText(true, false).contains(u"aucun serveur n'est configuré"_s));
    EXPECT_EQ(LibraryStore::missingKeyText(true, true),
        u"Vos titres ne peuvent pas être identifiés : TMDB refuse votre clé. Vérifiez‑la dans les Réglages."_s);
}

struct RelayDownCase
{
    const char* name;
    std::optional<FakeResponse> answer; ///< the relay's; none: nothing answers
    QString titleError;
};

void PrintTo(const RelayDownCase& row, std::ostream* out)
{
    *out << row.name;
}

class LibraryStoreRelayDownTest : public LibraryStoreRefreshTest, public testing::WithParamInterface<RelayDownCase>
{
};

// With a server and no key of one's own, a relay that refuses, fails or does not answer is no "no
// such title": each title says what happened, and one banner a launch gives the way out.
TEST_P(LibraryStoreRelayDownTest, IsToldOnceALaunchWithTheWayToOnesOwnKeys)
{
    settings->setTmdbKey(QString());
    settings->setOmdbKey(QString());
    if (GetParam().answer)
        backend.fallback([answer = *GetParam().answer](const RecordedRequest&) { return answer; });
    else
        backend.close();
    for (int index = 1; index <= 3; ++index)
        addMedia(u"Titre "_s + QString::number(index));
    LibraryStore& library = openWithServers();

    drive(library.refreshMetadata(MetadataScope::all()));

    ASSERT_TRUE(library.banner());
    EXPECT_EQ(library.banner()->kind(), BannerMessage::Kind::warning);
    EXPECT_EQ(library.banner()->text(),
        u"Vos titres ne peuvent pas être identifiés : le relais TMDB de votre serveur ne répond pas ou refuse les "
        u"demandes. Saisissez votre propre clé TMDB dans les Réglages, section « Vos propres clés »."_s);
    EXPECT_EQ(library.banner()->actionTitle(), u"Ouvrir les Réglages"_s);
    EXPECT_EQ(library.banner()->settingsPage(), u"metadonnees"_s);
    for (const LibraryItem& item : library.items()) {
        EXPECT_EQ(item.media.metadataState, MetadataState::failed) << item.media.title.toStdString();
        EXPECT_EQ(item.media.metadataError, GetParam().titleError);
    }
    library.clearBanner();
    drive(library.refreshMetadata(MetadataScope::all()));
    EXPECT_FALSE(library.banner()) << "once a launch";
    EXPECT_TRUE(tmdbHost.requests().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Relays, LibraryStoreRelayDownTest,
    testing::Values(RelayDownCase { "functionMissing",
                        FakeResponse::json(R"({"code":"NOT_FOUND","message":"Requested function was not found"})", 404),
                        u"Le serveur refuse de relayer TMDB (erreur 404)."_s },
        RelayDownCase {
            "outage", FakeResponse::text("panne", 503), u"Le relais TMDB du serveur est en panne (erreur 503)."_s },
        RelayDownCase { "noAnswer", std::nullopt, u"Le relais TMDB du serveur ne répond pas."_s }),
    [](const testing::TestParamInfo<RelayDownCase>& info) { return info.param.name; });

// A title the user deletes while its metadata is on the way must not come back with it.
TEST_F(LibraryStoreRefreshTest, resultOfADeletedTitleIsNotWritten)
{
    serveFilms();
    const Media film = addMedia(u"alien"_s, MediaKind::movie, 348);
    addFile(film, u"alien.mkv"_s);
    LibraryStore& library = openWithServers();
    QObject::connect(&tmdbHost, &FakeHttpServer::requestReceived,
        [&] { exec(u"DELETE FROM media WHERE id = ?;"_s, { SQLValue::text(film.id) }); });

    drive(library.refreshMetadata(MetadataScope::single(film.id)));

    EXPECT_FALSE(storedMedia(film.id));
    EXPECT_TRUE(database->filesForMedia(film.id).value().isEmpty());
    reload();
    EXPECT_TRUE(library.items().isEmpty());
}

TEST_F(LibraryStoreRefreshTest, rematchFetchesTheChosenTitleAndMarksItAsTheUsersChoice)
{
    serveFilms();
    const Media film = addMedia(u"matrice"_s, MediaKind::movie);
    LibraryStore& library = openWithServers();
    EXPECT_FALSE(library.localItem(603, MediaKind::movie));

    drive(library.rematch(itemOf(film), MetadataCandidate { 603, u"The Matrix"_s }));

    // The look-up by TMDB id knows the title under its new identity at once.
    ASSERT_TRUE(library.localItem(603, MediaKind::movie));
    EXPECT_EQ(library.localItem(603, MediaKind::movie)->media.id, film.id);
    EXPECT_EQ(tmdbHost.requestCount(u"/3/movie/603"_s), 1);
    const std::optional<Media> stored = storedMedia(film.id);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->manualMatch);
    EXPECT_EQ(stored->tmdbID, 603);
    ASSERT_TRUE(library.banner());
    EXPECT_EQ(library.banner()->kind(), BannerMessage::Kind::success);
    EXPECT_EQ(library.banner()->text(), u"« Film 603 » a été réidentifié."_s);
    EXPECT_EQ(library.phase(), LibraryPhase::idle());
}

// Sync finds progress by the title's identification: what it brought while « Le Grand Restaurant »
// was taken for « Le Grand Bleu » was that film's, and goes once the title is identified anew, in
// the database too. What was played here since, and a title whose identification stays, keep theirs.
TEST_F(LibraryStoreRefreshTest, aNewIdentificationDropsTheProgressSyncBroughtForTheFormerOne)
{
    struct Case
    {
        const char* name;
        bool playedHereSince;
        qint64 newID;
        bool kept;
    };
    const Case cases[] = {
        { "re-identified", false, 5967, false },
        { "re-identified, played here since", true, 5967, true },
        { "identified again as the same film", false, 175, true },
    };
    serveFilms();
    QList<std::pair<Media, VideoFile>> titles;
    for (const Case& test : cases) {
        const Media film = addMedia(QString::fromUtf8(test.name), MediaKind::movie, 175);
        titles.append({ film, addFile(film, QString::fromUtf8(test.name) + u".mkv"_s) });
    }
    LibraryStore& library = openWithServers();
    QList<PlaybackProgress> pulled;
    for (const auto& [film, file] : titles)
        pulled.append(PlaybackProgress { file.id, film.id, 3 * 60, 6000, false, 0, clock.now().addSecs(-3600) });
    run(library.applyRemoteProgress(pulled));

    for (qsizetype index = 0; index < titles.size(); ++index) {
        const Case& test = cases[index];
        const auto& [film, file] = titles.at(index);
        if (test.playedHereSince)
            library.recordProgress(file.id, 600, 6000, false, true);

        drive(library.rematch(itemOf(film), MetadataCandidate { test.newID, u"Autre"_s }));

        EXPECT_EQ(itemOf(film).progress.contains(file.id), test.kept) << test.name;
        EXPECT_EQ(storedProgress(file.id).has_value(), test.kept) << test.name;
    }
}

// A refused fetch is no success: the user is told it failed.
TEST_F(LibraryStoreRefreshTest, failedRematchIsReportedAsAFailure)
{
    tmdbHost.fallback([](const RecordedRequest&) { return FakeResponse::text("panne", 404); });
    const Media film = addMedia(u"matrice"_s, MediaKind::movie);
    LibraryStore& library = openWithServers();

    drive(library.rematch(itemOf(film), MetadataCandidate { 603, u"The Matrix"_s }));

    ASSERT_TRUE(library.banner());
    EXPECT_EQ(library.banner()->kind(), BannerMessage::Kind::error);
    EXPECT_TRUE(library.banner()->text().startsWith(u"« matrice » n'a pas pu être réidentifié"_s));
    const std::optional<Media> stored = storedMedia(film.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->metadataState, MetadataState::failed);
    EXPECT_EQ(stored->tmdbID, 603);
}

// Without a key or a relay (or without a network) every title would fail alike; a rescan retries
// the failed ones, and each failure reaches every screen: at 5,000 titles the idle program never
// rested. The first such failure ends the refresh.
TEST_F(LibraryStoreRefreshTest, refreshThatNoServerCanAnswerFailsTheTitlesLeftInOneChange)
{
    const QString noServer = HTTPError::simple(HTTPError::Kind::noServer).description();
    for (int index = 1; index <= 12; ++index)
        addMedia(u"titre "_s + QString::number(index), MediaKind::movie);
    settings->setTmdbKey(QString());
    MetadataEndpoints withoutServer;
    withoutServer.tmdbApiBase = tmdbHost.baseUrl().toString();
    withoutServer.omdbApiBase = omdbHost.baseUrl().toString();
    withoutServer.tmdbRelaySwitch = &tmdbSwitch;
    withoutServer.omdbRelaySwitch = &omdbSwitch;
    store = std::make_unique<LibraryStore>(*database, *settings, clock, withoutServer);
    run(store->waitForLoad());
    int published = 0;
    QObject::connect(store.get(), &LibraryStore::itemChanged, [&] { ++published; });
    QObject::connect(store.get(), &LibraryStore::itemsChanged, [&] { ++published; });

    drive(store->refreshMetadata(MetadataScope::missingOrStale()));

    EXPECT_EQ(published, 2) << "the first failure, then the titles left together";
    for (const LibraryItem& item : store->items()) {
        EXPECT_EQ(item.media.metadataState, MetadataState::failed) << item.media.title.toStdString();
        EXPECT_EQ(storedMedia(item.media.id)->metadataError, noServer) << item.media.title.toStdString();
    }
    EXPECT_EQ(store->phase(), LibraryPhase::idle());

    // The next scan's refresh takes the failed titles again, and fails them alike.
    drive(store->refreshMetadata(MetadataScope::missingOrStale()));
    EXPECT_LE(published, 4) << "at most the first failure and the titles left, which may not have changed";
    EXPECT_EQ(store->phase(), LibraryPhase::idle());
    EXPECT_TRUE(tmdbHost.requests().isEmpty());
}

// What the library's search finds follows the title's identity, searched before and after: the
// words of its new name and credits find it, those it no longer holds do not.
TEST_F(LibraryStoreRefreshTest, searchFollowsIdentificationReidentificationAndRefresh)
{
    QHash<qint64, std::pair<QString, QString>> films { { 11, { u"La Deuxième Vie"_s, u"Agnès Réal"_s } },
        { 12, { u"Le Troisième Homme"_s, u"Carol Reed"_s } } };
    tmdbHost.fallback([&](const RecordedRequest& request) {
        const qint64 id = request.path.section(u'/', -1).toLongLong();
        if (!request.path.startsWith(u"/3/movie/"_s) || !films.contains(id))
            return FakeResponse::json("{}", 404);
        const auto& [title, director] = films.value(id);
        return FakeResponse::json(R"({"id":)" + QByteArray::number(id) + R"(,"title":")" + title.toUtf8()
            + R"(","release_date":"1949-09-02","credits":{"cast":[],"crew":[{"id":1,"name":")" + director.toUtf8()
            + R"(","job":"Director"}]}})");
    });
    const Media film = addMedia(u"Titre provisoire"_s, MediaKind::movie, 11);
    LibraryStore& library = openWithServers();
    const auto finds = [&](const QString& text) { return !LibraryQuery::search(library.items(), text).isEmpty(); };
    ASSERT_TRUE(finds(u"provisoire"_s));

    drive(library.refreshMetadata(MetadataScope::missingOrStale()));
    EXPECT_TRUE(finds(u"deuxième"_s));
    EXPECT_TRUE(finds(u"agnes"_s));
    EXPECT_FALSE(finds(u"provisoire"_s));

    drive(library.rematch(library.items().first(), MetadataCandidate { 12, u"Le Troisième Homme"_s }));
    EXPECT_TRUE(finds(u"troisieme reed"_s));
    EXPECT_FALSE(finds(u"deuxieme"_s));
    EXPECT_FALSE(finds(u"agnes"_s));

    films[12].second = u"Orson Welles"_s;
    drive(library.refreshMetadata(MetadataScope::single(film.id)));
    EXPECT_TRUE(finds(u"welles"_s));
    EXPECT_FALSE(finds(u"reed"_s));
}

TEST_F(LibraryStoreRefreshTest, cancelledRefreshAppliesNothingMoreAndEndsIdle)
{
    serveFilms();
    for (int index = 1; index <= 6; ++index)
        addMedia(u"titre "_s + QString::number(index), MediaKind::movie, 100 + index);
    LibraryStore& library = openWithServers();
    QObject::connect(&tmdbHost, &FakeHttpServer::requestReceived, [&] { library.cancelBackgroundWork(); });

    drive(library.refreshMetadata(MetadataScope::all()));

    for (const LibraryItem& item : library.items())
        EXPECT_EQ(item.media.metadataState, MetadataState::pending);
    EXPECT_EQ(library.phase(), LibraryPhase::idle());
}

} // namespace

namespace {

/// An episode of a show in the series folder, written an hour before the test clock's now.
void makeEpisode(const QString& path, const QDateTime& now)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile video(path);
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    ASSERT_TRUE(video.resize(50LL * 1000 * 1000)); // sparse: above the scanner's smallest episode
    ASSERT_TRUE(video.setFileTime(now.addSecs(-3600), QFileDevice::FileModificationTime));
}

/// A TMDB season answer listing episodes 1 to `count`, each with its name, synopsis, still and day.
FakeResponse seasonAnswer(int count)
{
    QByteArray episodes;
    for (int episode = 1; episode <= count; ++episode)
        episodes += (episode > 1 ? "," : "") + QByteArray(R"({"episode_number":)") + QByteArray::number(episode)
            + R"(,"name":"Épisode )" + QByteArray::number(episode) + R"(","overview":"Résumé.","still_path":"/s1e)"
            + QByteArray::number(episode) + R"(.jpg","air_date":"2014-04-)" + QByteArray::number(14 + episode) + "\"}";
    return FakeResponse::json(R"({"season_number":1,"episodes":[)" + episodes + "]}");
}

// An episode that arrives in a show already identified (a weekly show's next one) takes its details
// at its scan, from the show's season: asked again since it was answered before the episode aired,
// and not again once it holds it.
TEST_F(LibraryStoreRefreshTest, anEpisodeArrivingInAnIdentifiedShowTakesItsDetailsAtItsScan)
{
    const QString series = sandbox.root() + u"/Séries"_s;
    makeEpisode(series + u"/Fargo/Fargo.S01E01.720p.WEB.mkv"_s, clock.now());
    settings->setSeriesFolder(QUrl::fromLocalFile(series));
    settings->setAutoFetchMetadata(true);
    settings->setRenameAfterMatch(false);
    tmdbHost.route("GET", u"/3/search/tv"_s,
        FakeResponse::json(
            R"({"page":1,"results":[{"id":60622,"name":"Fargo","original_name":"Fargo","first_air_date":"2014-04-15"}]})"));
    tmdbHost.route("GET", u"/3/tv/60622"_s,
        FakeResponse::json(
            R"({"id":60622,"name":"Fargo","first_air_date":"2014-04-15","seasons":[{"season_number":1,"episode_count":10}]})"));
    tmdbHost.routeSequence("GET", u"/3/tv/60622/season/1"_s, { seasonAnswer(1), seasonAnswer(2), seasonAnswer(2) });
    LibraryStore& library = openWithServers();
    drive(library.scan(LibraryStore::ScanReason::manual));
    ASSERT_EQ(library.items().size(), 1);
    ASSERT_EQ(library.items().first().media.metadataState, MetadataState::matched);

    makeEpisode(series + u"/Fargo/Fargo.S01E02.720p.WEB.mkv"_s, clock.now());
    drive(library.scan(LibraryStore::ScanReason::manual));

    ASSERT_EQ(library.items().size(), 1);
    const QList<VideoFile> files = library.items().first().files;
    ASSERT_EQ(files.size(), 2);
    const auto second = std::find_if(files.cbegin(), files.cend(), [](const VideoFile& f) { return f.episode == 2; });
    ASSERT_NE(second, files.cend());
    EXPECT_EQ(second->episodeTitle, u"Épisode 2"_s);
    EXPECT_EQ(second->episodeStill, tmdbImageBase + u"w300/s1e2.jpg"_s);
    EXPECT_EQ(second->episodeAirDate, u"2014-04-16"_s);
    EXPECT_EQ(tmdbHost.requestCount(u"/3/tv/60622/season/1"_s), 2);

    drive(library.scan(LibraryStore::ScanReason::manual));
    EXPECT_EQ(tmdbHost.requestCount(u"/3/tv/60622/season/1"_s), 2)
        << "a season holding its episodes is not asked again";
}

TEST_F(LibraryStoreRefreshTest, scanIdentifiesNewTitlesThenRenamesTheirFiles)
{
    const QString films = sandbox.root() + u"/Films"_s;
    QDir().mkpath(films);
    QFile video(films + u"/alien.1979.mkv"_s);
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    ASSERT_TRUE(video.resize(200LL * 1000 * 1000)); // sparse: above the scanner's smallest film
    // Written an hour before the test clock's now, whatever the real date: renaming spares recent files.
    ASSERT_TRUE(video.setFileTime(clock.now().addSecs(-3600), QFileDevice::FileModificationTime));
    video.close();
    settings->setMoviesFolder(QUrl::fromLocalFile(films));
    settings->setAutoFetchMetadata(true);
    settings->setRenameAfterMatch(true);
    tmdbHost.route("GET", u"/3/search/movie"_s,
        FakeResponse::json(
            R"({"page":1,"results":[{"id":348,"title":"Alien","original_title":"Alien","release_date":"1979-05-25"}]})"));
    tmdbHost.route("GET", u"/3/movie/348"_s, movie(348, u"Alien"_s));
    LibraryStore& library = openWithServers();
    JournalRenommage journal(
        clock, [films] { return QStringList { films }; }, sandbox.path(u"data/renommages.json"_s));
    library.setJournalRenommage(&journal);

    drive(library.scan(LibraryStore::ScanReason::manual));

    ASSERT_EQ(library.items().size(), 1);
    EXPECT_EQ(library.items().first().media.metadataState, MetadataState::matched);
    EXPECT_EQ(library.items().first().files.first().filename, u"Alien (2001).mkv"_s);
    EXPECT_TRUE(QFile::exists(films + u"/Alien (2001).mkv"_s));
}

} // namespace

namespace {

class LibraryStoreScanFollowUps : public LibraryStoreRefreshTest
{
protected:
    /// A film large enough for the scan, sparse.
    static void addVideo(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(25 * 1024 * 1024));
    }
};

// A file that lands while a scan's titles are being identified (TMDB never answers here) is listed
// without waiting for them: the scan after it takes the identification over.
TEST_F(LibraryStoreScanFollowUps, AFileLandedWhileTitlesAreIdentifiedIsListedWithoutWaitingForThem)
{
    QList<FakeHttpServer::Reply> held;
    tmdbHost.fallbackDeferred([&held](const RecordedRequest&, FakeHttpServer::Reply reply) { held.append(reply); });
    const QString films = sandbox.path(u"Films"_s);
    addVideo(films + u"/Heat (1995)/Heat.1995.1080p.mkv"_s);
    settings->setMoviesFolder(QUrl::fromLocalFile(films));
    settings->setAutoFetchMetadata(true);
    LibraryStore& library = openWithServers(false);
    library.watcher().setDebounceInterval(std::chrono::milliseconds(50));
    bool landed = false;
    QObject::connect(&library, &LibraryStore::phaseChanged, &library, [&] {
        if (library.phase().kind() == LibraryPhase::Kind::enriching && !std::exchange(landed, true))
            addVideo(films + u"/Drive (2011)/Drive.2011.1080p.mkv"_s);
    });

    auto scanning = library.scan(LibraryStore::ScanReason::manual);

    // A safety net, not a measure: the wait ends with the scan that lists the film.
    EXPECT_TRUE(QTest::qWaitFor([&] { return library.items().size() == 2; }, 20000));
    EXPECT_TRUE(landed);
    for (const FakeHttpServer::Reply& reply : held)
        reply(FakeResponse::json("{}", 404));
}

} // namespace
