// Renders the page of a catalogue title into PNG files (tests/data/screens in the build folder)
// over real services: the library store reads the record from a fake TMDB server and release
// availability asks a Torznab indexer on a fake server. States: downloadable, owned already, and
// the failure block with its retry.
#include "App/AppState.h"
#include "ArtworkFixtures.h"
#include "Downloads/RemoteDetailModel.h"
#include "FakeHttpServer.h"
#include "LibraryStoreMetadataFixture.h"
#include "PickerFixture.h"
#include "QmlScene.h"
#include "Services/Download/IndexerThrottle.h"
#include "Services/Download/ReleaseAvailability.h"
#include "Services/Download/ReleaseRanking.h"
#include "Services/Download/SourceReputation.h"
#include "Services/Network/ImageCache.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QQmlProperty>
#include <QTest>

namespace {

// The cast covers three forms of profile_path: a path, an explicit null and, for the last actor,
// no key at all. The tests compare the title with both the hero text and the download query, and
// the poster and backdrop names are the suffixes the image fallback looks for.
const QByteArray Anatomy = R"({"id":915935,"title":"Anatomie d'une chute","original_title":"Anatomie d'une chute",
 "overview":"Sandra, Samuel et leur fils malvoyant de 11 ans, Daniel, vivent depuis un an loin de tout, à la montagne. Un jour, Samuel est retrouvé mort au pied de leur maison. Une enquête pour mort suspecte est ouverte. Sandra est bientôt inculpée malgré le doute : suicide ou homicide ?",
 "runtime":151,"release_date":"2023-08-23","poster_path":"/affiche.png","backdrop_path":"/fond.png",
 "genres":[{"id":53,"name":"Thriller"},{"id":80,"name":"Crime"},{"id":18,"name":"Drame"},{"id":9648,"name":"Mystère"}],
 "vote_average":7.7,"vote_count":2410,"imdb_id":"tt17009710","status":"Released","original_language":"fr",
 "production_companies":[{"id":1,"name":"Les Films Pelléas"},{"id":2,"name":"Les Films de Pierre"},{"id":3,"name":"France 2 Cinéma"},{"id":4,"name":"Auvergne-Rhône-Alpes Cinéma"}],
 "credits":{"cast":[{"id":1,"name":"Sandra Hüller","character":"Sandra Voyter","profile_path":"/visage1.png","order":0},
   {"id":2,"name":"Swann Arlaud","character":"Maître Vincent Renzi","profile_path":null,"order":1},
   {"id":3,"name":"Milo Machado-Graner","character":"Daniel Maleski","profile_path":"/visage3.png","order":2},
   {"id":4,"name":"Antoine Reinartz","character":"L'avocat général","order":3}],
  "crew":[{"id":9,"name":"Justine Triet","job":"Director","department":"Directing"}]},
 "videos":{"results":[{"iso_639_1":"fr","name":"Bande-annonce","key":"abc123","site":"YouTube","type":"Trailer","official":true}]},
 "release_dates":{"results":[]}})";

} // namespace

