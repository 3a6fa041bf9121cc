// The phone's release search and catalogue pages through the composition root, over a fake
// Torznab indexer, a fake TMDB and, to start releases, a fake transmission-daemon.
#include "App/MetadataAddresses.h"
#include "DriveTask.h"
#include "FakeTransmission.h"
#include "Persistence/AppSettings.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/UserDefaults.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/ReleaseSearchEngine.h"
#include "Services/Remote/LibraryServer.h"
#include "ShellLibraryFixture.h"
#include "Store/LibraryStore.h"
#include "TestWait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// One release as the fake indexer offers it. Without `seeders` the feed leaves the attribute out,
// which is not the same as announcing zero.
struct Release
{
    QString name;
    qint64 size = 1'500'000'000;
    std::optional<int> seeders = 10;
};

// Writes a Torznab answer by hand. Numbering restarts at 1 in each feed, so the first releases of
// two different searches share the same magnet hash.
QByteArray torznabFeed(const QList<Release>& releases)
{
    QByteArray items;
    int id = 0;
    for (const Release& release : releases) {
        // The title is escaped to keep the XML well formed. The hash is the number padded with "a"
        // to the 40 hexadecimal digits of an info hash: release 1 gets 39 times "a", then "1".
        items += "<item><title>" + release.name.toHtmlEscaped().toUtf8()
            + "</title><link>magnet:?xt=urn:btih:" + QByteArray::number(++id).rightJustified(40, 'a') + "</link><size>"
            + QByteArray::number(release.size) + "</size>";
        if (release.seeders)
            items += R"(<torznab:attr name="seeders" value=")" + QByteArray::number(*release.seeders) + R"("/>)";
        items += "</item>";
    }
    return R"(<?xml version="1.0" encoding="UTF-8"?><rss version="2.0" xmlns:torznab="http://torznab.com/schemas/2015/feed"><channel><title>I</title>)"
        + items + "</channel></rss>";
}

/// A TMDB list page of films ("title") or series ("name"), each with a poster and a rating.
QByteArray tmdbPage(const QList<std::pair<qint64, double>>& titles, bool series = false)
{
    QJsonArray results;
    for (const auto& [id, rating] : titles) {
        // Series use other keys than films for the title and the date. The date is the same for
        // every entry, so it cannot decide the order; only the rating and the place in the list
        // differ.
        results.append(QJsonObject { { "id", id }, { series ? "name" : "title", u"Titre %1"_s.arg(id) },
            { "poster_path", u"/p%1.jpg"_s.arg(id) }, { "vote_average", rating },
            { series ? "first_air_date" : "release_date", u"2019-05-01"_s } });
    }
    return QJsonDocument(QJsonObject { { "page", 1 }, { "results", results } }).toJson(QJsonDocument::Compact);
}

