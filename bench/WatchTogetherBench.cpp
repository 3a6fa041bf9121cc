// Two accounts watching together for one simulated hour on the in-process backend tables: request
// delays each way, players that publish their position every 250 ms and land a seek 50 to 300 ms
// after it is asked, a host who jumps and pauses now and then. Prints how far the guest is from
// the host, what is left after each corrective seek, how long the guest takes to follow a change
// and how many seeks a change costs, at guest clocks 0, 1 and 3 s ahead.
#include "TestSandbox.h"
#include "WatchStage.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

namespace {

// Used three ways: as the players' publishing interval, as the step of the measuring loop and as
// the unit of the wait before a residual is read.
constexpr Millis Sample = 250ms;
constexpr Millis Hour = 3600s;
/// Within this of the host, a guest has followed a jump.
constexpr double Followed = 1.0;

struct Run
{
    const char* name;
    Millis skew;
    Millis fixedDelay; ///< 0: each way drawn from 20 to 500 ms
};

// Raw samples of one run, in seconds, which main reduces to centiles. The counters are kept apart
// from the follow lists because a change overtaken by the next one is counted but leaves no follow
// time.
struct Figures
{
    std::vector<double> gaps;
    std::vector<double> residuals;
    std::vector<double> followSeek;
    std::vector<double> followPlayState;
    int jumps = 0;
    int playChanges = 0;
    int seeksAfterJumps = 0;
    int seeksAfterPlayChanges = 0;
};

// Nearest rank, with no interpolation: of 5 values, 0.95 gives 0.95 * 4 + 0.5 = 4.3, so index 4,
// the largest. The list is taken by value so that sorting leaves the caller's samples in time
// order.
double centile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(fraction * double(values.size() - 1) + 0.5))];
}

// The count in brackets tells how many samples stand behind the line. An empty list prints NAN,
// since max_element would return end(), which must not be dereferenced.
void print(const char* what, const std::vector<double>& values)
{
    std::printf("  %-36s median %6.3f  p95 %6.3f  max %6.3f  (%zu)\n", what, centile(values, 0.5),
        centile(values, 0.95), values.empty() ? NAN : *std::max_element(values.begin(), values.end()), values.size());
}

