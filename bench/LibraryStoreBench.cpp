// Library store launch load and reloads: a database of 5,000 titles, 50,000 files and 50,000
// progress rows is filled by this process, then read by fresh processes as a launch does: time from
// the store's creation to its published list, then reloads (unchanged, and after 1 % of the files
// and progress rows changed) with the resident peak of the launch and of each reload; beside the
// sqlite3 tool's export of the same file. Run from a Release build: build/release/bench/bench_LibraryStore

#include "BenchSupport.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Platform/HeapPolicy.h"
#include "Platform/UserDefaults.h"
#include "Store/LibraryStore.h"
#include "TestSandbox.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

using namespace BenchSupport;

namespace {

constexpr int TitleCount = 5'000;
constexpr int FilesPerTitle = 10;
constexpr int Launches = 5;
constexpr int ReloadsPerLaunch = 8;
const QString MeasureOption = QStringLiteral("--mesurer");

std::unique_ptr<VimboDatabase> openOrFail(const QString& path)
{
    auto opened = VimboDatabase::open(path, Clock::system());
    if (!opened)
        fail(opened.error().description());
    return std::move(*opened);
}

// One file in a hundred is touched, with its progress, as a scan and some viewing would.
void touchSome(VimboDatabase& database, int round)
{
    auto done = database.db().transaction([&]() -> Result<Done, SQLiteError> {
        for (int index = round; index < TitleCount * FilesPerTitle; index += 100) {
            const QString id = QStringLiteral("F-%1-%2").arg(index / FilesPerTitle).arg(index % FilesPerTitle);
            for (const QString& sql : { QStringLiteral("UPDATE video_files SET size = size + 1 WHERE id = ?;"),
                     QStringLiteral("UPDATE progress SET position = position + 1 WHERE file_id = ?;") }) {
                if (auto changed = database.db().run(sql, { SQLValue::text(id) }); !changed)
                    return changed.error();
            }
        }
        return Done {};
    });
    if (!done)
        fail(done.error().description());
}

// The child's whole life: one launch load and its reloads, reported on one line for the parent.
int measure(const QString& path)
{
    TestSandbox sandbox;
    UserDefaults defaults;
    AppSettings settings(defaults);
    auto database = openOrFail(path);
    const long before = residentPeakMegabytes();
    LibraryStore* store = nullptr;
    const Timing launch = timed([&] {
        store = new LibraryStore(*database, settings, Clock::system());
        QCoro::waitFor(store->waitForLoad());
    });
    if (store->items().size() != TitleCount)
        fail(QStringLiteral("liste incomplète : %1 titres").arg(store->items().size()));
    const long afterLaunch = residentPeakMegabytes();
    QList<double> reloads;
    long reloadPeak = 0;
    for (int round = 0; round < ReloadsPerLaunch; ++round) {
        if (round % 2 == 1)
            touchSome(*database, round);
        resetResidentPeak(); // this reload's own peak, from the memory it starts with
        reloads.append(timed([&] { QCoro::waitFor(store->reloadFromDatabase()); }).wallMilliseconds());
        reloadPeak = std::max(reloadPeak, residentPeakMegabytes());
    }
    std::printf("mesure %.1f %.1f %ld %ld %ld %.1f\n", launch.wallMilliseconds(), launch.cpuMilliseconds(), before,
        afterLaunch, reloadPeak, median(reloads));
    delete store;
    return 0;
}

struct Launch
{
    double wall = 0;
    double cpu = 0;
    long baseline = 0;
    long launchPeak = 0;
    long reloadPeak = 0;
    double reload = 0;
};

Launch launchOnce(const QString& path)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), { MeasureOption, path });
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        fail(QStringLiteral("la mesure a échoué"));
    const QString line = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    const QStringList fields = line.section(QStringLiteral("mesure "), 1).split(QLatin1Char(' '));
    if (fields.size() != 6)
        fail(QStringLiteral("mesure illisible : ") + line);
    return { fields[0].toDouble(), fields[1].toDouble(), fields[2].toLong(), fields[3].toLong(), fields[4].toLong(),
        fields[5].toDouble() };
}

} // namespace

int main(int argc, char* argv[])
{
    HeapPolicy::apply(); // as the program's main() does, first
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("com.vimbo.app.*.info=false"));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == MeasureOption)
        return measure(arguments[2]);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vimbo.sqlite"));
    {
        auto database = openOrFail(path);
        if (auto filled = insertAll(*database, makeLibrary(TitleCount, FilesPerTitle)); !filled)
            fail(filled.error().description());
    }
    std::printf("Base : %d titres, %d fichiers, %d progressions ; chaque lancement dans un processus neuf\n",
        TitleCount, TitleCount * FilesPerTitle, TitleCount * FilesPerTitle);

    QList<double> walls;
    QList<double> cpus;
    QList<double> reloadTimes;
    Launch worst;
    for (int run = 0; run < Launches; ++run) {
        const Launch launch = launchOnce(path);
        walls.append(launch.wall);
        cpus.append(launch.cpu);
        reloadTimes.append(launch.reload);
        worst.baseline = std::max(worst.baseline, launch.baseline);
        worst.launchPeak = std::max(worst.launchPeak, launch.launchPeak);
        worst.reloadPeak = std::max(worst.reloadPeak, launch.reloadPeak);
    }
    std::printf("Lancement jusqu'à la liste publiée : médiane %.1f ms (min %.1f ms), processeur %.1f ms, sur %d "
                "processus\n",
        median(walls), *std::min_element(walls.cbegin(), walls.cend()), median(cpus), Launches);
    std::printf("Rechargement : médiane %.1f ms\n", median(reloadTimes));
    std::printf("Mémoire résidente max : %ld Mo avant le chargement, %ld Mo au lancement, %ld Mo pendant le pire de %d "
                "rechargements\n",
        worst.baseline, worst.launchPeak, worst.reloadPeak, ReloadsPerLaunch);
    if (const std::optional<QString> cli = sqliteTool()) {
        QList<double> dumps;
        for (int run = 0; run < Launches; ++run)
            dumps.append(sqliteDump(*cli, path, dir.path()).wallMilliseconds());
        std::printf("Référence, export sqlite3 du même fichier : médiane %.1f ms ; lancement / export : %.2f×\n",
            median(dumps), median(walls) / std::max(median(dumps), 1e-3));
    }
    std::printf("Objectifs : lancement sous 300 ms, mémoire max sous 150 Mo pendant chaque rechargement\n");
    return 0;
}
