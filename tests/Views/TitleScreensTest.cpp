// Renders the title page with a French library into PNG files (tests/data/screens in the build
// folder): a film with its files, a series, the identification banner's states and the
// re-identification sheet with candidates; and drives the page the way a user does.
#include "App/AppState.h"
#include "ArtworkFixtures.h"
#include "Components/LibraryActions.h"
#include "Detail/RematchSearch.h"
#include "Detail/TitleFiles.h"
#include "Detail/TitlePage.h"
#include "Downloads/MissingEpisodes.h"
#include "KeyboardWalk.h"
#include "LibraryStoreMetadataFixture.h"
#include "QmlScene.h"
#include "QuickTree.h"
#include "RefusedPlays.h"
#include "SceneSettle.h"
#include "Services/Metadata/MissingEpisodesService.h"
#include "Services/Network/HTTPClient.h"
#include "Services/Network/ImageCache.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackCoordinator.h"
#include "SettledClick.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQmlProperty>
#include <QTest>
#include <functional>
#include <string_view>

namespace {

// Answers the film search with three results of uneven completeness: the second has an empty
// overview, the third an empty original title, no release date and a vote of 0. The banner test
// expects three candidates, so a result lacking these details must stay in the list.
const QByteArray Candidates = R"({"page":1,"results":[
  {"id":1724,"title":"Portrait de la jeune fille en feu","original_title":"Portrait of a Lady on Fire",
   "release_date":"2019-09-18","overview":"1770. Marianne, peintre, doit réaliser le portrait de mariage d'Héloïse, une jeune femme qui vient de quitter le couvent.","vote_average":8.1},
  {"id":1725,"title":"Portrait d'une jeune fille de la fin des années 60 à Bruxelles",
   "original_title":"Portrait d'une jeune fille de la fin des années 60 à Bruxelles","release_date":"1994-01-01",
   "overview":"","vote_average":6.4},
  {"id":1726,"title":"Le Portrait","original_title":"","overview":"Un court métrage.","vote_average":0}]})";

} // namespace

// A test first writes its titles, files and progress to the database and registers the fake host's
// routes, then calls openWithServers(), and then showPage(), which hands the opened store to the
// page. The lookup helpers named(), seasonMenu() and openSeasonMenu() work on the page that
// showPage() stored, so they have nothing to search before it.
class TitleScreensTest : public LibraryStoreMetadataFixture
{
protected:
    // The base class is built first, so its sandbox, settings and clock can be used here. After it
    // the members follow the order of their declaration, not of this list: images has to stay
    // declared above playback, which is constructed with it.
    TitleScreensTest()
        : images(sandbox.path(u"cache/images"_s))
        , playback(*settings, images, clock)
        , appState(*defaults)
    {
    }

    void serveArtwork(const QString& path, const QString& text, QColor top)
    {
        // Registers the picture on the fake host only. A title shows it once its poster or
        // backdrop address is built from the same path with artwork().
        tmdbHost.route("GET", path, posterResponse(text, top, QColor(16, 14, 20)));
    }

    // The host's base address is known at run time only, so picture addresses are put together
    // here. Nothing is inserted between the two parts: the path brings its own leading slash.
    QString artwork(const QString& path) const { return tmdbHost.baseUrl().toString() + path; }

