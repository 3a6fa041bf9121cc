// Decoding time of TMDB's two biggest answers: a search page of 200 films and a film's details with
// its credits, videos and release dates appended, each decoded 10,000 times.

#include "Services/Metadata/TMDBRecords.h"
#include "TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace {

QJsonObject fixtureObject(const char* name)
{
    QFile file(TestPaths::fixture(QStringLiteral("tmdb/") + QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture absente : %s", name);
    return QJsonDocument::fromJson(file.readAll()).object();
}

/// `count` copies of the first element of `list`, each with its own id.
QJsonArray repeated(const QJsonArray& list, int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i) {
        QJsonObject element = list.first().toObject();
        if (element.contains(QLatin1String("id")))
            element[QLatin1String("id")] = i + 1;
        out.append(element);
    }
    return out;
}

QByteArray searchPage()
{
    QJsonObject page = fixtureObject("search_movies.json");
    page[QLatin1String("results")] = repeated(page[QLatin1String("results")].toArray(), 200);
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

/// The details of a well-known film as TMDB sends them: about 80 actors, 150 crew members,
/// 15 videos and 40 countries of release.
QByteArray movieDetail()
{
    QJsonObject movie = fixtureObject("movie_detail.json");
    QJsonObject credits = movie[QLatin1String("credits")].toObject();
    credits[QLatin1String("cast")] = repeated(credits[QLatin1String("cast")].toArray(), 80);
    credits[QLatin1String("crew")] = repeated(credits[QLatin1String("crew")].toArray(), 150);
    movie[QLatin1String("credits")] = credits;
    QJsonObject videos = movie[QLatin1String("videos")].toObject();
    videos[QLatin1String("results")] = repeated(videos[QLatin1String("results")].toArray(), 15);
    movie[QLatin1String("videos")] = videos;
    QJsonObject releases = movie[QLatin1String("release_dates")].toObject();
    releases[QLatin1String("results")] = repeated(releases[QLatin1String("results")].toArray(), 40);
    movie[QLatin1String("release_dates")] = releases;
    return QJsonDocument(movie).toJson(QJsonDocument::Compact);
}

template <typename T> void decodeRepeatedly(benchmark::State& state, const QByteArray& json)
{
    state.counters["octets"] = double(json.size());
    for (auto _ : state) {
        Result<T, StrictJson::Error> record = StrictJson::decode<T>(json);
        if (!record)
            state.SkipWithError(record.error().description().toUtf8().constData());
        benchmark::DoNotOptimize(record);
    }
}

void SearchPageOf200Films(benchmark::State& state)
{
    decodeRepeatedly<TMDBSearchResponse<TMDBMovieSummary>>(state, searchPage());
}

void MovieDetailWithCredits(benchmark::State& state)
{
    decodeRepeatedly<TMDBMovieDetail>(state, movieDetail());
}

} // namespace

BENCHMARK(SearchPageOf200Films)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MovieDetailWithCredits)->Iterations(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
