// French tracker pages built to stall the row reader: 4 MiB (the download cap) of rows of about a
// thousand characters, "/film/1/a.htm" over and over after an href with no closing quote, alone or
// after a detail link so that the four title expressions run too. Read directly: what a thread of
// the pool pays before the page is given up (aim: about a second), against the same reading
// without the page's allowance (each row stopped only by its own limits), and the steps a real
// page of 200 rows takes. Then a browse of a site whose home page is the hostile one, on a
// loopback server, while a 1 ms timer measures the longest the event loop went without turning
// (aim: under 100 ms).

#include "../tests/Services/Download/FrenchTrackerFixtures.h"
#include "FakeHttpServer.h"
#include "Services/Download/BaseResolver.h"
#include "Services/Download/FrenchTrackerClient.h"
#include "Services/Download/MiroirsConnus.h"
#include "Services/Network/PlainGet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <limits>

namespace {

/// Within the download cap once the table is around the rows.
constexpr qsizetype PageCharacters = PlainGet::AnswerBytes - 4096;

QString hostilePage(const benchmark::State& state)
{
    return FrenchTrackerFixtures::table(FrenchTrackerFixtures::hostilePage(PageCharacters, state.range(0) != 0));
}

void readHostilePage(benchmark::State& state)
{
    const QString page = hostilePage(state);
    bool givenUp = false;
    for (auto _ : state)
        givenUp = !FrenchTrackerClient::rows(page).has_value();
    state.counters["given_up"] = givenUp;
}

void readHostilePageWithoutPageAllowance(benchmark::State& state)
{
    const QString page = hostilePage(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(FrenchTrackerClient::rows(page, std::numeric_limits<qint64>::max()));
}

/// The fewest steps in which the page reads.
qint64 stepsToRead(const QString& page)
{
    qint64 low = 0;
    qint64 high = FrenchTrackerClient::PageSteps;
    while (low < high) {
        const qint64 middle = (low + high) / 2;
        if (FrenchTrackerClient::rows(page, middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

void readRealPage(benchmark::State& state)
{
    const QString page = FrenchTrackerFixtures::largePage();
    qsizetype rows = 0;
    for (auto _ : state)
        rows = FrenchTrackerClient::rows(page).value_or(QList<FrenchTrackerClient::Row>()).size();
    state.counters["rows"] = double(rows);
    state.counters["steps"] = double(stepsToRead(page));
    state.counters["allowance"] = double(FrenchTrackerClient::PageSteps);
}

QCoro::Task<> browseThenMark(
    const FrenchTrackerClient& client, std::optional<Result<QList<ReleaseResult>, NetworkFailure>>& out)
{
    auto browsing = client.browse(10);
    out = co_await browsing;
}

void browseHostileHomePage(benchmark::State& state)
{
    FakeHttpServer site;
    site.route("GET", "/", FakeResponse::text(hostilePage(state).toUtf8()));
    MiroirsConnus miroirs { {} };
    QNetworkAccessManager network;
    BaseResolver resolver(network);
    const FrenchTrackerClient client("Site", site.baseUrl().toString(), miroirs, resolver, network);
    for (auto _ : state) {
        double longestGap = 0;
        QElapsedTimer sinceTick;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        std::optional<Result<QList<ReleaseResult>, NetworkFailure>> browsed;
        tick.start(1);
        sinceTick.start();
        auto browsing = browseThenMark(client, browsed);
        while (!browsed)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.counters["longest_gap_ms"] = longestGap;
        state.counters["failed_as_too_large"] = !browsed->ok() && browsed->error() == NetworkFailure::oversized();
    }
}

} // namespace

BENCHMARK(readHostilePage)->ArgName("detailLink")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(readHostilePageWithoutPageAllowance)
    ->ArgName("detailLink")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(readRealPage)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(browseHostileHomePage)
    ->ArgName("detailLink")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