    // Builds the film with the details the page can show. The row exists after addMedia(), but
    // what is set afterwards lives in the local copy alone until the upsert at the end.
    Media addFilm()
    {
        Media film = addMedia(u"Portrait de la jeune fille en feu"_s, MediaKind::movie, 531428);
        film.originalTitle = u"Portrait of a Lady on Fire"_s;
        film.year = 2019;
        film.runtime = 122;
        film.genres = { u"Drame"_s, u"Romance"_s, u"Histoire"_s };
        film.directors = { u"Céline Sciamma"_s };
        film.overview = u"1770. Marianne, peintre, doit réaliser le portrait de mariage d'Héloïse, une jeune femme "
                        u"qui vient de quitter le couvent. Héloïse résiste à son destin d'épouse en refusant de "
                        u"poser. Marianne va devoir la peindre en secret."_s;
        film.certification = u"Tous publics"_s;
        film.language = u"fr"_s;
        film.production = { u"Lilies Films"_s, u"Arte France Cinéma"_s, u"Hold-Up Films"_s, u"Pyramide"_s };
        film.imdbRating = 8.1;
        film.imdbVotes = u"98,412"_s;
        film.tmdbRating = 8.2;
        film.tmdbVotes = 3120;
        film.imdbID = u"tt8613070"_s;
        film.metadataState = MetadataState::matched;
        // Counted from the test clock rather than the machine's, so the age of the metadata is two
        // days on whatever day the test runs.
        film.metadataUpdatedAt = clock.now().addDays(-2);
        serveArtwork(u"/affiche/portrait.png"_s, u"PORTRAIT"_s, QColor(170, 70, 40));
        serveArtwork(u"/fond/portrait.png"_s, u""_s, QColor(60, 70, 100));
        film.posterURL = artwork(u"/affiche/portrait.png"_s);
        film.backdropURL = artwork(u"/fond/portrait.png"_s);
        // Pairs of a name and a role. A null role becomes an empty optional below, which gives the
        // cast row one entry without a role, and the last role is far longer than the others.
        const char* people[][2] = { { "Noémie Merlant", "Marianne" }, { "Adèle Haenel", "Héloïse" },
            { "Luàna Bajrami", "Sophie" }, { "Valeria Golino", "La Comtesse" }, { "Christel Baras", nullptr },
            { "Armande Boulanger", "Une jeune fille qui chante au bord du feu" } };
        for (qint64 index = 0; index < qint64(std::size(people)); ++index) {
            std::optional<QString> photo;
            // Even positions get a photo and odd ones none, so entries 0, 2 and 4 have a picture
            // and 1, 3 and 5 go without. The red part of the colour grows with the index and
            // reaches 90 + 30 * 4 = 210, within the 255 a QColor accepts.
            if (index % 2 == 0) {
                const QString path = u"/visage/%1.png"_s.arg(index);
                serveArtwork(path, u""_s, QColor(90 + 30 * index, 80, 70));
                photo = artwork(path);
            }
            // The ids run from 100 to 105, apart from the index, which is passed again as the last
            // value.
            film.cast.append(CastMember { 100 + index, QString::fromUtf8(people[index][0]),
                people[index][1] ? std::optional<QString>(QString::fromUtf8(people[index][1])) : std::nullopt, photo,
                index });
        }
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a helper
        // returning a Media cannot do.
        EXPECT_TRUE(database->upsert(film));
        return film;
    }

    /// A French series with three files of its first two seasons, the first one watched.
    Media addSeries()
    {
        // The number 62852 is also the one in the paths of serveSeasons(). Both have to change
        // together, or the comparison with TMDB would ask for a series the fake host does not
        // know.
        Media series = addMedia(u"Le Bureau des légendes"_s, MediaKind::series, 62852);
        series.year = 2015;
        series.runtime = 52;
        series.genres = { u"Drame"_s, u"Thriller"_s };
        series.creators = { u"Éric Rochant"_s };
        series.networks = { u"Canal+"_s };
        series.status = u"Terminée"_s;
        series.overview = u"Au sein de la DGSE, le Bureau des légendes forme et dirige à distance les agents "
                          u"infiltrés dans le monde entier."_s;
        series.metadataState = MetadataState::matched;
        serveArtwork(u"/affiche/bureau.png"_s, u"LE BUREAU"_s, QColor(40, 60, 110));
        series.posterURL = artwork(u"/affiche/bureau.png"_s);
        EXPECT_TRUE(database->upsert(series));
        // The file is kept because the progress below refers to it by its id; the two others stay
        // without progress.
        const VideoFile first = addFile(series, u"s01e01.mkv"_s, 1, 1);
        addFile(series, u"s01e02.mkv"_s, 1, 2);
        addFile(series, u"s02e01.mkv"_s, 2, 1);
        // Position and duration are both 3120 seconds, the 52 minutes of the runtime, and the file
        // is marked watched. That makes S01E02 the next episode and leaves one of three files
        // watched.
        addProgress({ first.id, series.id, 3120, 3120, true, 1, clock.now() });
        return series;
    }

