// The person page against a fake TMDB: the order and split of the roles, the summary, what a
// failure shows, the library followed without new requests, the tiles' routes, a load that
// outlives a visit to another page, and the page as drawn.
#include "Detail/PersonPage.h"

#include "App/AppState.h"
#include "ArtworkFixtures.h"
#include "Components/LibraryActions.h"
#include "Detail/PersonTexts.h"
#include "Detail/RoleList.h"
#include "QmlScene.h"
#include "ServicesFixture.h"

#include <QAbstractItemModelTester>
#include <QQmlProperty>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

PersonRole role(qint64 id, MediaKind kind, std::optional<qint64> year, double popularity, const QString& title = {})
{
    return PersonRole { id, kind, title.isEmpty() ? u"Titre "_s + QString::number(id) : title, std::nullopt, year,
        std::nullopt, popularity };
}

QList<qint64> idsOf(const QList<PersonRole>& roles)
{
    QList<qint64> ids;
    for (const PersonRole& role : roles)
        ids.append(role.tmdbID);
    return ids;
}

} // namespace

TEST(PersonTexts, RolesAreNewestFirstThenMorePopularAndOtherwiseKeepTheirOrder)
{
    const QList<PersonRole> roles { role(1, MediaKind::movie, 2010, 5), role(2, MediaKind::movie, std::nullopt, 90),
        role(3, MediaKind::series, 2019, 1), role(4, MediaKind::movie, 2019, 8), role(5, MediaKind::movie, 2010, 5),
        role(6, MediaKind::movie, 0, 50) };
    // 4 and 3 share 2019 (the more popular first); 1 and 5 tie on both keys and keep their order;
    // a missing year counts as 0, so 2 and 6 close the list in TMDB's order.
    EXPECT_EQ(idsOf(PersonTexts::sorted(roles)), (QList<qint64> { 4, 3, 1, 5, 2, 6 }));
}

TEST(PersonTexts, SummaryCountsFilmsSeriesAndOwnedTitles)
{
    struct Case
    {
        int films;
        int series;
        qsizetype owned;
        QString summary;
    };
    const Case cases[] = {
        { 0, 0, 0, u"Filmographie"_s },
        { 12, 1, 3, u"12 films · 1 série · 3 chez vous"_s },
        { 0, 2, 0, u"2 séries"_s },
        { 1, 1, 0, u"1 film · 1 série"_s },
        { 1, 0, 1, u"1 film · 1 chez vous"_s },
        { 1000, 0, 0, u"1000 films"_s },
    };
    for (const Case& c : cases) {
        QList<PersonRole> roles;
        for (int index = 0; index < c.films + c.series; ++index)
            roles.append(role(index, index < c.films ? MediaKind::movie : MediaKind::series, 2000, 0));
        EXPECT_EQ(PersonTexts::summary(roles, c.owned), c.summary);
    }
}

TEST(PersonTexts, DetailLineJoinsThePartsThatArePresent)
{
    PersonRole shown = role(1, MediaKind::movie, std::nullopt, 0);
    EXPECT_EQ(PersonTexts::detailLine(shown), u""_s);
    shown.character = u"Marianne"_s;
    EXPECT_EQ(PersonTexts::detailLine(shown), u"Marianne"_s);
    shown.year = 2019;
    EXPECT_EQ(PersonTexts::detailLine(shown), u"2019 · Marianne"_s);
    shown.character.reset();
    EXPECT_EQ(PersonTexts::detailLine(shown), u"2019"_s);
    EXPECT_EQ(PersonTexts::othersTitle(0), u"Filmographie"_s);
    EXPECT_EQ(PersonTexts::othersTitle(2), u"Le reste de sa filmographie"_s);
}

class PersonPageTest : public ServicesOver<LibraryStoreMetadataFixture>
{
protected:
    static constexpr qint64 Person = 1136406;

    PersonPageTest() { tmdbImageBase = tmdbHost.baseUrl().toString() + u"/t/p/"_s; }

    struct Credit
    {
        qint64 id;
        const char* type; // "movie" or "tv"
        const char* title;
        const char* character;
        const char* date;
        double popularity;
        const char* poster = nullptr; // served as a picture with this caption
    };

