// Library database throughput: bulk insert in one transaction, full load of every row into
// records, point lookups by path; beside the sqlite3 command-line tool importing and dumping the
// same rows. Run from a Release build: build/release/bench/bench_Database

#include "BenchSupport.h"
#include "Platform/Clock.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <random>

using namespace BenchSupport;

namespace {

// Each title brings one media row, ten file rows and ten progress rows, so the library holds 5,000
// + 50,000 + 50,000 = 105,000 rows.
constexpr int TitleCount = 5'000;
constexpr int FilesPerTitle = 10;
constexpr int LookupCount = 10'000;
constexpr int Runs = 5;

// The rate in the last column divides by processor time, not wall time: 105,000 rows in 0.5 s of
// CPU print 210000, however long the run waited. The floor of one microsecond avoids a division by
// zero when the step is too short for the CPU counter to move.
void report(const char* operation, qint64 rows, const Timing& timing)
{
    const double cpuSeconds = double(timing.cpuMicroseconds) / 1e6;
    std::printf("%-42s %7lld %8.3f s %8.3f s %11.0f\n", operation, static_cast<long long>(rows),
        double(timing.wallNanoseconds) / 1e9, cpuSeconds, double(rows) / std::max(cpuSeconds, 1e-6));
}

Timing insert(VimboDatabase& database, const Library& library)
{
    return timed([&] {
        if (auto written = insertAll(database, library); !written)
            fail(written.error().description());
    });
}

// The row count is compared once the clock has stopped. A short load ends the program, since its
// time would look better than it is.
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
    // The fixed seed draws the same sequence of paths each time the benchmark runs, so two builds
    // look up the same files. Both bounds of the distribution are included, hence size() - 1.
    // Drawing the index falls inside the timed step.
    std::mt19937 random(42);
    std::uniform_int_distribution<qsizetype> pick(0, library.files.size() - 1);
    return timed([&] {
        for (int lookup = 0; lookup < LookupCount; ++lookup) {
            if (!database.fileAtPath(library.files.at(pick(random)).path)->has_value())
                fail(QStringLiteral("fichier introuvable"));
        }
    });
}

// Reads the CSV files that sqliteDump left in `folder`, so a dump must come first. The tables must
// exist already: `.import` then takes the first line as data, and the dump writes no header line.
// BEGIN and COMMIT put the three tables in one transaction, as insertAll does.
Timing cliImport(const QString& cli, const QString& file, const QString& folder)
{
    QStringList commands { QStringLiteral("BEGIN;") };
    for (const QString& table : LibraryTables)
        commands << QStringLiteral(".import --csv %1/%2.csv %2").arg(folder, table);
    commands << QStringLiteral("COMMIT;");
    return runSqliteTool(cli, file, commands);
}

std::unique_ptr<VimboDatabase> openOrFail(const QString& path)
{
    auto opened = VimboDatabase::open(path, Clock::system());
    if (!opened)
        fail(opened.error().description());
    return std::move(*opened);
}

// Compares processor time only: 300 ms against 200 ms gives 1.5, and a figure above 1 means the
// program used more than the tool. The reference counts as at least one microsecond, so the
// division is defined.
double ratio(const Timing& ours, const Timing& reference)
{
    return double(ours.cpuMicroseconds) / double(std::max<qint64>(reference.cpuMicroseconds, 1));
}

// The least disturbed of several runs: on a shared machine a run can only be slowed, never sped up.
template <typename Action> Timing fastest(int runs, Action action)
{
    // The first run happens whatever `runs` says, which gives `best` a real value to start from.
    // Runs are ranked by processor time, and the wall time kept is the one of that same run.
    Timing best = action();
    for (int run = 1; run < runs; ++run) {
        const Timing next = action();
        if (next.cpuMicroseconds < best.cpuMicroseconds)
            best = next;
    }
    return best;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("com.vimbo.app.database.info=false"));
    QTemporaryDir dir;
    const Library library = makeLibrary(TitleCount, FilesPerTitle);
    const qint64 rows = library.rows();
    std::unique_ptr<VimboDatabase> database;
    int copies = 0;
    // The counter goes up before it is used, so the names start at vimbo-1.sqlite and no two runs
    // share a file. The upserts then write into an empty database each time instead of replacing
    // the rows of the run before.
    const auto freshFile = [&] { return dir.filePath(QStringLiteral("vimbo-%1.sqlite").arg(++copies)); };

    std::printf("%d titres, %lld fichiers, %lld progressions ; meilleur de %d essais\n\n", TitleCount,
        static_cast<long long>(library.files.size()), static_cast<long long>(library.progress.size()), Runs);
    std::printf("%-42s %7s %10s %10s %11s\n", "", "lignes", "mur", "CPU", "lignes/s CPU");
    const Timing inserted = fastest(Runs, [&] {
        // Opening the new file and closing the previous database stay off the clock, because only
        // insert() is timed. The database of the last run remains open, and the loads, the lookups
        // and the dump below read that one.
        database = openOrFail(freshFile());
        return insert(*database, library);
    });
    report("Insertion (une transaction)", rows, inserted);
    // The first load of a process touches fresh memory, as a launch does; later ones reuse what the
    // allocator already holds.
    const Timing firstLoad = loadAll(*database, rows);
    report("Chargement complet, premier du processus", rows, firstLoad);
    const Timing load = fastest(Runs, [&] { return loadAll(*database, rows); });
    report("Chargement complet", rows, load);
    report("Recherche d'un fichier par chemin", LookupCount, lookUp(*database, library));

    const std::optional<QString> cli = sqliteTool();
    if (!cli) {
        std::printf("\nsqlite3 introuvable : pas de comparaison.\n");
        return 0;
    }
    const Timing dump = fastest(Runs, [&] { return sqliteDump(*cli, database->fileURL(), dir.path()); });
    report("sqlite3 : export CSV de toutes les lignes", rows, dump);
    // Relies on the CSV files written by the last dump in the same folder. Creating the schema is
    // not counted: the value returned is the timing of cliImport alone, and the database is closed
    // again before the tool opens the file.
    const Timing imported = fastest(Runs, [&] {
        const QString copy = freshFile();
        openOrFail(copy).reset(); // the same schema, empty
        return cliImport(*cli, copy, dir.path());
    });
    report("sqlite3 : import CSV (une transaction)", rows, imported);
    std::printf("\nEn temps CPU :\n");
    std::printf("  insertion / import sqlite3 : %.2f× (objectif : 2× au plus)\n", ratio(inserted, imported));
    std::printf("  chargement / export sqlite3 : %.2f× (objectif : 1,5× au plus) ; premier du processus %.2f×\n",
        ratio(load, dump), ratio(firstLoad, dump));
    return 0;
}