// The constructor scripts the servers and builds the indexer side. Each test then adds its library
// rows or replaces a route, calls openWithServers, and only then showPage, which dereferences the
// store.
class RemoteDetailRenderTest : public LibraryStoreMetadataFixture
{
protected:
    RemoteDetailRenderTest()
        : images(sandbox.path(u"cache/images"_s))
        , appState(*defaults)
    {
        // The /img/ segment keeps picture requests apart from the /3/ API paths on the same host,
        // which is how the fallback tells them apart.
        tmdbImageBase = tmdbHost.baseUrl().toString() + u"/img/"_s;
        tmdbHost.fallback([](const RecordedRequest& request) {
            if (!request.path.startsWith(u"/img/"_s))
                return FakeResponse::json("{}", 404);
            // Only the end of the path is compared, so whatever stands between the image base and
            // the file name does not matter.
            if (request.path.endsWith(u"/affiche.png"_s))
                return posterResponse(u"ANATOMIE\nD'UNE CHUTE"_s, QColor(190, 180, 160), QColor(30, 30, 34));
            if (request.path.endsWith(u"/fond.png"_s))
                return pngResponse(QSize(1280, 720), QColor(120, 130, 150));
            // Other pictures, such as the cast's visage1.png and visage3.png, get a plain
            // portrait.
            return pngResponse(QSize(185, 278), QColor(150, 110, 90));
        });
        tmdbHost.route("GET", u"/3/movie/915935"_s, FakeResponse::json(Anatomy));
        tmdbHost.route("GET", u"/3/movie/915935/recommendations"_s, FakeResponse::json(R"({"page":1,"results":[]})"));
        tmdbHost.route("GET", u"/3/movie/915935/similar"_s, FakeResponse::json(R"({"page":1,"results":[]})"));
        // Three entries in the feed give the "3 versions" that the download button is expected to
        // show.
        torznab.route("GET", u"/api"_s,
            FakeResponse::text(
                PickerFixture::torznabFeed({ { u"Anatomie.d.une.chute.2023.FRENCH.1080p.WEB.H264"_s, 41 },
                    { u"Anatomie.d.une.chute.2023.FRENCH.2160p.HDR.x265"_s, 12 },
                    { u"Anatomie.d.une.chute.2023.FRENCH.720p.BluRay"_s, 7 } })));
        settings->setFrenchTrackers({});
        availability = std::make_unique<ReleaseAvailability>(
            throttle, network, ranking, clock, sandbox.path(u"availability.json"_s));
        // The source's address ends in /api to meet the route scripted above, so the request
        // counts in the tests measure what this one source was asked.
        availability->update(QList<TorznabSource> {
            TorznabSource { QUuid::createUuid(), u"Index"_s, torznab.baseUrl().toString() + u"/api"_s, true, {} } });
    }

    /// The page for the film, made in a scene over these services and put on screen.
    std::unique_ptr<QmlScene> showPage(QSize size = QSize(1180, 1900))
    {
        auto scene = std::make_unique<QmlScene>(&images, size);
        page = scene->show("RemoteDetailView { width: " + QByteArray::number(size.width())
            + "; height: " + QByteArray::number(size.height()) + "; tmdbID: 915935; kind: \"movie\" }");
        // EXPECT is used because ASSERT needs a function returning void. The null checks that
        // follow let a failed load be reported instead of crashing here.
        EXPECT_TRUE(page);
        model = page ? page->findChild<RemoteDetailModel*>() : nullptr;
        EXPECT_TRUE(model);
        // The QML creates the model and sets its number and kind, so the services can only be
        // handed over once the scene has been loaded.
        if (model)
            model->configure({ store.get(), &appState, RemoteDetailModel::Sources::of(*store, *availability) });
        return scene;
    }

    /// Waits for `done`, the test clock moving 100 ms for every 10 ms of real time: the fake
    /// servers answer long before a search round's time limit, and spacing waits still end.
    bool turnUntil(const std::function<bool()>& done)
    {
        // The ceiling is in real time: at 10 ms a turn it allows about 3,000 turns, which is some
        // 300 s on the test clock.
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 30'000) { // a ceiling, not a timing
            // Waiting runs the event loop, which delivers the network replies; advancing the test
            // clock alone would not.
            QTest::qWait(10);
            clock.advance(std::chrono::milliseconds(100));
        }
        // Asking again tells success from a timeout. The condition may be evaluated many times, so
        // it must have no side effects.
        return done();
    }

    // Walks the visual tree from the page, last child first: with children A and B, B and its
    // descendants are visited before A. If a name occurs twice, the first one met in that order
    // wins. Returns null when nothing matches, and callers dereference the result, so the name
    // must exist.
    QQuickItem* named(const QString& name) const
    {
        QList<QQuickItem*> pending { page };
        while (!pending.isEmpty()) {
            QQuickItem* next = pending.takeLast();
            if (next->objectName() == name)
                return next;
            pending += next->childItems();
        }
        return nullptr;
    }

    // Reads the property by name, so it serves titles, buttons and messages alike without knowing
    // their C++ types.
    QString text(const QString& name) const { return QQmlProperty::read(named(name), u"text"_s).toString(); }

    ImageCache images;
    AppState appState;
    FakeHttpServer torznab;
    QNetworkAccessManager network;
    // Members are initialised in declaration order: the throttle, the reputation and the ranking
    // built on it come before the availability that the constructor makes from them, and are
    // destroyed after it.
    IndexerThrottle throttle { clock };
    SourceReputation reputation { clock, sandbox.path(u"source-reputation.json"_s) };
    ReleaseRanking ranking { reputation };
    std::unique_ptr<ReleaseAvailability> availability;
    // Both pointers refer to objects inside the scene returned by showPage, so they are valid only
    // while the test holds that scene.
    QQuickItem* page = nullptr;
    RemoteDetailModel* model = nullptr;
};