Figures simulate(const Run& run)
{
    TestSandbox sandbox;
    TestClock clock;
    FakeHttpServer server;
    WatchStage stage(clock, server);
    // The fixed seed makes runs repeatable. Delays, seek latencies and the host's changes all draw
    // from this one generator, so one more request or seek shifts every later draw.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> delay(20, 500);
    std::uniform_int_distribution<int> latency(50, 300);
    stage.tables.setDelays([&](const RecordedRequest&) {
        if (run.fixedDelay.count() > 0)
            return WatchTables::Delays { run.fixedDelay, run.fixedDelay };
        return WatchTables::Delays { Millis(delay(random)), Millis(delay(random)) };
    });
    const FakeWatchPlayer::Options players { Sample, [&] { return Millis(latency(random)); } };
    WatchStage::Side& host = stage.add(QStringLiteral("hote"), 0ms, players);
    WatchStage::Side& guest = stage.add(QStringLiteral("invite"), run.skew, players);

    host.player.load(7200, 0, true);
    guest.player.load(7200, 0, true);
    const std::optional<QString> code = stage.settle(
        host, host.watch->host(QStringLiteral("movie:tmdb:603"), QStringLiteral("Matrix"), std::nullopt));
    stage.settle(guest, guest.watch->join(code.value_or(QString())));
    // Without a joined guest the figures would compare two unrelated players, so the whole bench
    // stops with an error.
    if (guest.watch->role() != WatchTogetherService::Role::guest) {
        std::fprintf(stderr, "the guest did not join\n");
        std::exit(1);
    }
    stage.runFor(10s); // the joining seek is not a change of the host's

    Figures figures;
    std::uniform_int_distribution<int> between(120, 300);
    std::uniform_int_distribution<int> pauseFor(10, 60);
    std::uniform_real_distribution<double> jumpTo(60, 6000);
    const Millis start = clock.monotonic();
    Millis nextChange = start + Millis(between(random) * 1000);
    std::optional<Millis> resumeAt;
    enum class Change { nothing, jump, playState };
    Change waiting = Change::nothing; ///< the change the guest has not followed yet
    Change last = Change::nothing;
    Millis changedAt { 0 };
    // Starts past the seeks made while joining, so that only later ones are counted.
    qsizetype seeksSeen = guest.player.seeks.size();
    std::vector<Millis> residualDue;

    while (clock.monotonic() - start < Hour) {
        const Millis now = clock.monotonic();
        // A pause lasts at most 60 s and the next change is at least 120 s away, so a resume comes
        // before another jump or pause can be drawn.
        const bool resumes = resumeAt && now >= *resumeAt;
        if (now >= nextChange || resumes) {
            if (resumes) {
                host.player.userSetPlaying(true);
                resumeAt.reset();
                waiting = Change::playState;
                ++figures.playChanges;
            } else if (random() % 2 == 0) {
                double target = jumpTo(random);
                // A target is redrawn until it is at least 30 s away, far beyond Followed, so that
                // a jump can't pass for followed merely by landing near the old position.
                while (std::abs(target - host.player.position()) < 30)
                    target = jumpTo(random);
                host.player.userSeek(target);
                waiting = Change::jump;
                ++figures.jumps;
            } else {
                host.player.userSetPlaying(false);
                resumeAt = now + Millis(pauseFor(random) * 1000);
                waiting = Change::playState;
                ++figures.playChanges;
            }
            last = waiting;
            changedAt = now;
            nextChange = now + Millis(between(random) * 1000);
            // Residuals still due belong to the previous change; read now, they would measure the
            // new one instead.
            residualDue.clear();
        }

        stage.runFor(Sample);
        const Millis sampled = clock.monotonic();
        const double gap = std::abs(guest.player.position() - host.player.position());
        figures.gaps.push_back(gap);
        // Seeks are charged to `last`, not `waiting`, because corrections can still come after the
        // guest counts as having followed. Before the first change they go to neither counter but
        // still get a residual.
        for (; seeksSeen < guest.player.seeks.size(); ++seeksSeen) {
            if (last == Change::jump)
                ++figures.seeksAfterJumps;
            else if (last == Change::playState)
                ++figures.seeksAfterPlayChanges;
            // Leaves time for the seek to land. One asked at 10.10 s is noticed at 10.25 s, lands
            // by 10.40 s at the latest and is measured at 10.75 s.
            residualDue.push_back(sampled + 2 * Sample);
        }
        // Due times are appended in increasing order, so the front is the earliest.
        while (!residualDue.empty() && sampled >= residualDue.front()) {
            figures.residuals.push_back(gap);
            residualDue.erase(residualDue.begin());
        }
        const double since = double((sampled - changedAt).count()) / 1000.0;
        // Each change is recorded once, then `waiting` is cleared. The time is taken at the end of
        // a step, so it is only as fine as Sample.
        if (waiting == Change::jump && gap < Followed) {
            figures.followSeek.push_back(since);
            waiting = Change::nothing;
        } else if (waiting == Change::playState && guest.player.isPlaying() == host.player.isPlaying()) {
            figures.followPlayState.push_back(since);
            waiting = Change::nothing;
        }
    }
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Run runs[] = {
        { "clocks equal, 20-500 ms each way", 0ms, 0ms },
        { "guest clock 1 s ahead, 20-500 ms", 1s, 0ms },
        { "guest clock 3 s ahead, 20-500 ms", 3s, 0ms },
        { "clocks equal, 300 ms each way", 0ms, 300ms },
    };
    for (const Run& run : runs) {
        const Figures figures = simulate(run);
        std::printf("%s (one simulated hour, seconds)\n", run.name);
        print("|guest - host| every 250 ms", figures.gaps);
        print("residual after a corrective seek", figures.residuals);
        print("time to follow a jump (within 1 s)", figures.followSeek);
        print("time to follow a pause or resume", figures.followPlayState);
        // A run without jumps or play changes prints 0.00 rather than dividing by zero.
        std::printf("  seeks per jump %.2f (%d jumps), seeks per pause or resume %.2f (%d)\n",
            figures.jumps ? double(figures.seeksAfterJumps) / figures.jumps : 0.0, figures.jumps,
            figures.playChanges ? double(figures.seeksAfterPlayChanges) / figures.playChanges : 0.0,
            figures.playChanges);
        std::fflush(stdout);
    }
    return 0;
}
