/*
 * Holds the helpers that metadata service tests build on: makers of scanned titles and episode
 * files, a field-by-field title comparison, and a fixture that wires a MetadataService to three
 * local fake servers. Tests derive from Environment, set routes on its servers, then pass the
 * service's coroutines to run(), which drives them on the shared TestClock. The service keeps the
 * addresses and relay switches it got from endpoints(), so the fixture must own the servers and
 * switches for as long as the service lives.
 */
#pragma once

#include "MetadataClientTestSupport.h"
#include "Services/Metadata/MetadataService.h"

#include <QDateTime>

// What the metadata service tests share: TMDB, OMDb and the backend's relays as fake servers on
// 127.0.0.1, switches of the test's own, and an HTTP client on the test clock.
namespace MetadataServiceTest {

using MetadataClientTest::drive;
using MetadataClientTest::fixture;

inline const QString ImageBase = QStringLiteral("https://image.tmdb.org/t/p/");
inline const QString TMDBRelay = QStringLiteral("/functions/v1/tmdb");
inline const QString OMDbRelay = QStringLiteral("/functions/v1/omdb");
// Given in UTC so that the timestamp is the same moment whatever the time zone of the machine
// running the tests.
inline const QDateTime Earlier(QDate(2025, 1, 2), QTime(3, 4), Qt::UTC);

/// A title as the scan hands it over: pending, known by its names only.
inline Media scannedTitle(
    MediaKind kind, const QString& title, std::optional<qint64> year = std::nullopt, const QString& libraryKey = {})
{
    // The id is a constant, so two titles made here share it; a test that needs both at once has
    // to give one another id.
    Media media;
    media.id = QStringLiteral("6F0C1D2E-0000-4000-8000-000000000001");
    media.kind = kind;
    // An empty key, passed or defaulted, is replaced by a path built from the title: "Alien" gives
    // "/Films/Alien.mkv".
    media.libraryKey = libraryKey.isEmpty() ? QStringLiteral("/Films/") + title + QStringLiteral(".mkv") : libraryKey;
    media.title = title;
    media.sortTitle = Media::sortKey(title);
    media.year = year;
    media.addedAt = media.updatedAt = Earlier;
    return media;
}

// Numbers are written without padding: (1, 5) gives the id "F-1-5" and the name "S1E5.mkv". The
// season and episode fields are set on their own, so a test can clear one while the name still
// shows it.
inline VideoFile episodeFile(qint64 season, qint64 episode)
{
    VideoFile file;
    file.id = QStringLiteral("F-%1-%2").arg(season).arg(episode);
    file.path = QStringLiteral("/Séries/GoT/S%1E%2.mkv").arg(season).arg(episode);
    file.filename = QStringLiteral("S%1E%2.mkv").arg(season).arg(episode);
    file.season = season;
    file.episode = episode;
    return file;
}

/// The names of the fields in which two titles differ, so that a failing comparison says which.
inline QStringList differingFields(const Media& a, const Media& b)
{
    QStringList fields;
    // Takes a pointer to member so that one lambda serves fields of different types. A field that
    // equality covers but this list lacks would make a comparison fail without being named.
    const auto compare = [&](const char* name, auto member) {
        if (!(a.*member == b.*member))
            fields.append(QLatin1String(name));
    };
    compare("id", &Media::id);
    compare("kind", &Media::kind);
    compare("libraryKey", &Media::libraryKey);
    compare("title", &Media::title);
    compare("originalTitle", &Media::originalTitle);
    compare("sortTitle", &Media::sortTitle);
    compare("year", &Media::year);
    compare("overview", &Media::overview);
    compare("tagline", &Media::tagline);
    compare("runtime", &Media::runtime);
    compare("genres", &Media::genres);
    compare("directors", &Media::directors);
    compare("creators", &Media::creators);
    compare("cast", &Media::cast);
    compare("posterURL", &Media::posterURL);
    compare("backdropURL", &Media::backdropURL);
    compare("trailerURL", &Media::trailerURL);
    compare("tmdbID", &Media::tmdbID);
    compare("imdbID", &Media::imdbID);
    compare("tmdbRating", &Media::tmdbRating);
    compare("tmdbVotes", &Media::tmdbVotes);
    compare("imdbRating", &Media::imdbRating);
    compare("imdbVotes", &Media::imdbVotes);
    compare("rottenTomatoes", &Media::rottenTomatoes);
    compare("metascore", &Media::metascore);
    compare("certification", &Media::certification);
    compare("status", &Media::status);
    compare("networks", &Media::networks);
    compare("production", &Media::production);
    compare("language", &Media::language);
    compare("metadataState", &Media::metadataState);
    compare("metadataError", &Media::metadataError);
    compare("metadataUpdatedAt", &Media::metadataUpdatedAt);
    compare("manualMatch", &Media::manualMatch);
    compare("alternativeTitles", &Media::alternativeTitles);
    compare("identifiedAs", &Media::identifiedAs);
    compare("addedAt", &Media::addedAt);
    compare("updatedAt", &Media::updatedAt);
    return fields;
}

// The list of fields is built only when the comparison fails, since a passing EXPECT_TRUE does not
// evaluate what is streamed to it. Both arguments are then evaluated a second time, so they should
// have no side effects.
#define EXPECT_SAME_TITLE(actual, expected)                                                                            \
    EXPECT_TRUE((actual) == (expected))                                                                                \
        << "champs différents : " << MetadataServiceTest::differingFields(actual, expected).join(", ").toStdString()

inline FakeResponse jsonFixture(const QString& name, int status = 200)
{
    return FakeResponse::json(fixture(name), status);
}

class Environment : public ::testing::Test
{
protected:
    [[nodiscard]] MetadataEndpoints endpoints()
    {
        return MetadataEndpoints {
            .tmdbApiBase = tmdbHost.baseUrl().toString(),
            .tmdbImageBase = ImageBase,
            .omdbApiBase = omdbHost.baseUrl().toString(),
            .relay = BackendRelay { backend.baseUrl().toString(), MetadataClientTest::PublishableKey },
            .tmdbRelaySwitch = &tmdbSwitch,
            .omdbRelaySwitch = &omdbSwitch,
        };
    }

    /// OMDb answers every title with `name`.
    void omdbAnswers(const QString& name, int status = 200) { omdbHost.route("GET", "/", jsonFixture(name, status)); }

    // Moves the task into drive() with the fixture's clock, which lets a test body written as
    // plain code use a coroutine's result.
    template <typename T> T run(QCoro::Task<T> task) { return drive(std::move(task), clock); }

    FakeHttpServer tmdbHost;
    FakeHttpServer omdbHost;
    FakeHttpServer backend;
    TestClock clock;
    HTTPClient http { clock };
    RelaySwitch tmdbSwitch;
    RelaySwitch omdbSwitch;
    // Declared last because its initializer reads the members above: the servers' addresses, the
    // switches, http and clock. Members are built in declaration order and destroyed in reverse,
    // so the service also goes before everything it points to.
    std::unique_ptr<MetadataService> service = std::make_unique<MetadataService>(
        http, clock, MetadataConfiguration { QStringLiteral("cle-tmdb"), QStringLiteral("cle-omdb") }, endpoints());
};

} // namespace MetadataServiceTest
