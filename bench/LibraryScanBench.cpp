// Library scan over a synthetic tree of 35,000 sparse video files: a full scan and reconcile into an
// empty database, then an unchanged rescan, each beside `find ROOT -type f -printf '%s %p\n' | sort`
// on the same tree. Run from a Release build: build/release/bench/bench_LibraryScan

#include "Persistence/LibraryReconciler.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Services/Library/LibraryScanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int FilmCount = 15'000;
constexpr int ShowCount = 400;
constexpr int SeasonsPerShow = 5;
constexpr int EpisodesPerSeason = 10;
constexpr qint64 FileSize = 700LL * 1024 * 1024;

void sparseFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(FileSize))
        std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
}

int makeTree(const QString& root)
{
    int files = 0;
    for (int i = 0; i < FilmCount; ++i) {
        const QString folder = QStringLiteral("%1/Films/Film numéro %2 (%3)").arg(root).arg(i).arg(1950 + i % 75);
        QDir().mkpath(folder);
        sparseFile(QStringLiteral("%1/Film.numero.%2.%3.1080p.WEB-DL.mkv").arg(folder).arg(i).arg(1950 + i % 75));
        ++files;
    }
    for (int show = 0; show < ShowCount; ++show) {
        for (int season = 1; season <= SeasonsPerShow; ++season) {
            const QString folder = QStringLiteral("%1/Series/Série %2/Saison %3").arg(root).arg(show).arg(season);
            QDir().mkpath(folder);
            for (int episode = 1; episode <= EpisodesPerSeason; ++episode, ++files)
                sparseFile(QStringLiteral("%1/Serie.%2.S%3E%4.mkv")
                               .arg(folder)
                               .arg(show)
                               .arg(season, 2, 10, QLatin1Char('0'))
                               .arg(episode, 2, 10, QLatin1Char('0')));
        }
    }
    return files;
}

double findAndSortSeconds(const QString& root)
{
    QElapsedTimer timer;
    timer.start();
    QProcess find;
    QProcess sort;
    find.setStandardOutputProcess(&sort);
    sort.setStandardOutputFile(QProcess::nullDevice());
    find.start(QStringLiteral("find"),
        { root, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-printf"), QStringLiteral("%s %p\n") });
    sort.start(QStringLiteral("sort"), {});
    find.waitForFinished(-1);
    sort.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

double scanAndReconcileSeconds(const QString& root, VimboDatabase& database, LibraryReconciler::Outcome& outcome)
{
    QElapsedTimer timer;
    timer.start();
    const auto report = LibraryScanner {}.scan(root + QStringLiteral("/Films"), root + QStringLiteral("/Series"));
    if (!report) {
        std::fprintf(stderr, "scan failed: %s\n", qPrintable(report.error().description()));
        return 0;
    }
    const double scanned = double(timer.nsecsElapsed()) / 1e9;
    outcome
        = LibraryReconciler(database, Clock::system(), LibraryScanner::namesForReconciler()).reconcile(report.value());
    const double total = double(timer.nsecsElapsed()) / 1e9;
    std::printf("  scan %.2f s, reconcile %.2f s\n", scanned, total - scanned);
    return total;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("com.vimbo.app.*.info=false"));
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/Bibliotheque");
    const int files = makeTree(root);
    auto database = VimboDatabase::open(dir.path() + QStringLiteral("/vimbo.sqlite"), Clock::system());
    if (!database) {
        std::fprintf(stderr, "database: %s\n", qPrintable(database.error().description()));
        return 1;
    }

    LibraryReconciler::Outcome first;
    const double findFirst = findAndSortSeconds(root);
    const double firstScan = scanAndReconcileSeconds(root, *database.value(), first);
    LibraryReconciler::Outcome again;
    const double findAgain = findAndSortSeconds(root);
    const double rescan = scanAndReconcileSeconds(root, *database.value(), again);

    std::printf("tree: %d sparse files (%d films, %d shows)\n", files, FilmCount, ShowCount);
    std::printf("first scan + reconcile: %.2f s (%d titles added)   find|sort: %.2f s   ratio %.1f× (aim ≤ 10×)\n",
        firstScan, first.added, findFirst, firstScan / findFirst);
    std::printf("unchanged rescan:       %.2f s (%d titles updated)  find|sort: %.2f s   ratio %.1f× (aim ≤ 3×)\n",
        rescan, again.updated, findAgain, rescan / findAgain);
    return 0;
}
