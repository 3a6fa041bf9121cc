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

constexpr int TitleCount = 5'000;
constexpr int FilesPerTitle = 10;
constexpr int LookupCount = 10'000;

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

double ratio(const Timing& ours, const Timing& reference)
{
    return double(ours.cpuMicroseconds) / double(std::max<qint64>(reference.cpuMicroseconds, 1));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("com.vimbo.app.database.info=false"));
    QTemporaryDir dir;
    const Library library = makeLibrary(TitleCount, FilesPerTitle);
    const qint64 rows = library.rows();
    auto database = openOrFail(dir.filePath(QStringLiteral("vimbo.sqlite")));

    std::printf("%d titres, %lld fichiers, %lld progressions\n\n", TitleCount,
        static_cast<long long>(library.files.size()), static_cast<long long>(library.progress.size()));
    std::printf("%-42s %7s %10s %10s %11s\n", "", "lignes", "mur", "CPU", "lignes/s CPU");
    const Timing inserted = insert(*database, library);
    report("Insertion (une transaction)", rows, inserted);
    // The first load touches fresh memory, as a launch does; the second reuses what the allocator
    // already holds.
    const Timing firstLoad = loadAll(*database, rows);
    report("Chargement complet en enregistrements", rows, firstLoad);
    const Timing secondLoad = loadAll(*database, rows);
    report("Chargement complet, second passage", rows, secondLoad);
    report("Recherche d'un fichier par chemin", LookupCount, lookUp(*database, library));

    const std::optional<QString> cli = sqliteTool();
    if (!cli) {
        std::printf("\nsqlite3 introuvable : pas de comparaison.\n");
        return 0;
    }
    const Timing dump = sqliteDump(*cli, database->fileURL(), dir.path());
    report("sqlite3 : export CSV de toutes les lignes", rows, dump);
    const QString copy = dir.filePath(QStringLiteral("copie.sqlite"));
    openOrFail(copy).reset(); // the same schema, empty
    const Timing imported = cliImport(*cli, copy, dir.path());
    report("sqlite3 : import CSV (une transaction)", rows, imported);
    std::printf("\nEn temps CPU :\n");
    std::printf("  insertion / import sqlite3 : %.2f× (objectif : 2× au plus)\n", ratio(inserted, imported));
    std::printf("  chargement / export sqlite3 : premier %.2f×, second %.2f× (objectif : 1,5× au plus)\n",
        ratio(firstLoad, dump), ratio(secondLoad, dump));
    return 0;
}