    /// TMDB's episode lists of the series: season 1 complete on disk, season 2 lacks three.
    void serveSeasons()
    {
        // Season 0 is listed here but has no route of its own. Seasons 1 and 2 are answered below.
        tmdbHost.route("GET", u"/3/tv/62852"_s, FakeResponse::json(R"({"id":62852,"name":"Le Bureau des légendes",
                "seasons":[{"season_number":0},{"season_number":1},{"season_number":2}]})"));
        tmdbHost.route("GET", u"/3/tv/62852/season/1"_s, FakeResponse::json(R"({"id":1,"episodes":[
                {"episode_number":1,"name":"Épisode 1","air_date":"2015-04-27"},
                {"episode_number":2,"name":"Épisode 2","air_date":"2015-04-27"}]})"));
        // Four episodes against the single s02e01.mkv of addSeries() leave numbers 2, 3 and 4
        // absent. Number 3 has no name, a case the list must also cope with.
        tmdbHost.route("GET", u"/3/tv/62852/season/2"_s, FakeResponse::json(R"({"id":2,"episodes":[
                {"episode_number":1,"name":"Le Retour","air_date":"2016-03-07"},
                {"episode_number":2,"name":"La Taupe","air_date":"2016-03-07"},
                {"episode_number":3,"air_date":"2016-03-14"},
                {"episode_number":4,"name":"Les Cendres","air_date":"2016-03-14"}]})"));
    }

    // Builds the page of one title at the given size and fills page and model. Both are raw
    // pointers into the scene, so the caller has to hold the returned scene for as long as it uses
    // them or named(). The height is chosen by each test to hold the blocks it takes a picture of.
    std::unique_ptr<QmlScene> showPage(const Media& media, QSize size = QSize(1180, 2300))
    {
        auto scene = std::make_unique<QmlScene>(&images, size);
        // Installed before the page is created from the same engine, so that the page finds the
        // library actions when its bindings are first evaluated. The store must be open by then,
        // since its pointer is passed on here.
        LibraryActions::install(scene->engine(), { store.get(), &playback, &appState, settings.get() });
        page = scene->show("MediaDetailView { width: " + QByteArray::number(size.width())
            + "; height: " + QByteArray::number(size.height()) + "; mediaID: \"" + media.id.toUtf8() + "\" }");
        EXPECT_TRUE(page);
        // The page's model is created by the QML side and is found among the page's children. The
        // null check lets a page that failed to load end in two recorded failures rather than a
        // crash.
        model = page ? page->findChild<TitlePage*>() : nullptr;
        EXPECT_TRUE(model);
        return scene;
    }

    // For names that occur once on the page. With several matches the failure is recorded and the
    // first is returned; with none the result is null. Names repeated for each episode row are
    // looked up through QuickTree::named() directly.
    QQuickItem* named(const char* name) const
    {
        const auto found = QuickTree::named(page, QString::fromLatin1(name));
        EXPECT_EQ(found.size(), 1) << name;
        return found.value(0);
    }

    /// Lets the pictures arrive and the entrance settle before a picture is taken.
    void settle(int ms = 900)
    {
        // Measured in real time, because animations and picture loading do not follow the test
        // clock. Events are handled throughout, which a plain sleep would not do.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    /// Waits for `done`, moving the test clock over the HTTP client's spacing waits.
    bool until(const std::function<bool()>& done)
    {
        // Real time again: the test clock is moved by this very loop and could not limit it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60); // a ceiling, not a timing
        while (!done() && std::chrono::steady_clock::now() < end) {
            // A request that waits on the test clock would sleep for ever, since nothing else
            // moves that clock here. Jumping to the next deadline wakes it without any real delay.
            if (clock.pendingSleepers() > 0)
                clock.advanceToNextDeadline();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // Asked once more, so a condition met during the last round of events still counts. `done`
        // is therefore called repeatedly and must not change anything itself.
        return done();
    }

    // The item named "seasonMenu" is the label on the page; the popup with the entries is a child
    // of it named "menu". Focus and text are read from the label, "opened" and "currentIndex" from
    // the popup.
    QObject* seasonMenu() const { return named("seasonMenu")->findChild<QObject*>(u"menu"_s); }

    /// Opens the season menu by keyboard alone: Tab up to its label, then Space.
    bool openSeasonMenu(QmlScene& scene)
    {
        // Keys sent before the scene has settled could go to an item that is not ready to take the
        // focus.
        if (!SceneSettle::wait(scene.window()))
            return false;
        QQuickItem* label = named("seasonMenu");
        // The limit of 60 presses ends the walk when the label is no tab stop at all; the check
        // after the loop then turns that into a plain false.
        for (int presses = 0; presses < 60 && scene.window().activeFocusItem() != label; ++presses)
            QTest::keyClick(&scene.window(), Qt::Key_Tab);
        if (scene.window().activeFocusItem() != label)
            return false;
        QTest::keyClick(&scene.window(), Qt::Key_Space);
        // Read right after the key, with no wait, so the menu has to open at once to count as
        // opened.
        return seasonMenu()->property("opened").toBool();
    }

    /// Presses Down in the open season menu; the text of the entry it lands on, "(caché)" for a
    /// hidden one.
    QString downInSeasonMenu(QmlScene& scene)
    {
        // The popup moves its current index on Down, and the entry is then looked up by that
        // index. An index without an entry leaves `entry` null and gives the same "(caché)" as a
        // hidden one, so a test comparing texts sees either as a wrong landing.
        QTest::keyClick(&scene.window(), Qt::Key_Down);
        QQuickItem* entry = nullptr;
        QObject* menu = seasonMenu();
        // Called by name because the menu is known here as a plain QObject. The return type given
        // must match the one the menu declares, or the call fails and `entry` stays null.
        QMetaObject::invokeMethod(
            menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, menu->property("currentIndex").toInt()));
        return entry && entry->isVisible() ? entry->property("text").toString() : u"(caché)"_s;
    }

    HTTPClient http { clock };
    // Must stay above playback, which receives it in the constructor; members are destroyed in
    // reverse order, so it also outlives playback.
    ImageCache images;
    PlaybackCoordinator playback;
    // Counts the plays asked of the coordinator, which lets a test check that a click leads to a
    // play without a film being shown.
    RefusedPlays refusedPlays { playback };
    AppState appState;
    // Null until showPage() runs. A test that builds its own scene leaves both pointers null and
    // cannot use the helpers that search the page.
    QQuickItem* page = nullptr;
    TitlePage* model = nullptr;
};

