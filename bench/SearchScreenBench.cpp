// A keystroke in the global search over a 5,000-title library while catalogue results are listed:
// each prefix of a typed query changes the search text, and the screen's model matches the library,
// splits films from series and updates its poster lists at once (the local part; aim: under 16 ms,
// one frame at 60 Hz). The catalogue is a local fake TMDB answering 20 films, 20 series and 20
// people; the time from the end of the pause to the catalogue lists shown is reported beside it
// (loopback network included). Run from a Release build: build/release/bench/bench_SearchScreen

#include "App/AppState.h"
#include "BenchSupport.h"
#include "FakeHttpServer.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "Search/SearchResultsModel.h"
#include "Store/LibraryStore.h"
#include "TestSandbox.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTemporaryDir>

using namespace BenchSupport;

namespace {

// Sizes of the run. The line printed for the first letter spells out 5 000 in its text, so that
// wording has to follow any change of TitleCount.
constexpr int TitleCount = 5'000;
// Sets both the length of the fake answers and the count the completeness check expects, so the
// two stay in step.
constexpr int CatalogueCount = 20;
// The typed text has 13 characters, so five rounds give 5 samples for the first letter and 12 × 5
// = 60 for the longer prefixes.
constexpr int Rounds = 5;

// Builds one page of search results as a ready JSON answer. The caller gives the key that carries
// the title: "title" for films, "name" for series and people. Every entry starts with the typed
// text, capital aside, so the catalogue answers what was asked.
FakeResponse catalogue(const QString& titleKey, bool people)
{
    QJsonArray results;
    for (int index = 0; index < CatalogueCount; ++index) {
        // Ids run from 100,000 to 100,019 and popularity falls from 50 to 31; the three routes
        // reuse the same ids.
        QJsonObject entry { { QStringLiteral("id"), 100'000 + index },
            { titleKey, QStringLiteral("Été numéro 12, épisode %1").arg(index) },
            { QStringLiteral("popularity"), 50 - index }, { QStringLiteral("vote_average"), 7.1 } };
        if (people)
            entry.insert(QStringLiteral("known_for_department"), QStringLiteral("Acting"));
        results.append(entry);
    }
    const QJsonObject body { { QStringLiteral("page"), 1 }, { QStringLiteral("results"), results } };
    return FakeResponse::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

// Turns this thread's event loop until `done` holds, and ends the benchmark after 30 s. The
// condition is tested first, so one already true returns without handling any event. Without
// WaitForMoreEvents the loop polls instead of sleeping, which is why only wall time is reported
// for the catalogue's answer.
void waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 30'000)
            fail(QStringLiteral("la recherche n'a pas abouti"));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // Has to come before QGuiApplication, which picks its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.warning=false"));
    TestSandbox sandbox;
    // Declared before the database, so it is destroyed after it and the folder is removed only
    // once the file is closed.
    QTemporaryDir folder;
    auto opened = VimboDatabase::open(folder.filePath(QStringLiteral("vimbo.sqlite")), Clock::system());
    if (!opened)
        fail(opened.error().description());
    std::unique_ptr<VimboDatabase> database = std::move(*opened);
    if (auto filled = insertAll(*database, makeLibrary(TitleCount, 1)); !filled)
        fail(filled.error().description());

    FakeHttpServer tmdb;
    tmdb.route("GET", QStringLiteral("/3/search/movie"), catalogue(QStringLiteral("title"), false));
    tmdb.route("GET", QStringLiteral("/3/search/tv"), catalogue(QStringLiteral("name"), false));
    tmdb.route("GET", QStringLiteral("/3/search/person"), catalogue(QStringLiteral("name"), true));
    UserDefaults defaults;
    AppSettings settings(defaults);
    settings.setTmdbKey(QStringLiteral("cle"));
    MetadataEndpoints endpoints;
    // The direct address and the relay both lead to the fake server, so requests stay on loopback
    // whichever of the two is used.
    endpoints.tmdbApiBase = tmdb.baseUrl().toString();
    endpoints.relay.baseUrl = tmdb.baseUrl().toString();
    LibraryStore store(*database, settings, Clock::system(), endpoints);
    // Loading is asynchronous; without this wait the first keystrokes could be matched against a
    // library still partly empty.
    QCoro::waitFor(store.waitForLoad());
    AppState appState(defaults);
    SearchResultsModel search;
    // The model gets its store, state and settings before appear(), and before any search text is
    // set.
    search.setStore(&store);
    search.setAppState(&appState);
    search.setSettings(&settings);
    search.appear();

    // The catalogue lists are filled first, as they are while the user refines the text.
    const QString typed = QStringLiteral("été numéro 12");
    // Setting the full text starts the pause. The first wait ends when the remote search begins,
    // the second when it is over, so the pause and the answer are timed apart.
    appState.setSearchText(typed);
    QElapsedTimer pause;
    pause.start();
    waitUntil([&] { return search.isSearchingRemote(); });
    const double paused = double(pause.nsecsElapsed()) / 1e6;
    const Timing answered = timed([&] { waitUntil([&] { return !search.isSearchingRemote(); }); });
    // Shorter lists would make the keystrokes below cheaper than the case the report describes, so
    // the run stops here.
    if (search.remoteMovies()->count() != CatalogueCount || search.remotePeople().size() != CatalogueCount)
        fail(QStringLiteral("résultats du catalogue incomplets : %1 films, %2 personnes")
                 .arg(search.remoteMovies()->count())
                 .arg(search.remotePeople().size()));

    QList<double> keystrokes;
    QList<double> keystrokesCpu;
    QList<double> firstLetter;
    qsizetype found = 0;
    for (int round = 0; round < Rounds; ++round) {
        // Each round goes from the full text back to one letter, then grows to 13, so each prefix
        // differs from the text before it and is a real change.
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            // Only what setSearchText() does before returning is timed. The event loop is not
            // turned between prefixes, so work left to it stays out of the figures.
            const Timing keystroke = timed([&] { appState.setSearchText(typed.left(length)); });
            // The first letter is kept apart so that it does not weigh on the median and worst
            // case held against the 16 ms aim.
            if (length == 1) {
                firstLetter.append(keystroke.wallMilliseconds());
            } else {
                keystrokes.append(keystroke.wallMilliseconds());
                keystrokesCpu.append(keystroke.cpuMilliseconds());
            }
            // Overwritten at each prefix; the value left at the end is that of the full text.
            found = search.resultCount();
        }
    }
    const Spread typing = spread(keystrokes);
    const Spread typingCpu = spread(keystrokesCpu);
    const Spread first = spread(firstLetter);
    std::printf("Recherche globale, %d titres, %d films, %d séries et %d personnes du catalogue affichés\n", TitleCount,
        CatalogueCount, CatalogueCount, CatalogueCount);
    std::printf("  frappe (2 caractères et plus)   médiane %.2f ms, pire %.2f ms (objectif < 16 ms)\n", typing.median,
        typing.worst);
    std::printf("  même frappe, temps processeur   médiane %.2f ms, pire %.2f ms\n", typingCpu.median, typingCpu.worst);
    std::printf("  première lettre (5 000 titres)  médiane %.2f ms, pire %.2f ms\n", first.median, first.worst);
    std::printf("  texte complet : %lld titre(s) trouvé(s)\n", static_cast<long long>(found));
    std::printf("  pause avant le catalogue %.0f ms ; réponses du catalogue affichées en %.1f ms (réseau local)\n",
        paused, answered.wallMilliseconds());
    return 0;
}
