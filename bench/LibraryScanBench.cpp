// Library scan over a synthetic tree of 35,000 sparse video files, a tenth of the films on another disk
// linked into the film folder and some of them linked again into a shelf: a full scan and reconcile
// into an empty database, then an unchanged rescan, each beside `find -L ROOT -type f -printf '%s %p\n' |
// sort` on the same tree, then the duplicate finder over the library. Run from a Release build:
// build/release/bench/bench_LibraryScan [--walks N] (N more walks of the same tree, the fastest shown)

#include "Persistence/LibraryReconciler.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Services/Library/DuplicateFinder.h"
#include "Services/Library/LibraryScanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int FilmCount = 15'000;
constexpr int ShowCount = 400;
constexpr int SeasonsPerShow = 5;
constexpr int EpisodesPerSeason = 10;
constexpr qint64 FileSize = 700LL * 1024 * 1024;
constexpr int LinkedDiskEvery = 10; ///< one film in ten lies on the linked disk
constexpr int ShelvedEvery = 100; ///< one of those in ten is linked into a shelf too

void sparseFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(FileSize))
        std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
}

int makeTree(const QString& root)
{
    int files = 0;
    const QString disk = QDir::cleanPath(root + QStringLiteral("/../Disque/Films"));
    QDir().mkpath(disk);
    QDir().mkpath(root + QStringLiteral("/Films/À voir"));
    QFile::link(disk, root + QStringLiteral("/Films/Disque2"));
    for (int i = 0; i < FilmCount; ++i) {
        const QString name = QStringLiteral("Film numéro %1 (%2)").arg(i).arg(1950 + i % 75);
        const QString folder = (i % LinkedDiskEvery == 0 ? disk : root + QStringLiteral("/Films")) + u'/' + name;
        QDir().mkpath(folder);
        if (i % ShelvedEvery == 0)
            QFile::link(folder, root + QStringLiteral("/Films/À voir/") + name);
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
    find.start(QStringLiteral("find"), { QStringLiteral("-L"), root, QStringLiteral("-type"), QStringLiteral("f"),
                                           QStringLiteral("-printf"), QStringLiteral("%s %p\n") });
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

/// The processor time the process has spent so far, user and system, all threads.
double processorSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// The library as the store would hold it, then the duplicate finder over it, as « Doublons » runs it.
double duplicatesSeconds(VimboDatabase& database, qsizetype& groups)
{
    QElapsedTimer timer;
    timer.start();
    QHash<QString, LibraryItem> items;
    const QList<Media> titles = database.allMedia().value();
    for (const Media& media : titles)
        items[media.id].media = media;
    const QList<VideoFile> files = database.allFiles().value();
    for (const VideoFile& file : files)
        items[file.mediaID].files.append(file);
    groups = DuplicateFinder::scan(items.values()).size();
    return double(timer.nsecsElapsed()) / 1e9;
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
    qsizetype groups = 0;
    const double duplicates = duplicatesSeconds(*database.value(), groups);
    // More walks of the same tree, for a figure the machine's load moves less: the fastest of them.
    const int walks = app.arguments().size() > 2 && app.arguments().at(1) == QStringLiteral("--walks")
        ? app.arguments().at(2).toInt()
        : 0;
    double fastestWalk = 0;
    const double processorBefore = processorSeconds();
    for (int walk = 0; walk < walks; ++walk) {
        QElapsedTimer timer;
        timer.start();
        (void)LibraryScanner {}.scan(root + QStringLiteral("/Films"), root + QStringLiteral("/Series"));
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        fastestWalk = walk == 0 ? seconds : std::min(fastestWalk, seconds);
    }

    std::printf("tree: %d sparse files (%d films, %d shows)\n", files, FilmCount, ShowCount);
    std::printf("first scan + reconcile: %.2f s (%d titles added)   find|sort: %.2f s   ratio %.1f× (aim ≤ 10×)\n",
        firstScan, first.added, findFirst, firstScan / findFirst);
    std::printf("unchanged rescan:       %.2f s (%d titles updated)  find|sort: %.2f s   ratio %.1f× (aim ≤ 3×)\n",
        rescan, again.updated, findAgain, rescan / findAgain);
    std::printf("duplicates:             %.2f s (%lld groups)\n", duplicates, qlonglong(groups));
    if (walks > 0)
        std::printf("fastest of %d walks:    %.3f s, processor time %.3f s a walk\n", walks, fastestWalk,
            (processorSeconds() - processorBefore) / walks);
    return 0;
}