// The file has a row in the database but nothing on the disk, so its line ends up with the missing
// text and its own play button is disabled, while the main button still reads "Lire".
TEST_F(TitleScreensTest, AFilmPageWithItsCastReviewInformationAndFiles)
{
    const Media film = addFilm();
    addFile(film, u"Portrait.de.la.jeune.fille.en.feu.2019.1080p.mkv"_s);
    openWithServers();
    // Stored through the store and thus after openWithServers(), unlike the film and its file,
    // which go straight into the database beforehand. The 9 is the rating, counted in half stars.
    ASSERT_TRUE(store->persist(UserData { film.id, true, false, 9, u"Le plus beau film de l'année."_s, clock.now() }));
    const auto scene = showPage(film);
    settle();
    // The disk answers from the thread pool, which a loaded machine may keep waiting.
    ASSERT_TRUE(until(
        [&] { return QQmlProperty::read(named("fileDetail"), u"text"_s).toString() == TitleFiles::MissingText; }));
    // Saved after the wait for the file's state, so the picture shows the final text and not the
    // one from before the disk answered.
    scene->save(u"title-film"_s);

    EXPECT_TRUE(named("synopsis")->isVisible());
    EXPECT_TRUE(named("filesSection")->isVisible());
    EXPECT_FALSE(named("missingEpisodes")->isVisible());
    EXPECT_FALSE(named("identificationBanner")->isVisible());
    EXPECT_TRUE(named("castRow")->isVisible());
    EXPECT_EQ(QQmlProperty::read(named("playButton"), u"text"_s).toString(), u"Lire"_s);
    EXPECT_FALSE(QQmlProperty::read(named("filePlayButton"), u"enabled"_s).toBool());
}

// The series has three files, yet the files block stays hidden, as it belongs to films. The cast
// row is hidden because addSeries() gives no cast. With S01E01 watched, the button names S01E02
// and the page opens on that episode's season.
TEST_F(TitleScreensTest, ASeriesPageHasNoFilesBlockAndNamesItsNextEpisode)
{
    const Media series = addSeries();
    openWithServers();
    const auto scene = showPage(series, QSize(1180, 1700));
    settle();
    scene->save(u"title-series"_s);

    EXPECT_FALSE(named("filesSection")->isVisible());
    EXPECT_FALSE(named("castRow")->isVisible());
    EXPECT_EQ(QQmlProperty::read(named("playButton"), u"text"_s).toString(), u"Lire S01E02"_s);
    EXPECT_EQ(model->selectedSeason(), 1);
}

// The season menu by keyboard: each Down lands on a season's entry, Return chooses the entry it
// stands on and closes the menu, and nothing faults on the way.
TEST_F(TitleScreensTest, TheSeasonMenuIsWalkedAndChosenFromByKeyboard)
{
    const Media series = addSeries();
    openWithServers();
    const auto scene = showPage(series, QSize(1180, 1700));
    ASSERT_TRUE(openSeasonMenu(*scene));
    QStringList landed;
    // Stops at the second season or after four presses, whichever comes first, so a menu that
    // never gets there fails the comparison below instead of looping.
    while (landed.size() < 4 && !landed.contains(u"Saison 2 · 1 ép."_s))
        landed.append(downInSeasonMenu(*scene));
    // The whole path is compared: the first Down has to land on season 1 and the second on season
    // 2. An entry skipped, repeated or hidden on the way changes the list.
    EXPECT_EQ(landed, (QStringList { u"Saison 1 · 2 ép."_s, u"Saison 2 · 1 ép."_s }));
    scene->save(u"title-series-season-menu"_s);

    QTest::keyClick(&scene->window(), Qt::Key_Return);

    EXPECT_EQ(model->selectedSeason(), 2);
    EXPECT_FALSE(seasonMenu()->property("opened").toBool()) << "the menu closes once a season is chosen";
    // The label shows the chosen season without the episode count its entry carries.
    EXPECT_EQ(QQmlProperty::read(named("seasonMenu"), u"text"_s).toString(), u"Saison 2"_s);
}

