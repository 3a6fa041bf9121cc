/*
 * Builds sample titles and episode files, compares titles field by field and wires a
 * MetadataService to fake servers. A test scripts the answers on the fixture's hosts, starts a
 * service call through run(), which drives it on the test clock, and checks the title it gets with
 * EXPECT_SAME_TITLE. The service receives pointers to the fixture's two relay switches, so the
 * test and the service share their state.
 */
#pragma once

#include "MetadataClientTestSupport.h"

#include "Services/MetadataService.h"

#include <QDateTime>

// What the metadata service tests share: TMDB, OMDb and the backend's relays as fake servers on
// 127.0.0.1, switches of the test's own, and an HTTP client on the test clock.
namespace MetadataServiceTest {

using MetadataClientTest::drive;
using MetadataClientTest::fixture;

inline const QString ImageBase = QStringLiteral("https://image.tmdb.org/t/p/");
inline const QString TMDBRelay = QStringLiteral("/functions/v1/tmdb");
inline const QString OMDbRelay = QStringLiteral("/functions/v1/omdb");
// A fixed instant in UTC, so that results depend neither on the day of the run nor on the
// machine's time zone.
inline const QDateTime Earlier(QDate(2025, 1, 2), QTime(3, 4), Qt::UTC);

/// A title as the scan hands it over: pending, known by its names only.
inline Media scannedTitle(MediaKind kind, const QString& title, std::optional<qint64> year = std::nullopt,
    const QString& libraryKey = {})
{
    Media media;
    // The same id for each title built here: a test that needs two distinct titles must change one
    // of them.
    media.id = QStringLiteral("6F0C1D2E-0000-4000-8000-000000000001");
    media.kind = kind;
    // Without a key, the title "Dune" gets "/Films/Dune.mkv", whatever its kind; a series that
    // needs a realistic key must pass its own.
    media.libraryKey = libraryKey.isEmpty() ? QStringLiteral("/Films/") + title + QStringLiteral(".mkv") : libraryKey;
    media.title = title;
    media.sortTitle = Media::sortKey(title);
    media.year = year;
    media.addedAt = media.updatedAt = Earlier;
    return media;
}

// Season 1, episode 2 gives id "F-1-2" and file name "S1E2.mkv": the numbers are not padded with
// zeros.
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
    // The list below is kept by hand: a field of Media that is missing from it can differ without
    // failing a comparison.
    QStringList fields;
#define VIMBO_COMPARE(field) \
    if (!(a.field == b.field)) \
        fields.append(QStringLiteral(#field));
    VIMBO_COMPARE(id) VIMBO_COMPARE(kind) VIMBO_COMPARE(libraryKey) VIMBO_COMPARE(title) VIMBO_COMPARE(originalTitle)
    VIMBO_COMPARE(sortTitle) VIMBO_COMPARE(year) VIMBO_COMPARE(overview) VIMBO_COMPARE(tagline) VIMBO_COMPARE(runtime)
    VIMBO_COMPARE(genres) VIMBO_COMPARE(directors) VIMBO_COMPARE(creators) VIMBO_COMPARE(cast) VIMBO_COMPARE(posterURL)
    VIMBO_COMPARE(backdropURL) VIMBO_COMPARE(trailerURL) VIMBO_COMPARE(tmdbID) VIMBO_COMPARE(imdbID)
    VIMBO_COMPARE(tmdbRating) VIMBO_COMPARE(tmdbVotes) VIMBO_COMPARE(imdbRating) VIMBO_COMPARE(imdbVotes)
    VIMBO_COMPARE(rottenTomatoes) VIMBO_COMPARE(metascore) VIMBO_COMPARE(certification) VIMBO_COMPARE(status)
    VIMBO_COMPARE(networks) VIMBO_COMPARE(production) VIMBO_COMPARE(language) VIMBO_COMPARE(metadataState)
    VIMBO_COMPARE(metadataError) VIMBO_COMPARE(metadataUpdatedAt) VIMBO_COMPARE(manualMatch) VIMBO_COMPARE(addedAt)
    VIMBO_COMPARE(updatedAt)
#undef VIMBO_COMPARE
    return fields;
}

// On failure the message evaluates both arguments a second time, so pass variables, not calls with
// side effects.
#define EXPECT_SAME_TITLE(actual, expected) \
    EXPECT_TRUE(MetadataServiceTest::differingFields(actual, expected).isEmpty()) \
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
        return MetadataEndpoints{
            .tmdbApiBase = tmdbHost.baseUrl().toString(),
            .tmdbImageBase = ImageBase,
            .omdbApiBase = omdbHost.baseUrl().toString(),
            .relay = BackendRelay{backend.baseUrl().toString(), MetadataClientTest::PublishableKey},
            .tmdbRelaySwitch = &tmdbSwitch,
            .omdbRelaySwitch = &omdbSwitch,
        };
    }

    /// OMDb answers every title with `name`.
    void omdbAnswers(const QString& name, int status = 200) { omdbHost.route("GET", "/", jsonFixture(name, status)); }

    // The task is moved because QCoro tasks cannot be copied; run() returns once it has finished.
    template<typename T>
    T run(QCoro::Task<T> task)
    {
        return drive(std::move(task), clock);
    }

    // The order of these members matters. The service's initializer calls endpoints(), which reads
    // the hosts' addresses and takes the switches' addresses, so they must be declared before it.
    // Destruction runs in reverse, so the service goes before the client, clock and switches it
    // was given.
    FakeHttpServer tmdbHost;
    FakeHttpServer omdbHost;
    FakeHttpServer backend;
    TestClock clock;
    HTTPClient http{clock};
    RelaySwitch tmdbSwitch;
    RelaySwitch omdbSwitch;
    std::unique_ptr<MetadataService> service = std::make_unique<MetadataService>(
        http, clock, MetadataConfiguration{QStringLiteral("cle-tmdb"), QStringLiteral("cle-omdb")}, endpoints());
};

} // namespace MetadataServiceTest