    /// Serves the person and their acting credits; `delay` holds the credits back.
    void serveCredits(const QList<Credit>& credits, std::chrono::milliseconds delay = {})
    {
        tmdbHost.route("GET", detailPath(),
            FakeResponse::json(R"({"id":1136406,"name":"Adèle Haenel","profile_path":"/visage.png",)"
                               R"("biography":"Actrice française, révélée par Naissance des pieuvres."})"));
        QByteArray cast;
        for (const Credit& credit : credits) {
            const bool tv = QByteArray(credit.type) == "tv";
            QByteArray entry = R"({"id":)" + QByteArray::number(credit.id) + R"(,"media_type":")" + credit.type
                + R"(",")" + (tv ? "name" : "title") + R"(":")" + credit.title + R"(","character":")" + credit.character
                + R"(",")" + (tv ? "first_air_date" : "release_date") + R"(":")" + credit.date + R"(","popularity":)"
                + QByteArray::number(credit.popularity);
            if (credit.poster) {
                const QString path = u"/affiche/%1.png"_s.arg(credit.id);
                tmdbHost.route("GET", u"/t/p/w500"_s + path,
                    posterResponse(
                        QString::fromUtf8(credit.poster), QColor(60 + credit.id % 7 * 20, 50, 80), QColor(15, 14, 20)));
                entry += R"(,"poster_path":")" + path.toUtf8() + '"';
            }
            cast += (cast.isEmpty() ? "" : ",") + entry + "}";
        }
        FakeResponse answer = FakeResponse::json(R"({"id":1136406,"cast":[)" + cast + "]}");
        answer.delay = delay;
        tmdbHost.route("GET", detailPath() + u"/combined_credits"_s, answer);
    }

    static QString detailPath() { return u"/3/person/"_s + QString::number(Person); }

    void makePage()
    {
        page = std::make_unique<PersonPage>();
        modelTesters.emplace_back(std::make_unique<QAbstractItemModelTester>(
            page->owned(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        modelTesters.emplace_back(std::make_unique<QAbstractItemModelTester>(
            page->others(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        page->setStore(store.get());
        page->setAppState(&appState);
        page->setPersonID(Person);
    }

    void showAndWait()
    {
        QSignalSpy loaded(page.get(), &PersonPage::loaded);
        page->appeared();
        ASSERT_TRUE(until([&] { return !loaded.isEmpty(); }));
    }

    /// Runs the event loop for `span` of real time (pictures arriving, late answers).
    static void settleFor(std::chrono::milliseconds span)
    {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    static QStringList titlesOf(const QAbstractItemModel& model)
    {
        QStringList titles;
        for (int row = 0; row < model.rowCount(); ++row)
            titles.append(model.index(row, 0).data(RoleList::TitleRole).toString());
        return titles;
    }

    std::unique_ptr<PersonPage> page;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> modelTesters;
};

TEST_F(PersonPageTest, CreditsAreSplitBetweenTheLibraryAndTheRest)
{
    addMedia(u"Portrait de la jeune fille en feu"_s, MediaKind::movie, 531428);
    addMedia(u"Une série homonyme"_s, MediaKind::series, 12); // same id as a film of hers, other kind
    serveCredits({ { 12, "movie", "Les Combattants", "Madeleine", "2014-08-20", 9 },
        { 531428, "movie", "Portrait de la jeune fille en feu", "Héloïse", "2019-09-18", 30 },
        { 4402, "tv", "Les Revenants", "Lucy", "2012-11-26", 12 },
        { 99, "movie", "120 battements par minute", "", "2017-08-23", 11 } });
    openWithServers();
    makePage();
    EXPECT_TRUE(page->isLoading());
    EXPECT_EQ(tmdbHost.requestCount(detailPath()), 0) << "nothing is asked before the page shows";

    showAndWait();

    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(page->biography(), u"Actrice française, révélée par Naissance des pieuvres."_s);
    EXPECT_EQ(page->photo(), tmdbImageBase + u"w500/visage.png"_s);
    EXPECT_EQ(titlesOf(*page->owned()), QStringList { u"Portrait de la jeune fille en feu"_s });
    // The series sharing a film's TMDB id is another title: it stays with the rest, unmarked.
    EXPECT_EQ(titlesOf(*page->others()),
        (QStringList { u"120 battements par minute"_s, u"Les Combattants"_s, u"Les Revenants"_s }));
    EXPECT_EQ(page->subtitle(), u"3 films · 1 série · 1 chez vous"_s);
    EXPECT_EQ(page->othersTitle(), u"Le reste de sa filmographie"_s);
    EXPECT_FALSE(page->showsEmptyState());
    EXPECT_TRUE(page->owned()->index(0, 0).data(RoleList::InLibraryRole).toBool());
    EXPECT_EQ(page->others()->index(0, 0).data(RoleList::DetailRole).toString(), u"2017"_s);
}

TEST_F(PersonPageTest, AFailedLoadShowsTheEmptyStateAndTheNextShowingAsksAgain)
{
    tmdbHost.route("GET", detailPath(), FakeResponse::json(R"({"status_message":"panne"})", 500));
    openWithServers();
    makePage();

    showAndWait();

    EXPECT_FALSE(page->isLoading());
    EXPECT_TRUE(page->showsEmptyState());
    EXPECT_EQ(page->subtitle(), u"Filmographie"_s);
    EXPECT_EQ(page->biography(), QString());
    EXPECT_EQ(page->owned()->count() + page->others()->count(), 0);

    serveCredits({ { 4402, "tv", "Les Revenants", "Lucy", "2012-11-26", 12 } });
    showAndWait();
    EXPECT_FALSE(page->showsEmptyState());
    EXPECT_EQ(page->subtitle(), u"1 série"_s);
}

TEST_F(PersonPageTest, ATitleEnteringTheLibraryMovesWithoutAskingTMDBAgain)
{
    serveCredits({ { 531428, "movie", "Portrait de la jeune fille en feu", "Héloïse", "2019-09-18", 30 },
        { 4402, "tv", "Les Revenants", "Lucy", "2012-11-26", 12 } });
    openWithServers();
    makePage();
    showAndWait();
    EXPECT_EQ(page->owned()->count(), 0);
    EXPECT_EQ(page->othersTitle(), u"Filmographie"_s);
    QSignalSpy ownedRows(page->owned(), &QAbstractItemModel::rowsInserted);

    addMedia(u"Les Revenants"_s, MediaKind::series, 4402);
    reload();

    EXPECT_EQ(titlesOf(*page->owned()), QStringList { u"Les Revenants"_s });
    EXPECT_EQ(titlesOf(*page->others()), QStringList { u"Portrait de la jeune fille en feu"_s });
    EXPECT_EQ(ownedRows.size(), 1) << "moved in place, not rebuilt";
    EXPECT_EQ(page->subtitle(), u"1 film · 1 série · 1 chez vous"_s);
    EXPECT_EQ(page->othersTitle(), u"Le reste de sa filmographie"_s);
    EXPECT_EQ(tmdbHost.requestCount(detailPath() + u"/combined_credits"_s), 1);
}

TEST_F(PersonPageTest, ATileOpensTheLibraryPageOfItsOwnKindElseTheCataloguePage)
{
    const Media film = addMedia(u"Portrait de la jeune fille en feu"_s, MediaKind::movie, 531428);
    addMedia(u"Une série homonyme"_s, MediaKind::series, 12);
    serveCredits({ { 531428, "movie", "Portrait de la jeune fille en feu", "Héloïse", "2019-09-18", 30 },
        { 12, "movie", "Les Combattants", "Madeleine", "2014-08-20", 9 } });
    openWithServers();
    makePage();
    showAndWait();

    page->open(u"movie:531428"_s);
    page->open(u"movie:12"_s);
    page->open(u"movie:404"_s); // not a role of this page: nothing

    EXPECT_EQ(appState.path(), (QList<AppRoute> { AppRoute::media(film.id), AppRoute::remote(12, MediaKind::movie) }));
}

// Leaving the page for a title and coming back must not throw away a load under way: the page
// waits for that same answer instead of asking again, and keeps what it shows while it refreshes.
TEST_F(PersonPageTest, ALoadUnderWayWhenThePageIsLeftStillBringsItsAnswer)
{
    serveCredits({ { 4402, "tv", "Les Revenants", "Lucy", "2012-11-26", 12 } }, std::chrono::milliseconds(300));
    openWithServers();
    makePage();
    QSignalSpy loaded(page.get(), &PersonPage::loaded);
    page->appeared();
    ASSERT_TRUE(until([&] { return tmdbHost.requestCount(detailPath() + u"/combined_credits"_s) == 1; }));

    // The user opens another page and comes back before TMDB answers.
    page->appeared();
    ASSERT_TRUE(until([&] { return !loaded.isEmpty(); }));
    EXPECT_EQ(page->others()->count(), 1);
    EXPECT_EQ(tmdbHost.requestCount(detailPath() + u"/combined_credits"_s), 1);

    // Shown again later: TMDB is asked afresh, the roles stay on screen meanwhile, and a refresh
    // that fails leaves them there.
    tmdbHost.route("GET", detailPath(), FakeResponse::json("{}", 503));
    loaded.clear();
    page->appeared();
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(page->others()->count(), 1);
    ASSERT_TRUE(until([&] { return !loaded.isEmpty(); }));
    EXPECT_EQ(page->others()->count(), 1);
    EXPECT_EQ(page->subtitle(), u"1 série"_s);
}

TEST_F(PersonPageTest, AnAnswerAboutThePreviousPersonIsDropped)
{
    serveCredits({ { 4402, "tv", "Les Revenants", "Lucy", "2012-11-26", 12 } }, std::chrono::milliseconds(300));
    tmdbHost.route("GET", u"/3/person/7"_s, FakeResponse::json(R"({"id":7,"name":"Autre"})"));
    tmdbHost.route("GET", u"/3/person/7/combined_credits"_s, FakeResponse::json(R"({"id":7,"cast":[]})"));
    openWithServers();
    makePage();
    QSignalSpy loaded(page.get(), &PersonPage::loaded);
    page->appeared();
    ASSERT_TRUE(until([&] { return tmdbHost.requestCount(detailPath() + u"/combined_credits"_s) == 1; }));

    page->setPersonID(7);
    EXPECT_TRUE(page->isLoading());
    ASSERT_TRUE(until([&] { return loaded.size() == 1; }));
    settleFor(std::chrono::milliseconds(500)); // the first person's answer arrives meanwhile

    EXPECT_EQ(loaded.size(), 1);
    EXPECT_TRUE(page->showsEmptyState());
    EXPECT_EQ(page->subtitle(), u"Filmographie"_s);
}

TEST_F(PersonPageTest, ThePersonPageAsDrawn)
{
    addMedia(u"Portrait de la jeune fille en feu"_s, MediaKind::movie, 531428);
    addMedia(u"Les Revenants"_s, MediaKind::series, 4402);
    tmdbHost.route("GET", u"/t/p/w500/visage.png"_s, pngResponse(QSize(300, 300), QColor(150, 110, 90)));
    serveCredits({ { 531428, "movie", "Portrait de la jeune fille en feu", "Héloïse", "2019-09-18", 30, "PORTRAIT" },
        { 4402, "tv", "Les Revenants", "Lucy", "2012-11-26", 12, "REVENANTS" },
        { 12, "movie", "Les Combattants", "Madeleine", "2014-08-20", 9, "COMBATTANTS" },
        { 99, "movie", "120 battements par minute", "", "2017-08-23", 11 },
        { 77, "movie", "La Fille inconnue", "Jenny Davin, médecin généraliste", "2016-10-12", 7, "INCONNUE" },
        { 78, "movie", "L'Homme qu'on aimait trop", "Agnès Le Roux", "2014-07-16", 5, "NICE" },
        { 79, "movie", "Naissance des pieuvres", "Floriane", "2007-08-15", 6, "PIEUVRES" },
        { 80, "movie", "Les Diables", "Chloé", "", 1 } });
    openWithServers();
    QmlScene scene(&images, QSize(1180, 1000));
    LibraryActions::install(scene.engine(), services());
    QQuickItem* view = scene.showFile(u"Detail/PersonView.qml"_s,
        { { u"personID"_s, Person }, { u"name"_s, u"Adèle Haenel"_s }, { u"width"_s, 1180 }, { u"height"_s, 1000 } });
    ASSERT_TRUE(view);
    auto* shown = view->findChild<PersonPage*>();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(until([&] { return !shown->isLoading(); }));
    settleFor(std::chrono::milliseconds(900));
    scene.save(u"person-page"_s);

    EXPECT_EQ(shown->subtitle(), u"7 films · 1 série · 2 chez vous"_s);
    EXPECT_EQ(shown->owned()->count(), 2);
    EXPECT_EQ(shown->others()->count(), 6);
}