// Tab stops on the season menu and the mark menu of a series page, each with its ring.
TEST_F(TitleScreensTest, TabReachesTheSeasonsBlocksMenus)
{
    const Media series = addSeries();
    openWithServers();
    const auto scene = showPage(series, QSize(1180, 1700));
    ASSERT_TRUE(SceneSettle::wait(scene->window()));
    // The walk starts from the play button. The reason matters: Qt Quick Controls show their
    // keyboard focus for a focus taken by Tab, not for one given without a key.
    named("playButton")->forceActiveFocus(Qt::TabFocusReason);

    const QList<KeyboardWalk::Stop> stops = KeyboardWalk::tabThrough(scene->window());

    const QStringList names = KeyboardWalk::names(stops);
    EXPECT_LT(names.indexOf(u"seasonMenu"_s), names.indexOf(u"markMenu"_s)) << names.join(u", "_s).toStdString();
    // Needed beside the comparison above: indexOf() gives -1 for a name that is absent, and -1
    // would pass as standing before the mark menu. Together the two checks prove that both menus
    // were reached.
    EXPECT_GE(names.indexOf(u"seasonMenu"_s), 0) << names.join(u", "_s).toStdString();
    EXPECT_EQ(KeyboardWalk::withoutRing(stops), "");
}

// Covers the first entry on its own, where the walk above goes on to the second before it chooses.
TEST_F(TitleScreensTest, ReturnOnTheSeasonMenusFirstEntryChoosesIt)
{
    const Media series = addSeries();
    openWithServers();
    const auto scene = showPage(series, QSize(1180, 1700));
    // The page opens on season 1, so the test moves away first. Otherwise the final check for
    // season 1 would hold even if Return did nothing.
    model->setSelectedSeason(2);
    ASSERT_TRUE(openSeasonMenu(*scene));
    (void)downInSeasonMenu(*scene);

    QTest::keyClick(&scene->window(), Qt::Key_Return);

    EXPECT_EQ(model->selectedSeason(), 1);
    EXPECT_FALSE(seasonMenu()->property("opened").toBool());
}

// The seasons block with a season of episodes as a library has them: stills or the series'
// backdrop, watched and half-watched files, a download that never wrote its data, a file gone
// from the disk, and a second season behind the season menu.
TEST_F(TitleScreensTest, ASeriesPageListsTheEpisodesOfItsSeason)
{
    Media series = addMedia(u"Les Revenants"_s, MediaKind::series, 4402);
    series.year = 2012;
    series.genres = { u"Drame"_s, u"Fantastique"_s };
    series.metadataState = MetadataState::matched;
    serveArtwork(u"/affiche/revenants.png"_s, u"REVENANTS"_s, QColor(50, 70, 90));
    serveArtwork(u"/fond/revenants.png"_s, u""_s, QColor(40, 60, 70));
    series.posterURL = artwork(u"/affiche/revenants.png"_s);
    series.backdropURL = artwork(u"/fond/revenants.png"_s);
    ASSERT_TRUE(database->upsert(series));
    struct Episode
    {
        const char* title;
        const char* airDate;
        double rating;
        const char* overview;
        // Whether a still is served for the episode. Without one the file keeps no still address
        // and the row has to fall back on the series' backdrop.
        bool still;
    };
    // The rows differ on purpose in what they lack: the fourth and sixth have no overview, the
    // fifth has a rating of 0, and the third, fifth and sixth have no still.
    const Episode episodes[] = {
        { "Camille", "2012-11-26", 8.1,
            "Dans une petite ville de montagne, Camille, morte dans un accident de car quatre ans plus tôt, "
            "rentre chez elle comme si de rien n'était. Ses parents, séparés depuis le drame, ne comprennent pas.",
            true },
        { "Simon", "2012-11-26", 7.9, "Simon réapparaît le jour où Adèle doit se remarier.", true },
        { "Julie", "2012-12-03", 7.6, "Julie recueille un petit garçon mutique qui ne la quitte plus.", false },
        { "Victor", "2012-12-03", 7.4, "", true },
        { "Serge & Toni", "2012-12-10", 0, "Les deux frères cachent un secret que le barrage pourrait révéler.",
            false },
        { "Lucy", "2012-12-10", 7.2, "", false },
    };
    QList<VideoFile> files;
    for (int index = 0; index < int(std::size(episodes)); ++index) {
        const Episode& episode = episodes[index];
        VideoFile file
            = addFile(series, u"Les.Revenants.S01E%1.mkv"_s.arg(index + 1, 2, 10, QLatin1Char('0')), 1, index + 1);
        file.episodeTitle = QString::fromUtf8(episode.title);
        file.episodeAirDate = QString::fromLatin1(episode.airDate);
        file.episodeRating = episode.rating;
        file.episodeOverview = QString::fromUtf8(episode.overview);
        file.runtime = 52;
        // Each file is a little larger than the one before. The sum is computed as an int and its
        // largest value, 1,430,000,000 + 5 * 37,000,000 = 1,615,000,000, still fits below
        // 2,147,483,647.
        file.size = 1'430'000'000 + index * 37'000'000;
        if (episode.still) {
            const QString path = u"/still/%1.png"_s.arg(index);
            tmdbHost.route("GET", path, pngResponse(QSize(480, 270), QColor(70 + 25 * index, 90, 110 - 10 * index)));
            file.episodeStill = artwork(path);
        }
        // On disk except the last one; the fifth was allocated by a download that wrote nothing.
        if (index < 5) {
            file.path = sandbox.path(u"series/"_s + file.filename);
            // QFile creates a file but not its folder, so opening it would fail without this.
            QDir().mkpath(QFileInfo(file.path).path());
            QFile data(file.path);
            EXPECT_TRUE(data.open(QIODevice::WriteOnly));
            // The fifth file gets 4096 zero bytes, the others 64 bytes that are not zero. The size
            // alone would not tell the unwritten download apart; its content does. The file is
            // closed at the end of this block, so its bytes are on the disk before the page looks
            // at it.
            data.write(index == 4 ? QByteArray(4096, '\0') : QByteArray::fromHex("1A45DFA3") + QByteArray(60, 'v'));
        }
        EXPECT_TRUE(database->upsert(file));
        files.append(file);
    }
    // Brings the series to seven files. It is not in `files`, whose indexes therefore match those
    // of `episodes`.
    addFile(series, u"Les.Revenants.S02E01.mkv"_s, 2, 1);
    for (int index : { 0, 1 })
        addProgress({ files[index].id, series.id, 3120, 3120, true, 1, clock.now() });
    // Stopped at 1260 of 3100 seconds and not watched, which makes it the one row with a hint to
    // resume.
    addProgress({ files[2].id, series.id, 1260, 3100, false, 1, clock.now() });
    openWithServers();
    const auto scene = showPage(series, QSize(1180, 2000));
    // Two rows carry a visible badge, the unwritten fifth file and the absent sixth. They appear
    // once the disk has been checked, so the test waits for them instead of counting right away.
    ASSERT_TRUE(until([&] {
        const auto badges = QuickTree::named(page, u"badge"_s);
        return std::count_if(badges.cbegin(), badges.cend(), [](QQuickItem* badge) { return badge->isVisible(); }) == 2;
    }));
    settle();
    scene->save(u"title-series-seasons"_s);

    // Six rows and not seven: the list shows the selected season, while the header's count on the
    // next line covers both seasons, with two of seven files watched.
    EXPECT_EQ(QuickTree::named(page, u"episodeTitle"_s).size(), 6);
    EXPECT_EQ(QQmlProperty::read(named("episodesHeader"), u"subtitle"_s).toString(), u"2/7 vus"_s);
    EXPECT_EQ(QuickTree::named(page, u"resumeHint"_s).count(), 6);
    QStringList hints;
    for (QQuickItem* hint : QuickTree::named(page, u"resumeHint"_s)) {
        if (hint->isVisible())
            hints << QQmlProperty::read(hint, u"text"_s).toString();
    }
    // 1260 seconds are 21:00, and the remaining 3100 - 1260 = 1840 seconds are 30.7 minutes, shown
    // as 31. The row's hint item exists for the other episodes too, hidden, which is why the
    // visible ones are filtered first.
    EXPECT_EQ(hints, QStringList { u"Reprendre à 21:00 · 31 min restantes"_s });
}

