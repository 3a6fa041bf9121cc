// The global search's model over a real library store and a fake TMDB: the library's matches at
// every keystroke, the pause before the catalogue is asked, searches cancelled by a new text or by
// the screen leaving, the library's titles left out of the catalogue's, people kept by their
// folded name, failures, and the recent searches.
#include "SearchFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// These paths must equal the ones the fixture's constructor serves, because `queries()` and
// `tmdbHost.requests(path)` pick recorded requests by path. With a path that differs, the checks
// that nothing was asked would pass whatever the model does.
const QString Films = u"/3/search/movie"_s;
const QString Series = u"/3/search/tv"_s;
const QString People = u"/3/search/person"_s;

} // namespace

class SearchResultsModelTest : public SearchFixture
{
protected:
    // The TMDB ids matter as much as the titles: 194 and 480 belong to films, 1399 and 62 to
    // series, and the catalogue test serves some of these numbers again under the other kind. Both
    // kinds are added in reverse alphabetical order, so a list left in insertion order fails the
    // first test.
    void addLibrary()
    {
        for (const auto& [title, kind, tmdbID] : std::initializer_list<std::tuple<QString, MediaKind, qint64>> {
                 { u"Le Fabuleux Destin d'Amélie Poulain"_s, MediaKind::movie, 194 },
                 { u"Amélie au pays des Bodin's"_s, MediaKind::movie, 480 },
                 { u"Les Revenants"_s, MediaKind::series, 1399 }, { u"Dix pour cent"_s, MediaKind::series, 62 } }) {
            const Media media = addMedia(title, kind, tmdbID);
            addFile(media, title + u".mkv"_s);
        }
    }
};

