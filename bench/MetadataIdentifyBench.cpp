// Identifies 500 titles at once against a fake TMDB on 127.0.0.1, through an HTTP client with its
// real minimum interval (60 ms) and the real clock. One search per title, so the requests alone
// need at least 500 × 60 ms; the counters give the total time beside that bound (aim: within 1.2×).

#include "FakeHttpServer.h"
#include "Platform/Clock.h"
#include "Services/Metadata/MetadataService.h"
#include "Services/Network/HTTPClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace {

constexpr int Titles = 500;

/// A search page whose first result is the title searched, beside a near miss of another year.
FakeResponse searchPage(const RecordedRequest& request)
{
    const QString title = request.queryValue(QStringLiteral("query"));
    const QJsonArray results {
        QJsonObject { { "id", 1 }, { "title", title + QStringLiteral(" II") }, { "release_date", "1990-01-01" } },
        QJsonObject { { "id", 2 }, { "title", title }, { "release_date", "2010-05-05" }, { "vote_count", 900 },
            { "popularity", 12.5 }, { "poster_path", "/p.jpg" } },
    };
    return FakeResponse::json(QJsonDocument(QJsonObject { { "page", 1 }, { "results", results } }).toJson());
}

QCoro::Task<> identifyOne(MetadataService& service, int index, int& identified, int& finished)
{
    const auto candidate
        = co_await service.identify(QStringLiteral("Titre numéro %1").arg(index), 2010, MediaKind::movie);
    identified += candidate ? 1 : 0;
    ++finished;
}

void identifyTitles(benchmark::State& state)
{
    FakeHttpServer tmdb;
    tmdb.route("GET", QStringLiteral("/3/search/movie"), searchPage);
    RelaySwitch relaySwitch;
    MetadataEndpoints endpoints;
    endpoints.tmdbApiBase = tmdb.baseUrl().toString();
    endpoints.tmdbRelaySwitch = &relaySwitch;
    endpoints.omdbRelaySwitch = &relaySwitch;
    HTTPClient http(Clock::system());
    MetadataService service(http, Clock::system(), MetadataConfiguration { QStringLiteral("cle") }, endpoints);

    for (auto _ : state) {
        int identified = 0;
        int finished = 0;
        QElapsedTimer timer;
        timer.start();
        for (int index = 0; index < Titles; ++index)
            identifyOne(service, index, identified, finished);
        while (finished < Titles)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double bound = double(tmdb.requests().size()) * HTTPClient::DefaultMinimumInterval.count() / 1000.0;
        state.counters["identified"] = identified;
        state.counters["requests"] = double(tmdb.requests().size());
        state.counters["total_s"] = seconds;
        state.counters["bound_s"] = bound;
        state.counters["ratio"] = seconds / bound;
        tmdb.clearRequests();
    }
}

} // namespace

BENCHMARK(identifyTitles)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
