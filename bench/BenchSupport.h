#pragma once

// What the library benchmarks share: a synthetic library in the program's records, CPU and peak
// memory figures, and the sqlite3 command-line tool as a reference.

#include "Models/Media.h"
#include "Models/PlaybackProgress.h"
#include "Models/VideoFile.h"
#include "Persistence/VimboDatabase.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <thread>

namespace BenchSupport {

inline const QDateTime Epoch = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

[[noreturn]] inline void fail(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

/// A title with what an identified one carries: overview, genres, a director, eight cast members.
inline Media title(int index)
{
    static const QStringList articles { QString(), QStringLiteral("Le "), QStringLiteral("L'"),
        QStringLiteral("The ") };
    Media media;
    media.id = QStringLiteral("M-%1").arg(index);
    media.kind = index % 3 == 0 ? MediaKind::series : MediaKind::movie;
    media.libraryKey = QStringLiteral("/srv/films/Titre %1").arg(index);
    media.title = articles.at(index % 4) + QStringLiteral("Été numéro %1").arg(index);
    media.sortTitle = Media::sortKey(media.title);
    media.year = 1950 + index % 75;
    media.overview = QStringLiteral("Un résumé de quelques phrases pour le titre %1.").arg(index).repeated(4);
    media.genres = { QStringLiteral("Drame"), QStringLiteral("Comédie") };
    media.directors = { QStringLiteral("Réalisatrice %1").arg(index % 300) };
    for (int member = 0; member < 8; ++member)
        media.cast.append({ .id = member,
            .name = QStringLiteral("Acteur %1").arg(member),
            .character = QStringLiteral("Rôle %1").arg(member),
            .profilePath = std::nullopt,
            .order = member });
    media.posterURL = QStringLiteral("https://image.tmdb.org/t/p/w500/%1.jpg").arg(index);
    media.tmdbID = index;
    media.tmdbRating = 6.5;
    media.metadataState = MetadataState::matched;
    media.addedAt = Epoch.addSecs(index);
    media.updatedAt = media.addedAt;
    return media;
}

struct Library
{
    QList<Media> media;
    QList<VideoFile> files;
    QList<PlaybackProgress> progress;

    [[nodiscard]] qint64 rows() const { return media.size() + files.size() + progress.size(); }
};

/// `titles` titles of `filesPerTitle` episodes each, every file with its progress.
inline Library makeLibrary(int titles, int filesPerTitle)
{
    Library library;
    for (int index = 0; index < titles; ++index) {
        library.media.append(title(index));
        for (int episode = 0; episode < filesPerTitle; ++episode) {
            const QString path = library.media.last().libraryKey + QStringLiteral("/S01E%1.mkv").arg(episode + 1);
            VideoFile file { .id = QStringLiteral("F-%1-%2").arg(index).arg(episode),
                .mediaID = library.media.last().id,
                .path = path,
                .filename = path.section(QLatin1Char('/'), -1),
                .size = 1'500'000'000,
                .season = 1,
                .episode = episode + 1,
                .addedAt = Epoch,
                .fileModifiedAt = Epoch };
            library.progress.append({ .fileID = file.id,
                .mediaID = file.mediaID,
                .position = 120.5,
                .duration = 2700,
                .watched = episode % 2 == 0,
                .playCount = 1,
                .lastPlayedAt = Epoch });
            library.files.append(std::move(file));
        }
    }
    return library;
}

/// Writes the whole library in one transaction, through the program's own upserts.
inline Result<Done, SQLiteError> insertAll(VimboDatabase& database, const Library& library)
{
    return database.db().transaction([&]() -> Result<Done, SQLiteError> {
        for (const Media& media : library.media)
            if (auto done = database.upsert(media); !done)
                return done;
        for (const VideoFile& file : library.files)
            if (auto done = database.upsert(file); !done)
                return done;
        for (const PlaybackProgress& progress : library.progress)
            if (auto done = database.save(progress); !done)
                return done;
        return Done {};
    });
}

/// Wall-clock and processor time of one step; processor time (this process's, or its children's)
/// keeps comparisons fair on a busy machine.
struct Timing
{
    qint64 wallNanoseconds = 0;
    qint64 cpuMicroseconds = 0;

    [[nodiscard]] double wallMilliseconds() const { return double(wallNanoseconds) / 1e6; }
    [[nodiscard]] double cpuMilliseconds() const { return double(cpuMicroseconds) / 1e3; }
};

inline qint64 cpuMicroseconds(int who = RUSAGE_SELF)
{
    rusage usage {};
    getrusage(who, &usage);
    const auto micro = [](const timeval& time) { return qint64(time.tv_sec) * 1'000'000 + time.tv_usec; };
    return micro(usage.ru_utime) + micro(usage.ru_stime);
}

template <typename Action> Timing timed(Action action, int who = RUSAGE_SELF)
{
    const qint64 cpuBefore = cpuMicroseconds(who);
    QElapsedTimer timer;
    timer.start();
    action();
    return { timer.nsecsElapsed(), cpuMicroseconds(who) - cpuBefore };
}

/// The most memory the process has held so far (resident set), in megabytes.
inline long peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

/// A figure of /proc/self/status ("VmRSS:", say) in megabytes.
inline long statusMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.simplified().split(' ').value(1).toLong() / 1024;
    }
    return 0;
}