QJsonValue parsed(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument read = QJsonDocument::fromJson(bytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << bytes.toStdString();
    // Bytes that do not parse fail the test and come back as an empty object, so the caller's
    // later lookups find nothing instead of crashing.
    return read.isArray() ? QJsonValue(read.array()) : QJsonValue(read.object());
}

// Calls the phone's handlers directly, as the library server would, with `indexer` answering
// release searches and `metadata` answering for TMDB. The indexer looks up `releases` and `delays`
// by searched text at each request, so a test may change them after the container is made.
class AppContainerPhoneBrowsingTest : public ShellLibraryFixture
{
protected:
    AppContainerPhoneBrowsingTest()
    {
        // Written in the constructor because the key has to be in the preferences before `make()`
        // reads them.
        prefer([](AppSettings& settings, UserDefaults&) { settings.setTmdbKey(u"cle-tmdb"_s); });
        indexer.route("GET", u"/api"_s, [this](const RecordedRequest& request) {
            const QString text = request.queryValue(u"q"_s);
            // A text without an entry gives a valid feed with no items, so it tests a fruitless
            // search and not a failing indexer. Its delay is then zero.
            FakeResponse response = FakeResponse::text(torznabFeed(releases.value(text)));
            response.delay = delays.value(text);
            return response;
        });
    }

    AppContainer& makeWithIndexer()
    {
        AppContainer& made = make();
        // The source is added through the running engine, not through the preferences, so it needs
        // a container that already exists.
        made.releaseSearch()->addSource(u"Index"_s, indexer.baseUrl().toString() + u"/api"_s, u"cle"_s);
        return made;
    }

    /// A library film (or series) that TMDB identified as `tmdbID`.
    QString addIdentified(const QString& title, qint64 tmdbID, MediaKind kind = MediaKind::movie)
    {
        // The first reload lets the store find the new item. The id is then set on a copy, written
        // to the database and read back by the second reload, since changing the copy alone would
        // not reach the store. The container must have been made before.
        const QString id = addMedia(title, kind);
        QCoro::waitFor(container->store()->reloadFromDatabase());
        Media media = container->store()->item(id)->media;
        media.tmdbID = tmdbID;
        EXPECT_TRUE(container->database().upsert(media));
        QCoro::waitFor(container->store()->reloadFromDatabase());
        return id;
    }

    QJsonObject search(const QString& text, bool serie = false)
    {
        return parsed(TestTasks::finish(container->sourcesDuServeur().chercher(text, serie))).toObject();
    }
    // Asks the container for its handlers anew, yet accepts identifiers from an earlier
    // `search()`: the remembered proposals belong to the container and not to one `Sources` value.
    bool start(const QString& identifiant)
    {
        return TestTasks::finish(container->sourcesDuServeur().telecharger(identifiant));
    }

    /// A container whose engine runs on `daemon`, with film and series folders.
    AppContainer& makeWithDaemon(FakeTransmission& daemon)
    {
        // The daemon's record, the folders and the port are all written before the container is
        // made, since it reads them on creation.
        daemon.recordAsOurDaemon(sandbox.root());
        useLibraryFolders();
        prefer([&](AppSettings& settings, UserDefaults&) {
            settings.setTransmissionPort(daemon.port());
            settings.setMaxSpeedProfile(false);
        });
        // Removes the fixture's locator, which never finds a daemon and would keep the engine from
        // running.
        options.daemonLocator = {};
        AppContainer& made = makeWithIndexer();
        QCoro::waitFor(made.downloads()->start());
        EXPECT_TRUE(made.downloads()->isRunning()) << made.downloads()->lastErrorText().toStdString();
        return made;
    }

    // An answer without proposals gives an empty string, as a missing key or index reads as an
    // undefined value.
    static QString firstIdentifiant(const QByteArray& answer)
    {
        return parsed(answer)["propositions"_L1][0]["identifiant"_L1].toString();
    }

    FakeHttpServer indexer;
    QHash<QString, QList<Release>> releases;
    QHash<QString, std::chrono::milliseconds> delays; ///< before the indexer answers a text
};

} // namespace

