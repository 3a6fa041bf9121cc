// Library database throughput: bulk insert in one transaction, full load of every row into
// records, point lookups by path; beside the sqlite3 command-line tool importing and dumping the
// same rows. Run from a Release build: build/release/bench/bench_Database

#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>
#include <sys/resource.h>

namespace {

constexpr int TitleCount = 5'000;
constexpr int FilesPerTitle = 10;
constexpr int FileCount = TitleCount * FilesPerTitle;
constexpr int LookupCount = 10'000;

const QDateTime Epoch = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

struct Library
{
    QList<Media> media;
    QList<VideoFile> files;
    QList<PlaybackProgress> progress;
};

Media title(int index)
{
    Media media;
    media.id = QStringLiteral("M-%1").arg(index);
    media.kind = index % 3 == 0 ? MediaKind::series : MediaKind::movie;
    media.libraryKey = QStringLiteral("/srv/films/Titre %1").arg(index);
    media.title = QStringLiteral("Titre numéro %1").arg(index);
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

Library makeLibrary()
{
    Library library;
    for (int index = 0; index < TitleCount; ++index) {
        library.media.append(title(index));
        for (int episode = 0; episode < FilesPerTitle; ++episode) {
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

// Wall-clock and processor time of one step; processor time (this process's, or the command-line
// tool's) keeps the comparison fair on a busy machine.
struct Timing
{
    qint64 wallNanoseconds = 0;
    qint64 cpuMicroseconds = 0;
};

qint64 cpuMicroseconds(int who)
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

void report(const char* operation, qint64 rows, const Timing& timing)
{
    const double cpuSeconds = double(timing.cpuMicroseconds) / 1e6;
    std::printf("%-40s %7lld %8.3f s %8.3f s %11.0f\n", operation, static_cast<long long>(rows),
        double(timing.wallNanoseconds) / 1e9, cpuSeconds, double(rows) / std::max(cpuSeconds, 1e-6));
}

void fail(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

Timing insertAll(VimboDatabase& database, const Library& library)
{
    return timed([&] {
        auto written = database.db().transaction([&]() -> Result<Done, SQLiteError> {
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
        if (!written)
            fail(written.error().description());
    });
}

Timing loadAll(VimboDatabase& database, qint64 expectedRows)
{
    qint64 rows = 0;
    const Timing elapsed = timed(
        [&] { rows = database.allMedia()->size() + database.allFiles()->size() + database.allProgress()->size(); });
    if (rows != expectedRows)
        fail(QStringLiteral("chargement incomplet : %1 lignes").arg(rows));
    return elapsed;
}

Timing lookUp(VimboDatabase& database, const Library& library)
{
    std::mt19937 random(42);
    std::uniform_int_distribution<qsizetype> pick(0, library.files.size() - 1);
    return timed([&] {
        for (int lookup = 0; lookup < LookupCount; ++lookup) {
            if (!database.fileAtPath(library.files.at(pick(random)).path)->has_value())
                fail(QStringLiteral("fichier introuvable"));
        }
    });
}

// Runs the command-line tool on `file` with the given dot-commands and statements.
Timing runCli(const QString& cli, const QString& file, const QStringList& commands)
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

const QStringList Tables = { QStringLiteral("media"), QStringLiteral("video_files"), QStringLiteral("progress") };

Timing cliDump(const QString& cli, const QString& file, const QString& folder)
{
    QStringList commands { QStringLiteral(".mode csv") };
    for (const QString& table : Tables) {
        commands << QStringLiteral(".output %1/%2.csv").arg(folder, table)
                 << QStringLiteral("SELECT * FROM %1;").arg(table);
    }
    return runCli(cli, file, commands);
}

Timing cliImport(const QString& cli, const QString& file, const QString& folder)
{
    QStringList commands { QStringLiteral("BEGIN;") };
    for (const QString& table : Tables)
        commands << QStringLiteral(".import --csv %1/%2.csv %2").arg(folder, table);
    commands << QStringLiteral("COMMIT;");
    return runCli(cli, file, commands);
}

std::unique_ptr<VimboDatabase> openOrFail(const QString& path)
{
    auto opened = VimboDatabase::open(path, Clock::system());
    if (!opened)
        fail(opened.error().description());
    return std::move(*opened);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("com.vimbo.app.database.info=false"));
    QTemporaryDir dir;
    const Library library = makeLibrary();
    const qint64 rows = library.media.size() + library.files.size() + library.progress.size();
    auto database = openOrFail(dir.filePath(QStringLiteral("vimbo.sqlite")));

    std::printf("%d titres, %d fichiers, %d progressions\n\n", TitleCount, FileCount, FileCount);
    std::printf("%-40s %7s %10s %10s %11s\n", "", "lignes", "mur", "CPU", "lignes/s CPU");
    report("Insertion (une transaction)", rows, insertAll(*database, library));
    // The first load touches fresh memory, as a launch does; the second reuses what the allocator
    // already holds.
    const Timing firstLoad = loadAll(*database, rows);
    report("Chargement complet en enregistrements", rows, firstLoad);
    const Timing secondLoad = loadAll(*database, rows);
    report("Chargement complet, second passage", rows, secondLoad);
    report("Recherche d'un fichier par chemin", LookupCount, lookUp(*database, library));

    const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (cli.isEmpty()) {
        std::printf("\nsqlite3 introuvable : pas de comparaison.\n");
        return 0;
    }
    const Timing dump = cliDump(cli, database->fileURL(), dir.path());
    report("sqlite3 : export CSV de toutes les lignes", rows, dump);
    const QString copy = dir.filePath(QStringLiteral("copie.sqlite"));
    openOrFail(copy).reset(); // the same schema, empty
    report("sqlite3 : import CSV (une transaction)", rows, cliImport(cli, copy, dir.path()));
    const auto ratio = [&](const Timing& load) {
        return double(load.cpuMicroseconds) / double(std::max<qint64>(dump.cpuMicroseconds, 1));
    };
    std::printf("\nChargement / export sqlite3, en temps CPU : premier %.2f×, second %.2f× (objectif : 2× au plus)\n",
        ratio(firstLoad), ratio(secondLoad));
    return 0;
}