// A double click on an episode row plays its file wherever it lands, on the overview too, which
// a single click folds and unfolds.
TEST_F(TitleScreensTest, ADoubleClickOnAnEpisodeRowPlaysItEvenOnItsOverview)
{
    const Media series = addMedia(u"Le Bureau des légendes"_s, MediaKind::series, 62852);
    for (const int episode : { 1, 2 }) {
        // The zero is written in the pattern, so this naming holds for episode numbers of one
        // digit.
        VideoFile file = addFile(series, u"s01e0%1.mkv"_s.arg(episode), 1, episode);
        file.episodeOverview = u"Guillaume Debailly rentre de six ans de mission clandestine à Damas."_s;
        ASSERT_TRUE(database->upsert(file));
    }
    openWithServers();
    const auto scene = showPage(series, QSize(1180, 1700));
    const QList<QQuickItem*> overviews = QuickTree::named(page, u"overview"_s);
    ASSERT_EQ(overviews.size(), 2);
    // Climbs from the overview to the row that holds it, recognised by its "fileID" property. A
    // null pointer at the top means no such row, and the assertion after the loop catches it.
    QQuickItem* firstRow = overviews[0];
    while (firstRow && !firstRow->property("fileID").isValid())
        firstRow = firstRow->parentItem();
    ASSERT_TRUE(firstRow);
    ASSERT_TRUE(SettledClick::click(*overviews[0]));
    ASSERT_TRUE(until([&] { return firstRow->property("expanded").toBool(); })) << "a click unfolds the overview";

    for (const char* part : { "overview", "episodeTitle" }) {
        // The second row is used, as the single click above has already unfolded the first. The
        // overview and the title are tried in turn, since the overview has a click handling of its
        // own that could swallow the double click.
        QQuickItem* target = QuickTree::named(page, QString::fromLatin1(part)).value(1);
        ASSERT_TRUE(target) << part;
        // Counted afresh for each part, so the second round is not satisfied by the play of the
        // first.
        const qint64 asked = refusedPlays.count();
        const std::optional<QPoint> place = SettledClick::place(*target);
        ASSERT_TRUE(place) << part;

        QTest::mouseDClick(&scene->window(), Qt::LeftButton, {}, *place);

        // The count must be exactly one higher: two plays arriving together from the two presses
        // would miss that value and fail.
        EXPECT_TRUE(until([&] { return refusedPlays.count() == asked + 1; })) << part << " does not play once";
    }
}

