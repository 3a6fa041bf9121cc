// A downloaded subtitle of 5,000 cues through the whole reading: gzip inflation, the refusal and
// web-page checks, encoding guess, cues and advertisement removal (aim: under 50 ms). Bombs: 97 KB
// of gzip inflating to 64 MiB of seven-byte cues, and the same cues within the size cap; the
// memory the reading adds (aim: under 100 MB, refused). Then a sweep
// pass over 10,000 library files that all have a stored subtitle: the first pass records each in
// the ledger, the second finds them all settled.

#include "GeneratedFiles.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "ResidentPeak.h"
#include "Services/Network/HTTPClient.h"
#include "Services/Playback/PlaybackLog.h"
#include "Services/Subtitles/OpenSubtitlesClient.h"
#include "Services/Subtitles/SubtitleService.h"
#include "Services/Subtitles/SubtitleStore.h"
#include "TestSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

constexpr int Cues = 5000;
constexpr int LibraryFiles = 10000;

QByteArray subtitleOf(int cues)
{
    QString text;
    for (int i = 1; i <= cues; ++i) {
        const int start = i * 2;
        const QString line = i % 500 == 0
            ? QStringLiteral("Sous-titres : www.site-de-films.com")
            : QStringLiteral("Réplique numéro %1, dite à l'écran\n- Et une autre.").arg(i);
        text += QStringLiteral("%1\r\n%2:%3:%4,000 --> %2:%3:%4,900\r\n%5\r\n\r\n")
                    .arg(i)
                    .arg(start / 3600, 2, 10, QLatin1Char('0'))
                    .arg(start / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(start % 60, 2, 10, QLatin1Char('0'))
                    .arg(line);
    }
    return text.toUtf8();
}

void readSubtitle(benchmark::State& state)
{
    const QByteArray plain = subtitleOf(Cues);
    const QByteArray body = GeneratedFiles::gzip(plain);
    qsizetype kept = 0;
    for (auto _ : state) {
        const OpenSubtitlesClient::Download download = OpenSubtitlesClient::interpret(body, std::nullopt);
        kept = download.text.size();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["gzip_kB"] = double(body.size()) / 1024;
    state.counters["text_kB"] = double(plain.size()) / 1024;
    state.counters["kept_chars"] = double(kept);
}

void readSubtitleBomb(benchmark::State& state)
{
    // Every large block fresh from the system: memory the setup freed would otherwise be reused
    // unseen, and the growth read as nothing.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    const QByteArray cue = "-->\nx\n\n";
    const qsizetype inflated = state.range(0) == 0 ? 64 * 1024 * 1024 : OpenSubtitlesClient::MaximumTextBytes;
    const QByteArray body = GeneratedFiles::gzip(cue.repeated(inflated / cue.size()));
    for (auto _ : state) {
        ResidentPeak memory;
        const OpenSubtitlesClient::Download download = OpenSubtitlesClient::interpret(body, std::nullopt);
        state.counters["growth_MB"] = double(memory.growth()) / 1e6;
        state.counters["refused"] = download.tooLarge;
    }
    state.counters["gzip_kB"] = double(body.size()) / 1024;
    state.counters["inflated_MiB"] = double(inflated) / 1024 / 1024;
}

QList<LibraryItem> libraryWithStoredSubtitles(const TestSandbox& sandbox)
{
    QDir().mkpath(SubtitleStore::directory());
    QDir().mkpath(sandbox.path("Films"));
    const QByteArray stored = subtitleOf(3);
    QList<LibraryItem> items;
    for (int i = 0; i < LibraryFiles; ++i) {
        VideoFile file;
        file.id = QStringLiteral("F%1").arg(i);
        file.filename = file.id + QStringLiteral(".mkv");
        file.path = sandbox.path(QStringLiteral("Films/") + file.filename);
        file.addedAt = QDateTime::currentDateTimeUtc().addSecs(-i);
        QFile(file.path).open(QIODevice::WriteOnly);
        QFile subtitle(QDir(SubtitleStore::directory()).filePath(file.id + QStringLiteral(".fr.srt")));
        subtitle.open(QIODevice::WriteOnly);
        subtitle.write(stored);
        LibraryItem item;
        item.media.id = QStringLiteral("M%1").arg(i);
        item.media.title = file.id;
        item.files = { file };
        items.append(item);
    }
    return items;
}

QCoro::Task<> passThenMark(SubtitleService& service, QList<LibraryItem> items, bool& done)
{
    auto running = service.runSweep(std::move(items));
    co_await running;
    done = true;
}

struct PassTimes
{
    double total = 0; ///< ms
    double longestBlock = 0; ///< ms the event loop waited at most
};

/// The pass's time and the longest the event loop went without turning, as a 1 ms timer sees it.
PassTimes timedPass(SubtitleService& service, const QList<LibraryItem>& items)
{
    QElapsedTimer timer;
    QElapsedTimer sinceTick;
    PassTimes times;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        times.longestBlock = std::max(times.longestBlock, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    tick.start(1);
    timer.start();
    sinceTick.start();
    bool done = false;
    auto pass = passThenMark(service, items, done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    times.total = double(timer.nsecsElapsed()) / 1e6;
    return times;
}

void sweepStoredLibrary(benchmark::State& state)
{
    TestSandbox sandbox;
    const QList<LibraryItem> items = libraryWithStoredSubtitles(sandbox);
    UserDefaults defaults;
    AppSettings settings(defaults);
    HTTPClient http(Clock::system());
    PlaybackLog player;
    SubtitleService service(settings, http, player, Clock::system());
    for (auto _ : state) {
        const PassTimes first = timedPass(service, items);
        const PassTimes settled = timedPass(service, items);
        state.counters["first_pass_ms"] = first.total;
        state.counters["first_block_ms"] = first.longestBlock;
        state.counters["settled_pass_ms"] = settled.total;
        state.counters["settled_block_ms"] = settled.longestBlock;
        state.counters["ledger_entries"] = double(service.ledger().entries().size());
    }
}

} // namespace

BENCHMARK(readSubtitle)->Unit(benchmark::kMillisecond);
BENCHMARK(readSubtitleBomb)->ArgName("withinSizeCap")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(sweepStoredLibrary)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