/// The resident set now (VmRSS), in megabytes.
inline long residentSetMegabytes()
{
    return statusMegabytes("VmRSS:");
}

/// The process's resident high-water mark (VmHWM), in megabytes. Unlike `peakMegabytes()`, it starts
/// afresh at exec: a child forked from a large parent does not inherit the parent's figure.
inline long residentPeakMegabytes()
{
    return statusMegabytes("VmHWM:");
}

/// Starts the high-water mark again from the resident memory now, so that it measures one step.
inline void resetResidentPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (!refs.open(QIODevice::WriteOnly) || refs.write("5") != 1)
        fail(QStringLiteral("/proc/self/clear_refs : remise à zéro impossible"));
}

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

/// The middle and the slowest of a set of times.
struct Spread
{
    double median = 0;
    double worst = 0;
};

inline Spread spread(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times.isEmpty() ? Spread {} : Spread { times[times.size() / 2], times.last() };
}

/// The sqlite3 tool, when installed.
inline std::optional<QString> sqliteTool()
{
    const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    return cli.isEmpty() ? std::nullopt : std::optional(cli);
}

/// Runs the sqlite3 tool on `file` with dot-commands and statements; its own time.
inline Timing runSqliteTool(const QString& cli, const QString& file, const QStringList& commands)
{
    return timed(
        [&] {
            QProcess process;
            process.start(cli, QStringList { QStringLiteral("-batch"), file } + commands);
            if (!process.waitForFinished(-1) || process.exitCode() != 0)
                fail(QStringLiteral("sqlite3 a échoué : ") + QString::fromUtf8(process.readAllStandardError()));
        },
        RUSAGE_CHILDREN);
}

inline const QStringList LibraryTables
    = { QStringLiteral("media"), QStringLiteral("video_files"), QStringLiteral("progress") };

/// The tool's CSV export of the library tables into `folder` (one file per table).
inline Timing sqliteDump(const QString& cli, const QString& file, const QString& folder)
{
    QStringList commands { QStringLiteral(".mode csv") };
    for (const QString& table : LibraryTables) {
        commands << QStringLiteral(".output %1/%2.csv").arg(folder, table)
                 << QStringLiteral("SELECT * FROM %1;").arg(table);
    }
    return runSqliteTool(cli, file, commands);
}

/// Runs `client` on a thread of its own while this thread's event loop turns (a server's router
/// answers on it), without spinning a core.
inline void whileTurning(const std::function<void()>& client)
{
    QEventLoop loop;
    std::thread runner([&] {
        client();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    runner.join();
}

} // namespace BenchSupport