TEST_F(AppContainerPhoneBrowsingTest, ASearchAnswersThirtyRankedProposals)
{
    // Offers 45 releases, more than an answer may hold. Seeders fall from 99 to 55 while the size
    // grows by one byte each time, so names, sizes and seeders are all distinct.
    for (int i = 1; i <= 45; ++i)
        releases[u"Dune"_s].append({ u"Dune.2021.%1.1080p.WEB"_s.arg(i), 1'000'000'000 + i, 100 - i });
    makeWithIndexer();

    const QJsonObject answer = search(u"Dune"_s);
    EXPECT_FALSE(answer.contains("erreur"_L1));
    const QJsonArray propositions = answer.value("propositions"_L1).toArray();
    ASSERT_EQ(propositions.size(), 30);
    // Identifiers are upper-case UUIDs without braces; they are matched exactly when a proposal is
    // started, so the form matters.
    const QRegularExpression upperUuid(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    for (qsizetype i = 0; i < propositions.size(); ++i) {
        const QJsonObject proposition = propositions.at(i).toObject();
        EXPECT_EQ(proposition.value("recommandee"_L1).toBool(), i == 0) << i;
        EXPECT_TRUE(upperUuid.match(proposition.value("identifiant"_L1).toString()).hasMatch());
        EXPECT_EQ(proposition.value("origine"_L1).toString(), u"Index"_s);
    }
    const QJsonObject best = propositions.first().toObject();
    // The smallest release is 1,000,000,001 bytes, so whichever ranks first is above the bound.
    EXPECT_GT(best.value("octets"_L1).toInteger(), 1'000'000'000);
    EXPECT_TRUE(best.value("taille"_L1).toString().endsWith(u"Go"_s))
        << best.value("taille"_L1).toString().toStdString();

    // A release of size 0 without seeders checks the bare form: a dash for the size text, but real
    // zeros for the two numbers.
    releases[u"Rien"_s] = { { u"Rien.2020.720p"_s, 0, std::nullopt } };
    const QJsonObject bare = search(u"Rien"_s).value("propositions"_L1).toArray().first().toObject();
    EXPECT_EQ(bare.value("taille"_L1).toString(), u"—"_s);
    // The default of -1 tells a missing key from a zero that was sent.
    EXPECT_EQ(bare.value("octets"_L1).toInteger(-1), 0);
    EXPECT_EQ(bare.value("sources"_L1).toInteger(-1), 0);
    EXPECT_TRUE(bare.value("recommandee"_L1).toBool()) << "a single release is recommended";
}

TEST_F(AppContainerPhoneBrowsingTest, AFruitlessSearchSaysWhetherAnySourceIsSet)
{
    AppContainer& made = make();
    AppSettings& settings = *made.settings();
    const QString address = indexer.baseUrl().toString();
    // The search text is empty, so the message quotes nothing between its guillemets.
    const QString nothingFound = u"Aucune publication trouvée pour «  »."_s;
    const QString noSource
        = u"Aucune source configurée. Ajoutez‑en dans Réglages › Téléchargements sur l'ordinateur."_s;
    // Each row sets up one kind of source and names the message expected of an empty search. A
    // disabled indexer counts as no source, while a disabled French site still counts as one.
    const struct
    {
        const char* sources;
        std::function<void()> configure;
        QString erreur;
    } cases[] = {
        { "nothing", [] {}, noSource },
        { "an indexer", [&] { made.releaseSearch()->addSource(u"Index"_s, address + u"/api"_s, u"cle"_s); },
            nothingFound },
        { "a disabled indexer only",
            [&] {
                made.releaseSearch()->addSource(u"Index"_s, address + u"/api"_s, u"cle"_s);
                // `first()` is the indexer just added, because the loop empties the list before
                // each row. Toggling it once disables it.
                made.releaseSearch()->toggleSource(made.releaseSearch()->sources().first().id);
            },
            noSource },
        { "a Pirate Bay address only", [&] { settings.setPirateBayURL(address); }, nothingFound },
        { "a public index only", [&] { settings.setPublicIndexURL(address); }, nothingFound },
        { "a disabled French site only",
            [&] {
                FrenchTrackerSource site = FrenchTrackerSource::make(u"Site"_s, address);
                site.isEnabled = false;
                settings.setFrenchTrackers({ site });
            },
            nothingFound },
    };
    for (const auto& c : cases) {
        // All four kinds of source are cleared first, so no row inherits the sources of the one
        // before.
        made.releaseSearch()->setSources({});
        settings.setPirateBayURL(QString());
        settings.setPublicIndexURL(QString());
        settings.setFrenchTrackers({});
        c.configure();
        const QJsonObject answer = search(QString());
        EXPECT_EQ(answer.value("erreur"_L1).toString(), c.erreur) << c.sources;
        EXPECT_TRUE(answer.value("propositions"_L1).toArray().isEmpty()) << c.sources;
    }
}

TEST_F(AppContainerPhoneBrowsingTest, StartingAProposalAddsItToTheDaemonUntilTheNextSearch)
{
    FakeTransmission daemon;
    releases[u"Dune"_s] = { { u"Dune.2021.1080p.WEB"_s } };
    AppContainer& made = makeWithDaemon(daemon);
    ASSERT_TRUE(made.downloads()->isRunning());

    // A well-formed identifier that no search handed out is refused.
    EXPECT_FALSE(start(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())) << "before any search";
    const QString identifiant
        = search(u"Dune"_s).value("propositions"_L1).toArray().first().toObject().value("identifiant"_L1).toString();
    EXPECT_FALSE(start(identifiant.toLower())) << "identifiers are matched exactly";
    EXPECT_TRUE(start(identifiant));
    ASSERT_EQ(daemon.calls(u"torrent-add"_s).size(), 1);
    // A film proposal goes to the films folder of the preferences; `makeWithDaemon` has set both
    // folders.
    EXPECT_EQ(daemon.calls(u"torrent-add"_s).first().arguments.value("download-dir"_L1).toString(),
        made.settings()->moviesFolderPath().value());
    EXPECT_EQ(made.downloads()->labels().begin()->title, u"Dune"_s) << "the searched text names the transfer";
    (void)start(identifiant);
    EXPECT_EQ(daemon.calls(u"torrent-add"_s).size(), 2) << "the same proposal can be asked again";

    // "Rien" has no entry in `releases`, so this search succeeds with an empty list. It still
    // replaces the remembered proposals, and the count of two additions shows that the refused
    // start never reached the daemon.
    search(u"Rien"_s);
    EXPECT_FALSE(start(identifiant)) << "a fruitless search forgets the earlier proposals";
    EXPECT_EQ(daemon.calls(u"torrent-add"_s).size(), 2);
}

// The indexer spaces its requests 900 ms apart: the slow search, sent first, finishes last.
TEST_F(AppContainerPhoneBrowsingTest, OfTwoSearchesAtOnceEachAnswersItsOwnButTheLastToFinishIsRemembered)
{
    FakeTransmission daemon;
    releases[u"Lent"_s] = { { u"Lent.2020.1080p"_s } };
    releases[u"Vite"_s] = { { u"Vite.2020.1080p"_s } };
    // The delay must exceed the spacing of the requests: "Vite" leaves about 0.9 s after "Lent"
    // and is answered at once, well before the 2.5 s that "Lent" takes.
    delays[u"Lent"_s] = std::chrono::milliseconds(2500);
    AppContainer& made = makeWithDaemon(daemon);
    const LibraryServer::Sources sources = made.sourcesDuServeur();

    std::optional<QByteArray> slow;
    std::optional<QByteArray> fast;
    // Both searches are started before either is awaited, which makes them overlap.
    auto first = TestTasks::store(sources.chercher(u"Lent"_s, false), slow);
    auto second = TestTasks::store(sources.chercher(u"Vite"_s, false), fast);
    ASSERT_TRUE(TestWait::until([&] { return slow && fast; }, std::chrono::seconds(30)));
    // Each answer holds its own release: sharing the memory of proposals must not mix the answers
    // themselves.
    EXPECT_EQ(parsed(*slow)["propositions"_L1][0]["titre"_L1].toString(), u"Lent.2020.1080p"_s);
    EXPECT_EQ(parsed(*fast)["propositions"_L1][0]["titre"_L1].toString(), u"Vite.2020.1080p"_s);

    // Both releases carry the same magnet hash, since each feed numbers from 1, so only the
    // identifier tells them apart. "Lent" finished last and replaced the proposals of "Vite".
    EXPECT_FALSE(start(firstIdentifiant(*fast))) << "the search that finished first is forgotten";
    EXPECT_TRUE(start(firstIdentifiant(*slow)));
    EXPECT_EQ(daemon.calls(u"torrent-add"_s).size(), 1);
}

TEST_F(AppContainerPhoneBrowsingTest, ASeriesProposalNeedsTheSeriesFolder)
{
    releases[u"Lupin"_s] = { { u"Lupin.S01.1080p"_s } };
    // Only the films folder is chosen; the series folder stays unset.
    prefer([&](AppSettings& settings, UserDefaults&) {
        settings.setMoviesFolder(QUrl::fromLocalFile(sandbox.path(u"Films"_s)));
    });
    makeWithIndexer();
    const QString identifiant = search(u"Lupin"_s, true)
                                    .value("propositions"_L1)
                                    .toArray()
                                    .first()
                                    .toObject()
                                    .value("identifiant"_L1)
                                    .toString();
    // The search itself must succeed, otherwise the refusal below would only show that an empty
    // identifier is refused.
    ASSERT_FALSE(identifiant.isEmpty());
    EXPECT_FALSE(start(identifiant));
}

TEST_F(AppContainerPhoneBrowsingTest, ComplementsAndSearchesMarkWhatTheLibraryHolds)
{
    metadata.route("GET", u"/3/movie/603/reviews"_s,
        FakeResponse::json(R"({"results":[{"id":"r1","author":"Ana","content":"Bien","author_details":{"rating":8}},
            {"id":"r2"}]})"));
    // Two recommendations and one similar title make the three expected below. Title 603 is the
    // film itself, which the library holds, so the first is marked as owned and 604 is not.
    metadata.route("GET", u"/3/movie/603/recommendations"_s, FakeResponse::json(tmdbPage({ { 603, 8 }, { 604, 7 } })));
    metadata.route("GET", u"/3/movie/603/similar"_s, FakeResponse::json(tmdbPage({ { 605, 6 } })));
    // Here 603 is a series, while the library's 603 is a film. It is marked as owned all the same,
    // because only the number is compared.
    metadata.route("GET", u"/3/search/tv"_s, FakeResponse::json(tmdbPage({ { 603, 9 }, { 1399, 8 } }, true)));
    make();
    const QString film = addIdentified(u"Matrix"_s, 603);
    const QString bare = addMedia(u"Sans TMDB"_s, MediaKind::movie);
    QCoro::waitFor(container->store()->reloadFromDatabase());
    const LibraryServer::Sources sources = container->sourcesDuServeur();

    const QJsonObject charge = parsed(TestTasks::finish(sources.complements(film))).toObject();
    const QJsonArray avis = charge.value("avis"_L1).toArray();
    ASSERT_EQ(avis.size(), 2);
    EXPECT_EQ(avis.at(0).toObject().value("note"_L1).toDouble(), 8);
    EXPECT_EQ(avis.at(1).toObject().value("auteur"_L1).toString(), u"Anonyme"_s);
    const QJsonArray similaires = charge.value("similaires"_L1).toArray();
    ASSERT_EQ(similaires.size(), 3) << "few recommendations are completed with similar titles";
    EXPECT_TRUE(similaires.at(0).toObject().value("possede"_L1).toBool());
    EXPECT_FALSE(similaires.at(1).toObject().value("possede"_L1).toBool());

    // A film without a TMDB id and an id the library does not know are treated alike: empty lists,
    // and no request to the metadata server.
    for (const QString& id : { bare, u"inconnu"_s }) {
        metadata.clearRequests();
        EXPECT_EQ(TestTasks::finish(sources.complements(id)), R"({"avis":[],"similaires":[]})");
        EXPECT_TRUE(metadata.requests().isEmpty());
    }

    const QJsonArray found = parsed(TestTasks::finish(sources.explorer(u"matrix"_s, true))).toArray();
    ASSERT_EQ(found.size(), 2);
    EXPECT_TRUE(found.at(0).toObject().value("possede"_L1).toBool()) << "kinds are not compared";
    EXPECT_EQ(metadata.requests(u"/3/search/tv"_s).first().queryValue(u"query"_s), u"matrix"_s);
    // Film searches have no route on the fake server, so this one fails and is answered with an
    // empty array rather than an error.
    EXPECT_EQ(TestTasks::finish(sources.explorer(u"rien"_s, false)), "[]") << "a failing search finds nothing";
}

TEST_F(AppContainerPhoneBrowsingTest, APersonSheetOrFailureAnswersAnObject)
{
    metadata.route("GET", u"/3/person/31"_s, FakeResponse::json(R"({"name":"Tom Hanks","biography":"Acteur."})"));
    // The older role is listed first, 1994 before 2021, so the order of the answer shows that
    // roles are sorted by date. The second role is a series with the number of the library's film.
    metadata.route("GET", u"/3/person/31/combined_credits"_s,
        FakeResponse::json(R"({"cast":[{"id":13,"media_type":"movie","title":"Forrest Gump","release_date":"1994-07-06",
            "character":"Forrest"},{"id":603,"media_type":"tv","name":"Série","first_air_date":"2021-01-01"}]})"));
    make();
    addIdentified(u"Matrix"_s, 603);
    const LibraryServer::Sources sources = container->sourcesDuServeur();

    const QJsonObject sheet = parsed(TestTasks::finish(sources.personne(31))).toObject();
    EXPECT_EQ(sheet.value("nom"_L1).toString(), u"Tom Hanks"_s);
    EXPECT_EQ(sheet.value("biographie"_L1).toString(), u"Acteur."_s);
    const QJsonArray roles = sheet.value("roles"_L1).toArray();
    ASSERT_EQ(roles.size(), 2);
    EXPECT_EQ(roles.at(0).toObject().value("id"_L1).toInteger(), 603) << "the most recent first";
    EXPECT_TRUE(roles.at(0).toObject().value("serie"_L1).toBool());
    EXPECT_TRUE(roles.at(0).toObject().value("possede"_L1).toBool());
    EXPECT_EQ(roles.at(1).toObject().value("personnage"_L1).toString(), u"Forrest"_s);

    // Person 32 has no route. The answer keeps an empty name and an empty list of roles, but
    // leaves the biography out.
    EXPECT_EQ(TestTasks::finish(sources.personne(32)), R"({"nom":"","roles":[]})");
}

TEST_F(AppContainerPhoneBrowsingTest, EachSuggestionPageAsksItsCataloguePagesInTurn)
{
    // Ids tell where a title came from: the page times 100, plus 50 for series. Film page 1 thus
    // gives 101 and 102, and series page 2 gives 251 and 252. Title 603 has the best rating on
    // every page, so it would come first if owned titles were not dropped.
    const FakeHttpServer::Handler page = [](const RecordedRequest& request) {
        const bool series = request.path.contains(u"/tv"_s);
        const qint64 base = request.queryValue(u"page"_s).toLongLong() * 100 + (series ? 50 : 0);
        return FakeResponse::json(
            tmdbPage({ { base + 1, 7.5 }, { base + 2, series ? 9.0 : 6.0 }, { 603, 9.9 } }, series));
    };
    for (const char* path : { "/3/trending/movie/week", "/3/trending/tv/week", "/3/discover/movie", "/3/discover/tv" })
        metadata.route("GET", QString::fromLatin1(path), page);
    // Posters need an image base that takes a size and a path.
    prefer([this](AppSettings&, UserDefaults& defaults) {
        defaults.setValue(MetadataAddresses::TmdbImages.preference, metadata.baseUrl().toString() + u"/t/p/"_s);
    });
    make();
    addIdentified(u"Matrix"_s, 603);
    const LibraryServer::Sources sources = container->sourcesDuServeur();
    // On page 1, series 152 leads with 9.0, film 101 and series 151 tie at 7.5, and film 102
    // closes with 6.0. Page 3 takes two film pages and one series page: 252 first, then 101, 201
    // and 251 at 7.5, then 102 and 202 at 6.0.
    const struct
    {
        qint64 page;
        QStringList asked;
        QList<qint64> ids;
    } cases[] = {
        { 1, { u"/3/trending/movie/week 1"_s, u"/3/trending/tv/week 1"_s }, { 152, 101, 151, 102 } },
        { 3, { u"/3/discover/movie 1"_s, u"/3/discover/movie 2"_s, u"/3/trending/tv/week 2"_s },
            { 252, 101, 201, 251, 102, 202 } },
    };
    for (const auto& c : cases) {
        metadata.clearRequests();
        const QJsonArray answer = parsed(TestTasks::finish(sources.suggestions(c.page))).toArray();
        // Only list pages are noted, in order of arrival. Comparing the whole list therefore
        // checks both which pages were asked for and their sequence.
        QStringList asked;
        for (const RecordedRequest& request : metadata.requests()) {
            if (request.path.startsWith(u"/3/trending"_s) || request.path.startsWith(u"/3/discover"_s))
                asked.append(request.path + u' ' + request.queryValue(u"page"_s));
        }
        EXPECT_EQ(asked, c.asked) << c.page;
        QList<qint64> ids;
        for (const QJsonValue& voisin : answer)
            ids.append(voisin.toObject().value("id"_L1).toInteger());
        EXPECT_EQ(ids, c.ids) << "owned titles dropped, best rated first, films before series on a tie";
    }
}

TEST_F(AppContainerPhoneBrowsingTest, DiscoverPagesIdentifyTheTitlesTheIndexerOffers)
{
    // The empty text is the key because discovering searches the indexer without a title. Two of
    // the three releases are the same film, so they must merge into one entry.
    releases[QString()] = { { u"Dune.2021.MULTi.2160p.WEB"_s, 4'000'000'000, std::nullopt },
        { u"Dune.2021.720p.WEB"_s, 1'000'000'000, 12 }, { u"Inconnu.XYZ.2019.1080p"_s, 2'000'000'000, 5 } };
    metadata.route("GET", u"/3/search/movie"_s, [](const RecordedRequest& request) {
        if (request.queryValue(u"query"_s).contains(u"Dune"_s))
            return FakeResponse::json(R"({"results":[{"id":438631,"title":"Dune","release_date":"2021-09-15"}]})");
        return FakeResponse::json(R"({"results":[]})");
    });
    makeWithIndexer();
    const LibraryServer::Sources sources = container->sourcesDuServeur();

    const QJsonArray entries = parsed(TestTasks::finish(sources.decouvrir(false, u"recent"_s, 1))).toArray();
    ASSERT_EQ(entries.size(), 1) << "a title TMDB does not know is left out";
    const QJsonObject dune = entries.first().toObject();
    EXPECT_EQ(dune.value("id"_L1).toInteger(), 438631);
    // The merged entry takes the best of both releases: 12 sources from the 720p one, as the other
    // announces none, and 2160 lines from the other.
    EXPECT_EQ(dune.value("sources"_L1).toInteger(), 12);
    EXPECT_EQ(dune.value("definition"_L1).toInteger(), 2160);
    EXPECT_TRUE(dune.value("francais"_L1).toBool());
    // The default of true makes a missing key fail, so the answer has to say explicitly that the
    // film is not owned.
    EXPECT_FALSE(dune.value("possede"_L1).toBool(true));
    EXPECT_EQ(TestTasks::finish(sources.decouvrir(false, u"populaire"_s, 2)), "[]");
    EXPECT_EQ(TestTasks::finish(sources.decouvrir(true, u"populaire"_s, 1)), "[]") << "TMDB knows no such series";
}

// `Sources` is a value that can outlive the container, as when a request is still in hand while
// the program closes. Each handler must then notice that the container is gone and give its fixed
// answer.
TEST_F(AppContainerPhoneBrowsingTest, TheCatalogueHandlersAnswerTheirFallbacksOnceTheContainerIsGone)
{
    make();
    const LibraryServer::Sources sources = container->sourcesDuServeur();
    container.reset();
    EXPECT_EQ(TestTasks::finish(sources.chercher(u"Dune"_s, false)), "[]");
    EXPECT_FALSE(TestTasks::finish(sources.telecharger(u"X"_s)));
    // With the container gone this is a bare object, whereas an unknown id in a living container
    // gives the two empty lists.
    EXPECT_EQ(TestTasks::finish(sources.complements(u"X"_s)), "{}");
    EXPECT_EQ(TestTasks::finish(sources.explorer(u"Dune"_s, false)), "[]");
    EXPECT_EQ(TestTasks::finish(sources.personne(1)), "{}");
    EXPECT_EQ(TestTasks::finish(sources.suggestions(1)), "[]");
    EXPECT_EQ(TestTasks::finish(sources.decouvrir(false, u"recent"_s, 1)), "[]");
}