TEST_F(RemoteDetailRenderTest, ADownloadableTitleWithItsReleasesCounted)
{
    openWithServers();
    const auto scene = showPage();
    ASSERT_TRUE(model);
    // Checked before the first turnUntil, while the record is still awaited.
    EXPECT_TRUE(named(u"loadingBlock"_s)->isVisible());

    // The indexers are asked only after the record has arrived, so this one wait covers the title
    // as well as the release count.
    ASSERT_TRUE(turnUntil([&] { return model->hasAvailability(); }));
    scene->save(u"remote-title-downloadable"_s);

    EXPECT_FALSE(named(u"loadingBlock"_s)->isVisible());
    EXPECT_EQ(text(u"heroTitle"_s), u"Anatomie d'une chute"_s);
    EXPECT_EQ(text(u"downloadButton"_s), u"Télécharger — 3 versions"_s);
    EXPECT_EQ(text(u"wishButton"_s), u"À regarder plus tard"_s);
    EXPECT_FALSE(named(u"ownedNotice"_s)->isVisible());
    EXPECT_TRUE(named(u"tmdbButton"_s)->isVisible());
    EXPECT_EQ(torznab.requestCount(u"/api"_s), 1);

    // The download request reaches the navigation state with the page's query.
    QMetaObject::invokeMethod(named(u"downloadButton"_s), "clicked");
    // The click handler runs directly within invokeMethod, so the request is already there without
    // another wait.
    ASSERT_TRUE(appState.pendingDownload());
    EXPECT_EQ(appState.pendingDownload()->query.title, u"Anatomie d'une chute"_s);
}

TEST_F(RemoteDetailRenderTest, AnOwnedTitleShowsTheNoticeAndStillOffersTheDownload)
{
    // The number matches the page's, which is what makes the title count as owned. The rows are
    // written before the store opens, so no reload is needed.
    const Media owned = addMedia(u"Anatomie d'une chute"_s, MediaKind::movie, 915935);
    addFile(owned, u"Anatomie.d.une.chute.2023.mkv"_s);
    addFile(owned, u"Anatomie.d.une.chute.2023.2160p.mkv"_s);
    openWithServers();
    const auto scene = showPage(QSize(1180, 760));
    ASSERT_TRUE(turnUntil([&] { return model->hasAvailability(); }));
    scene->save(u"remote-title-owned"_s);

    ASSERT_TRUE(named(u"ownedNotice"_s)->isVisible());
    EXPECT_TRUE(named(u"downloadButton"_s)->isVisible());
    QMetaObject::invokeMethod(named(u"openLibraryPage"_s), "clicked");
    // The route carries the library's own id, not the catalogue number.
    EXPECT_EQ(appState.path(), (QList<AppRoute> { AppRoute::media(owned.id) }));
}

TEST_F(RemoteDetailRenderTest, AFailedRecordShowsTheRetryThenThePage)
{
    // Takes the place of the constructor's route for the same path: the first request fails and
    // the retry gets the record.
    tmdbHost.routeSequence("GET", u"/3/movie/915935"_s,
        { FakeResponse::json(R"({"status_code":34,"status_message":"introuvable"})", 404),
            FakeResponse::json(Anatomy) });
    openWithServers();
    const auto scene = showPage(QSize(1000, 640));
    // Waits for the end of loading, which a failure reaches too; availability would never come
    // without a record.
    ASSERT_TRUE(turnUntil([&] { return !model->isLoading(); }));
    scene->save(u"remote-title-failure"_s);

    ASSERT_TRUE(named(u"failureBlock"_s)->isVisible());
    EXPECT_EQ(text(u"message"_s), RemoteDetailModel::FailureText);
    // Without a record there is no title to search for, so the indexer must not have been asked.
    EXPECT_EQ(torznab.requestCount(u"/api"_s), 0);

    QMetaObject::invokeMethod(named(u"action"_s), "clicked");
    // Waits for the record itself, since the end of loading alone would not tell a second failure
    // from success.
    ASSERT_TRUE(turnUntil([&] { return model->hasRecord(); }));
    EXPECT_FALSE(named(u"failureBlock"_s)->isVisible());
}