// The page of a title opened again over itself: the stars and the review written on the upper page
// show on the lower one, hidden under it, also where the user clicked a star before; the lower
// page, taken down at the quit, writes nothing back.
TEST_F(TitleScreensTest, ThePageUnderAnotherOfItsTitleShowsTheReviewWrittenAboveAndKeepsIt)
{
    const Media film = addMedia(u"La Fille de Velours"_s);
    openWithServers();
    QmlScene scene(&images, QSize(1180, 1400));
    LibraryActions::install(scene.engine(), { store.get(), &playback, &appState, settings.get() });
    // Shared text of both loaders. It closes the detail view and the loader itself, so the text
    // around it opens each Loader and closes the outer Item alone. This local variable hides the
    // fixture's `page`, which stays null in this test; items are found through `in` instead.
    const QByteArray page
        = "anchors.fill: parent; sourceComponent: MediaDetailView { mediaID: \"" + film.id.toUtf8() + "\" } }";
    QQuickItem* root
        = scene.show("Item { width: 1180; height: 1400; Loader { " + page + " Loader { active: false; " + page + " }");
    ASSERT_TRUE(root);
    // Children come in the order they are written, so the first loader is the lower page and the
    // second, drawn over it, the upper one. The upper starts inactive and has no page yet.
    QQuickItem* lower = root->childItems().at(0);
    QQuickItem* upper = root->childItems().at(1);
    // Both pages hold items of the same names, so the search is limited to one loader; named()
    // would look in the wrong place here.
    const auto in = [](QQuickItem* loader, const char* name) {
        return QuickTree::named(loader, QString::fromLatin1(name)).value(0);
    };
    // The click breaks nothing yet but sets the scene: a star clicked on the lower page must not
    // keep that page at 6 once the upper one stores 8.
    ASSERT_TRUE(SettledClick::click(*in(lower, "half6")));
    ASSERT_EQ(itemOf(film).userData.rating, 6);

    lower->setVisible(false);
    // Creates the upper page now, after the rating of 6 was stored and the lower page was hidden.
    upper->setProperty("active", true);
    ASSERT_TRUE(SettledClick::click(*in(upper, "half8")));
    ASSERT_TRUE(SettledClick::click(*in(upper, "reviewEditor")));
    for (const char key : std::string_view("Bouleversant"))
        QTest::keyClick(&scene.window(), key);
    upper->setProperty("active", false); // back; a search typed over the lower page keeps it hidden
    // Waits for the text to reach the store, since the lower page can show it only from there.
    ASSERT_TRUE(TestWait::until([&] { return itemOf(film).userData.comment == u"Bouleversant"_s; }));

    EXPECT_EQ(QQmlProperty::read(in(lower, "reviewEditor"), u"text"_s).toString(), u"Bouleversant"_s);
    EXPECT_EQ(QQmlProperty::read(in(lower, "myRating"), u"halfStars"_s).toInt(), 8);
    // A QPointer turns null when its object is destroyed. An inactive loader may delete its page a
    // little later, so the test waits for that before it checks that nothing was written on the
    // way out.
    QPointer<QQuickItem> lowerPage = lower->property("item").value<QQuickItem*>();
    lower->setProperty("active", false); // the quit
    ASSERT_TRUE(TestWait::until([&] { return !lowerPage; }));
    // Reads the library again from the database, so the last two checks look at what was stored
    // and not at values kept in memory.
    reload();
    EXPECT_EQ(itemOf(film).userData.comment, u"Bouleversant"_s);
    EXPECT_EQ(itemOf(film).userData.rating, 8);
}