TEST_F(SearchResultsModelTest, LibraryMatchesFoldCaseAndAccentsAndSplitByKind)
{
    // Filled before `makeModel()` opens the store. Rows added once it is open need `reload()`, as
    // in the next test.
    addLibrary();
    SearchResultsModel& search = makeModel();
    // The testers stay attached while the loop below changes the text, so a reset or row signal
    // that breaks the item model contract stops the run where it happens.
    QAbstractItemModelTester movies(search.movies(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester series(search.series(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    struct Case
    {
        QString typed;
        QString summary;
        QStringList movies;
        QStringList series;
    };
    // The single letter "e" is enough for the library, giving 2 films + 2 series = 4 titles, while
    // the catalogue wants two letters. The spaces around "revenants" are ignored for matching but
    // kept in the screen's title.
    const Case cases[] = {
        { u"AMELIE"_s, u"2 titres dans votre médiathèque"_s,
            { u"Amélie au pays des Bodin's"_s, u"Le Fabuleux Destin d'Amélie Poulain"_s }, {} },
        { u"  revenants "_s, u"1 titre dans votre médiathèque"_s, {}, { u"Les Revenants"_s } },
        { u"e"_s, u"4 titres dans votre médiathèque"_s,
            { u"Amélie au pays des Bodin's"_s, u"Le Fabuleux Destin d'Amélie Poulain"_s },
            { u"Dix pour cent"_s, u"Les Revenants"_s } },
        { u"zz"_s, u"Rien dans votre médiathèque — recherche élargie à TMDB"_s, {}, {} },
    };
    // The clock does not move in this loop: the library's matches have to be right as soon as the
    // text is set, without the catalogue's pause.
    for (const Case& c : cases) {
        appState.setSearchText(c.typed);
        EXPECT_EQ(search.summary(), c.summary) << c.typed.toStdString();
        EXPECT_EQ(titles(search.movies()->items()), c.movies) << c.typed.toStdString();
        EXPECT_EQ(titles(search.series()->items()), c.series) << c.typed.toStdString();
        EXPECT_EQ(search.title(), u"Résultats pour « "_s + c.typed + u" »"_s) << "the text as typed";
    }
    // "amelie poulain" is held by one folded title and "amelie" by two, which covers the singular
    // and the plural of the subtitle.
    appState.setSearchText(u"amelie poulain"_s);
    EXPECT_EQ(search.moviesSubtitle(), u"1 résultat"_s);
    appState.setSearchText(u"amelie"_s);
    EXPECT_EQ(search.moviesSubtitle(), u"2 résultats"_s);
}

TEST_F(SearchResultsModelTest, LibraryMatchesFollowTheStoreWithoutAskingAgain)
{
    addLibrary();
    SearchResultsModel& search = searched(u"revenants"_s);
    // Taken once the search has ended, so the requests for "revenants" are already in the count
    // and any later one would raise it.
    const qsizetype asked = tmdbHost.requests().size();
    ASSERT_EQ(search.resultCount(), 1);

    // A film, whereas the first match is a series: the total goes from 1 to 2 and the film list,
    // empty until now, holds just the new title.
    const Media added = addMedia(u"Revenants, la suite"_s, MediaKind::movie, 77);
    addFile(added, u"suite.mkv"_s);
    reload();

    EXPECT_EQ(search.resultCount(), 2);
    EXPECT_EQ(titles(search.movies()->items()), QStringList { u"Revenants, la suite"_s });
    EXPECT_EQ(tmdbHost.requests().size(), asked);
}

TEST_F(SearchResultsModelTest, TypingWithoutPausingAsksOnlyForTheLastText)
{
    anyFilms = { { 11, u"Amélie"_s, 2001, 7.9 } };
    SearchResultsModel& search = makeModel(u"am"_s);
    // Each new text restarts the pause. By the last step 300 + 300 + 399 = 999 ms have gone by
    // since "am", but only 399 since "amél", one short of the pause.
    pass(300ms);
    appState.setSearchText(u"amé"_s);
    pass(300ms);
    appState.setSearchText(u"amél"_s);
    pass(399ms);

    EXPECT_TRUE(tmdbHost.requests().isEmpty());
    EXPECT_FALSE(search.isSearchingRemote()) << "a search in its pause is not under way";
    EXPECT_TRUE(search.showsEmptyState());

    // The 400th millisecond ends the pause. No list has anything to show yet, so the progress line
    // takes the place of the empty state.
    pass(1ms);
    EXPECT_TRUE(search.isSearchingRemote());
    EXPECT_TRUE(search.showsProgress());
    EXPECT_FALSE(search.showsEmptyState());
    finishSearch();

    for (const QString& path : { Films, Series, People })
        EXPECT_EQ(queries(path), QStringList { u"amél"_s }) << path.toStdString();
    EXPECT_EQ(titlesOf(*search.remoteMovies()), QStringList { u"Amélie"_s });
    EXPECT_FALSE(search.showsProgress());
}

TEST_F(SearchResultsModelTest, ShortQueriesAskNothingAndEmptyTheCatalogueAtOnce)
{
    anyFilms = { { 11, u"Amélie"_s } };
    // Starts from a finished search with one film listed, so that the first short text has
    // something to empty. The requests of that search are then forgotten, leaving only those of
    // the cases to count.
    SearchResultsModel& search = searched(u"amelie"_s);
    tmdbHost.clearRequests();
    struct Case
    {
        QString typed;
        QString asked; ///< the query sent; none when nothing may be sent
    };
    const Case cases[] = {
        { u"  a  "_s, {} },
        { u"e\u0301"_s, {} }, // one letter with its accent, written in two code points
        { u"\t"_s, {} },
        { u"e\u0301t"_s, u"e\u0301t"_s },
        { u" \tab  "_s, u"ab"_s },
    };
    for (const Case& c : cases) {
        appState.setSearchText(c.typed);
        // Checked before the clock moves: a text too short to search must not leave the earlier
        // results up for the length of a pause.
        if (c.asked.isEmpty()) {
            EXPECT_EQ(search.remoteMovies()->count(), 0) << "emptied without waiting";
            EXPECT_FALSE(search.isSearchingRemote());
        }
        pass(SearchResultsModel::Pause);
        finishSearch();
        const QStringList expected = c.asked.isEmpty() ? QStringList() : QStringList { c.asked };
        EXPECT_EQ(queries(Films), expected) << c.typed.toStdString();
        // `queries()` returns every request recorded on the path, so each case has to start from
        // an empty record.
        tmdbHost.clearRequests();
    }
}

TEST_F(SearchResultsModelTest, CatalogueLeavesOutTheLibrarysTitlesOfTheSameKind)
{
    addLibrary();
    // TMDB numbers films and series separately, so an id alone does not identify a title. Film 194
    // is in the library as a film and goes; film 1399 shares its number with a library series and
    // stays. The series below mirror this: 1399 goes, 480 stays.
    anyFilms = { { 194, u"Le Fabuleux Destin d'Amélie Poulain"_s, 2001, 7.9 }, { 1399, u"Revenants (film)"_s },
        { 500, u"Amélie sur la lune"_s } };
    series = { { 1399, u"Les Revenants"_s }, { 480, u"Amélie, la série"_s }, { 900, u"Revenir"_s } };
    SearchResultsModel& search = searched(u"re"_s);

    // "Amélie sur la lune" does not hold "re" and is still listed: titles are taken as the server
    // answers them, unlike people, who are filtered by name.
    EXPECT_EQ(titlesOf(*search.remoteMovies()), (QStringList { u"Revenants (film)"_s, u"Amélie sur la lune"_s }))
        << "a film whose id is a library series' stays";
    EXPECT_EQ(titlesOf(*search.remoteSeries()), (QStringList { u"Amélie, la série"_s, u"Revenir"_s }))
        << "a series whose id is a library film's stays";
    for (const CatalogueEntry& entry : search.remoteMovies()->entries()) {
        EXPECT_FALSE(entry.entry.localID);
        EXPECT_TRUE(entry.entry.releases.isEmpty());
        EXPECT_EQ(entry.kind, MediaKind::movie);
    }
    EXPECT_EQ(search.remoteSeries()->entries().first().kind, MediaKind::series);
}

TEST_F(SearchResultsModelTest, PeopleStayWhenTheirFoldedNameHoldsTheText)
{
    // Served out of popularity order (30, 50, 20, 10), so the expected order can only come from
    // sorting. "Adèle Exarchopoulos" folds to a name without "lea" and is dropped although she
    // ranks second.
    people = { { 1, u"Adèle Exarchopoulos"_s, 30 }, { 2, u"Léa Seydoux"_s, 50, u"Acting"_s, u"/lea.jpg"_s },
        { 3, u"LÉA DRUCKER"_s, 20, u"Directing"_s }, { 4, u"Olivia Léandre"_s, 10, u"Costume & Make-Up"_s } };
    // The steps of `searched()` are spelled out here so that the tester is attached before the
    // answers fill the row.
    SearchResultsModel& search = makeModel(u" lea "_s);
    QAbstractItemModelTester tester(search.people(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    pass(SearchResultsModel::Pause);
    finishSearch();

    EXPECT_EQ(queries(People), QStringList { u"lea"_s }) << "trimmed, not folded";
    EXPECT_EQ(namesOf(search.remotePeople()), (QStringList { u"Léa Seydoux"_s, u"LÉA DRUCKER"_s, u"Olivia Léandre"_s }))
        << "most popular first; a person found under another name is dropped";
    const PeopleModel& row = *search.people();
    EXPECT_EQ(row.data(row.index(0), PeopleModel::RoleTextRole), u"Interprète"_s);
    EXPECT_TRUE(row.data(row.index(0), PeopleModel::PhotoURLRole).toString().endsWith(u"/lea.jpg"_s));
    EXPECT_EQ(row.data(row.index(2), PeopleModel::RoleTextRole), QString()) << "no label for costumes";
    EXPECT_EQ(row.data(row.index(2), PeopleModel::PhotoURLRole), QString());

    // The index counts in the row as filtered and sorted: 1 is "LÉA DRUCKER", id 3, and not the
    // second person served.
    search.openPerson(1);
    ASSERT_EQ(appState.path().size(), 1);
    EXPECT_EQ(appState.path().last(), AppRoute::person(3, u"LÉA DRUCKER"_s));
}

TEST_F(SearchResultsModelTest, TheRowShowsTwelvePeople)
{
    // Popularity falls from 100 to 86 in the order of the names, so the twelfth person by rank is
    // "Jean Dujardin 12". The cap applies to the row alone; `remotePeople()` keeps all 15.
    for (int index = 0; index < 15; ++index)
        people.append({ 100 + index, u"Jean Dujardin %1"_s.arg(index + 1), 100.0 - index });
    SearchResultsModel& search = searched(u"jean"_s);

    EXPECT_EQ(search.remotePeople().size(), 15);
    EXPECT_EQ(search.people()->count(), PeopleModel::MaxShown);
    EXPECT_EQ(search.people()->people().last().name, u"Jean Dujardin 12"_s);
}

TEST_F(SearchResultsModelTest, AStaleSearchWritesNothingAndTheEarlierListsStayUntilReplaced)
{
    // "dun" has no entry and falls back to `anyFilms`, which is empty. A stale answer let through
    // would therefore replace "Dune" with an empty list, a change that `seen` would record.
    films = { { u"dune"_s, { { 1, u"Dune"_s } } }, { u"dunes"_s, { { 2, u"Les Dunes"_s } } } };
    SearchResultsModel& search = searched(u"dune"_s);
    ASSERT_EQ(titlesOf(*search.remoteMovies()), QStringList { u"Dune"_s });

    // The next search's answers take real time; a newer text arrives while they travel.
    answerDelay = 300ms;
    // Connected after the first search, so it holds only later resets. Recording each one also
    // catches a wrong list that is quickly replaced, which a check of the final list would miss.
    QStringList seen;
    QObject::connect(search.remoteMovies(), &QAbstractItemModel::modelReset,
        [&] { seen << titlesOf(*search.remoteMovies()).join(u"|"_s); });
    appState.setSearchText(u"dun"_s);
    pass(SearchResultsModel::Pause);
    ASSERT_TRUE(search.isSearchingRemote());
    EXPECT_FALSE(search.showsProgress()) << "earlier results are listed";
    EXPECT_EQ(titlesOf(*search.remoteMovies()), QStringList { u"Dune"_s });
    appState.setSearchText(u"dunes"_s);
    // Three film requests are expected: "dune", "dun" and "dunes". No `pass()` comes first, so
    // `until()` has to carry the test clock through the last pause.
    ASSERT_TRUE(until([&] { return tmdbHost.requests(Films).size() == 3 && !search.isSearchingRemote(); }));
    // Every answer of the stale search has come back by now.
    ASSERT_TRUE(until([&] { return tmdbHost.requests(People).size() == 3; }));
    // The request count shows that the requests arrived, not that they were answered. Answers are
    // held for 300 ms of real time, which the test clock does not govern, so this wait is real and
    // longer than that.
    QTest::qWait(400);

    EXPECT_EQ(seen, QStringList { u"Les Dunes"_s }) << "the stale answer never reached the list";
    EXPECT_EQ(titlesOf(*search.remoteMovies()), QStringList { u"Les Dunes"_s });
}

TEST_F(SearchResultsModelTest, LeavingTheViewCancelsTheSearch)
{
    anyFilms = { { 1, u"Dune"_s } };
    SearchResultsModel& search = makeModel(u"dune"_s);
    // Leaves 200 ms into the pause; the full second that follows would be more than enough to send
    // the search had it survived.
    pass(200ms);
    search.disappear();
    pass(1s);
    EXPECT_TRUE(tmdbHost.requests().isEmpty()) << "cancelled in its pause";

    // Coming back starts the search for the unchanged text again, after a new pause.
    search.appear();
    pass(SearchResultsModel::Pause);
    ASSERT_TRUE(search.isSearchingRemote());
    // This time the requests are already out. The server has a film to give, so an answer still
    // written after leaving would bring the count to 1.
    search.disappear();
    ASSERT_TRUE(until([&] { return tmdbHost.requests(People).size() == 1; }));
    QTest::qWait(200);
    EXPECT_EQ(search.remoteMovies()->count(), 0) << "answers after leaving change nothing";

    appState.setSearchText(u"dunes"_s);
    pass(1s);
    // The one request is that of the second appearance; neither the first one nor "dunes" adds to
    // it.
    EXPECT_EQ(tmdbHost.requests(Films).size(), 1) << "out of view, a new text asks nothing";
}

TEST_F(SearchResultsModelTest, FailuresGiveEmptyListsAndTheEmptyState)
{
    failWith = 500;
    // The person would match "dune", but `failWith` replaces the whole body with an error, so the
    // empty list below comes from the failure. `searched()` also requires a failed search to end
    // instead of staying under way.
    people = { { 1, u"Dune Jones"_s } };
    SearchResultsModel& search = searched(u"dune"_s);

    EXPECT_EQ(search.remoteMovies()->count(), 0);
    EXPECT_EQ(search.remoteSeries()->count(), 0);
    EXPECT_TRUE(search.remotePeople().isEmpty());
    EXPECT_FALSE(search.showsProgress());
    EXPECT_TRUE(search.showsEmptyState());
}

TEST_F(SearchResultsModelTest, PeopleAloneStillShowTheEmptyState)
{
    // No film or series is served and the library is empty. The person is listed, yet only titles
    // count against the empty state.
    people = { { 1, u"Dune Jones"_s } };
    SearchResultsModel& search = searched(u"dune"_s);

    EXPECT_EQ(search.people()->count(), 1);
    EXPECT_TRUE(search.showsEmptyState());
}

TEST_F(SearchResultsModelTest, RecentSearchChipsMarkTheExactTextAndSearchIt)
{
    appState.rememberSearch(u"Amélie"_s);
    appState.rememberSearch(u"dune"_s);
    SearchResultsModel& search = makeModel(u"amélie"_s);
    // Writes each chip as its text, with a "*" when it is marked as the current search, so that
    // order and mark are compared together.
    const auto chips = [&] {
        QStringList shown;
        for (const QVariant& chip : search.recentSearches())
            shown << chip.toMap().value(u"text"_s).toString()
                    + (chip.toMap().value(u"current"_s).toBool() ? u"*"_s : QString());
        return shown;
    };
    EXPECT_EQ(chips(), (QStringList { u"dune"_s, u"Amélie"_s })) << "a difference of case is another text";

    // Choosing a chip sets the search text, so the request leaves after the usual pause, as for
    // typed text. The chip keeps its second place instead of moving to the front.
    search.chooseRecentSearch(u"Amélie"_s);
    EXPECT_EQ(appState.searchText(), u"Amélie"_s);
    EXPECT_EQ(chips(), (QStringList { u"dune"_s, u"Amélie*"_s })) << "not reordered";
    pass(SearchResultsModel::Pause);
    finishSearch();
    EXPECT_EQ(queries(Films), QStringList { u"Amélie"_s });

    QSignalSpy changed(&search, &SearchResultsModel::recentSearchesChanged);
    search.clearRecentSearches();
    EXPECT_TRUE(search.recentSearches().isEmpty());
    EXPECT_GE(changed.count(), 1);
    // The stored key has to go too; otherwise the list would only be empty in memory.
    EXPECT_FALSE(defaults->contains(AppState::RecentSearchesKey));
}

TEST_F(SearchResultsModelTest, PostersFollowTheDensity)
{
    SearchResultsModel& search = makeModel(u"dune"_s);
    QSignalSpy changed(&search, &SearchResultsModel::posterWidthChanged);
    // Each density differs from the one before it, so the three settings make three changes of
    // width and three signals.
    const std::pair<AppSettings::PosterDensity, qreal> cases[] = { { AppSettings::PosterDensity::compact, 148 },
        { AppSettings::PosterDensity::large, 232 }, { AppSettings::PosterDensity::comfortable, 186 } };
    for (const auto& [density, width] : cases) {
        settings->setPosterDensity(density);
        EXPECT_DOUBLE_EQ(search.posterWidth(), width);
    }
    EXPECT_EQ(changed.count(), 3);
}