// The missing-episodes block stands on a series page only; compared with TMDB it lists what the
// disk lacks, and its buttons ask the release picker for the series' folder.
TEST_F(TitleScreensTest, ASeriesPageComparesItsEpisodesWithTmdb)
{
    const Media series = addSeries();
    serveSeasons();
    openWithServers();
    // Points the service at the fake host, which answers with the seasons registered by
    // serveSeasons() above.
    MissingEpisodesService service { http, clock, MetadataConfiguration { u"cle-tmdb"_s },
        MetadataEndpoints { .tmdbApiBase = tmdbHost.baseUrl().toString(), .tmdbRelaySwitch = &tmdbSwitch } };
    const auto scene = showPage(series, QSize(1180, 1500));
    QQuickItem* block = named("missingEpisodes");
    ASSERT_TRUE(block && block->isVisible());
    // The block loads its content: its "item" is the view and the view's "model" the object that
    // compares. Each step is asserted because the next one dereferences it.
    auto* view = block->property("item").value<QObject*>();
    ASSERT_TRUE(view);
    auto* missing = view->property("model").value<MissingEpisodes*>();
    ASSERT_TRUE(missing);
    // Has to come before the load, which takes the service to ask and the store to compare with
    // from here.
    missing->setServices({ &service, &appState, store.get() });
    drive(missing->runLoad(false));
    settle();
    scene->save(u"title-series-missing-episodes"_s);

    // Season 1 has both its episodes on disk and season 2 has one of four, which leaves 0 + 3 = 3.
    EXPECT_EQ(missing->subtitle(), u"3 épisodes absents du disque"_s);
    // Starts no download by itself; it leaves a request in the app state, from which the season
    // and the folder are read below.
    missing->downloadSeason(2);
    ASSERT_TRUE(appState.pendingDownload());
    EXPECT_EQ(appState.pendingDownload()->query.season, 2);
    EXPECT_EQ(appState.pendingDownload()->preferredFolder, series.libraryKey) << "its first file's folder";
}

// Takes one title through its states on a single open page: unmatched, failed, retried without a
// result, corrected by hand and identified. The order counts, since each step starts from the
// state and the fake answer left by the one before.
TEST_F(TitleScreensTest, TheBannerNamesEachStateAndItsButtonsActOnTheTitle)
{
    Media film = addMedia(u"portrait.jeune.fille.VOSTFR"_s);
    film.metadataState = MetadataState::unmatched;
    film.metadataError = u"Aucune correspondance TMDB pour « portrait.jeune.fille.VOSTFR »."_s;
    ASSERT_TRUE(database->upsert(film));
    tmdbHost.route("GET", u"/3/search/movie"_s, FakeResponse::json(Candidates));
    openWithServers();
    const auto scene = showPage(film, QSize(1180, 1000));
    settle();
    EXPECT_TRUE(named("identificationBanner")->isVisible());
    EXPECT_EQ(QQmlProperty::read(named("bannerHeadline"), u"text"_s).toString(), u"Non identifié"_s);
    scene->save(u"title-banner-unmatched"_s);

    film.metadataState = MetadataState::failed;
    film.metadataError = u"TMDB ne répond pas : le délai d'attente est dépassé. Vérifiez votre connexion, puis "
                         u"réessayez ; si le problème persiste, la clé d'API est peut-être refusée par le service."_s;
    ASSERT_TRUE(database->upsert(film));
    // The upsert goes past the store straight into the database; without the reload the open page
    // would still show the previous state.
    reload();
    settle(300);
    EXPECT_EQ(QQmlProperty::read(named("bannerHeadline"), u"text"_s).toString(), u"Erreur"_s);
    scene->save(u"title-banner-failed"_s);

    // "Réessayer" identifies again through the store; nothing found leaves the banner with its note.
    tmdbHost.route("GET", u"/3/search/movie"_s, FakeResponse::json(R"({"page":1,"results":[]})"));
    // Emits the button's signal directly, so neither its position nor the scrolling of the page
    // plays a part.
    QMetaObject::invokeMethod(named("retryButton"), "clicked");
    // The state is "failed" until now, so the change to "unmatched" shows that a new search ran to
    // its end.
    ASSERT_TRUE(until([&] { return store->item(film.id)->media.metadataState == MetadataState::unmatched; }));
    EXPECT_EQ(QQmlProperty::read(named("bannerHeadline"), u"text"_s).toString(), u"Non identifié"_s);
    EXPECT_FALSE(model->rematch()) << "retrying opens no sheet";

    tmdbHost.route("GET", u"/3/search/movie"_s, FakeResponse::json(Candidates));
    QMetaObject::invokeMethod(named("fixButton"), "clicked");
    // The sheet's model exists as soon as the button is clicked, while its results come later;
    // hence an assertion here and a wait on the next line.
    ASSERT_TRUE(model->rematch());
    ASSERT_TRUE(until([&] { return model->rematch()->hasSearched(); }));
    EXPECT_EQ(model->rematch()->candidates().size(), 3);
    // The sheet searches for the title as it stands. The last request is read because the retry
    // has already sent one to the same path.
    EXPECT_EQ(tmdbHost.requests(u"/3/search/movie"_s).last().query.queryItemValue(u"query"_s, QUrl::FullyDecoded),
        u"portrait.jeune.fille.VOSTFR"_s);
    settle(500);
    scene->save(u"title-rematch-sheet"_s);

    film.metadataState = MetadataState::matched; // identified: the same note shows no banner
    ASSERT_TRUE(database->upsert(film));
    reload();
    EXPECT_FALSE(named("identificationBanner")->isVisible());
}
