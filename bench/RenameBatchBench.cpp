// Renaming a batch of loose films lying in one folder, each with a subtitle, as « Renommer » does:
// 500 then 2,000 identified films, each size in a fresh library with an empty rename journal. Time
// of the whole pass, its processor time, the longest hold of the interface thread, the bytes the
// process wrote to storage and the journal's size after it; the aim is that 2,000 films cost about
// four times 500. Run from a Release build: build/release/bench/bench_RenameBatch [sizes…]

#include "BenchSupport.h"
#include "InterfaceHold.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "Services/Library/JournalRenommage.h"
#include "Store/LibraryStore.h"
#include "TestSandbox.h"

#include <QCoroTask>
#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>

using namespace BenchSupport;

namespace {

/// What the process has written to storage so far (`write_bytes` of /proc/self/io), in bytes.
qint64 bytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("write_bytes:"))
            return line.mid(line.indexOf(' ') + 1).trimmed().toLongLong();
    }
    return 0;
}

// One loose film and its subtitle in `folder`, written an hour ago, and its identified title.
void placeFilm(VimboDatabase& database, const QString& folder, int index)
{
    const QString stem
        = QStringLiteral("Le.Titre.Numero.%1.%2.1080p.BluRay.x264-GROUPE").arg(index).arg(1950 + index % 75);
    const QString path = folder + u'/' + stem + QStringLiteral(".mkv");
    const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (const QString& file : { path, folder + u'/' + stem + QStringLiteral(".fr.srt") }) {
        QFile disk(file);
        if (!disk.open(QIODevice::WriteOnly) || !disk.setFileTime(hourAgo, QFileDevice::FileModificationTime))
            fail(QStringLiteral("fichier impossible à créer : ") + file);
    }
    Media media = title(index);
    media.kind = MediaKind::movie;
    media.title = QStringLiteral("Le Titre numéro %1").arg(index);
    media.libraryKey = path;
    VideoFile video { .id = QStringLiteral("F-%1").arg(index),
        .mediaID = media.id,
        .path = path,
        .filename = path.section(u'/', -1),
        .size = 1'500'000'000,
        .addedAt = Epoch,
        .fileModifiedAt = Epoch };
    if (!database.upsert(media) || !database.upsert(video))
        fail(QStringLiteral("base impossible à remplir"));
}

void measure(int films)
{
    TestSandbox sandbox;
    const QString folder = sandbox.path(QStringLiteral("Films"));
    QDir().mkpath(folder);
    UserDefaults defaults;
    AppSettings settings(defaults);
    settings.setMoviesFolderPath(folder);
    auto opened = VimboDatabase::open(sandbox.path(QStringLiteral("vimbo.sqlite")), Clock::system());
    if (!opened)
        fail(opened.error().description());
    VimboDatabase& database = **opened;
    if (!database.db().transaction([&]() -> Result<Done, SQLiteError> {
            for (int index = 0; index < films; ++index)
                placeFilm(database, folder, index);
            return Done {};
        }))
        fail(QStringLiteral("base impossible à remplir"));
    const QString journalPath = sandbox.path(QStringLiteral("renommages.json"));
    JournalRenommage journal(
        Clock::system(), [folder] { return QStringList { folder }; }, journalPath);
    LibraryStore store(database, settings, Clock::system());
    store.setJournalRenommage(&journal);
    QCoro::waitFor(store.waitForLoad());

    InterfaceHold::Probe probe;
    const qint64 writtenBefore = bytesWritten();
    int renamed = 0;
    const Timing pass = timed(
        [&] { renamed = QCoro::waitFor(store.renameMatchedFiles(std::nullopt, LibraryStore::RenameReason::manual)); });
    const qint64 written = bytesWritten() - writtenBefore;
    if (renamed != films)
        fail(QStringLiteral("%1 films renommés sur %2").arg(renamed).arg(films));
    qint64 journalBytes = 0;
    for (const QString& file : QDir(sandbox.path(QString())).entryList({ QStringLiteral("renommages.json*") }))
        journalBytes += QFileInfo(sandbox.path(file)).size();
    std::printf("%5d films : %8.0f ms (processeur %8.0f ms), interface tenue au plus %.0f ms, %.1f Mo écrits, "
                "journal %.0f Ko\n",
        films, pass.wallMilliseconds(), pass.cpuMilliseconds(), probe.longestMilliseconds(), double(written) / 1e6,
        double(journalBytes) / 1e3);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("com.vimbo.app.*.info=false\ncom.vimbo.app.*.warning=false"));
    QList<int> sizes;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        sizes.append(argument.toInt());
    if (sizes.isEmpty())
        sizes = { 500, 2000 };
    std::printf("Renommage de films posés dans un même dossier, chacun avec un sous‑titre ; journal vide au départ\n");
    for (const int films : sizes)
        measure(films);
    std::printf("Objectif : 2 000 films en environ quatre fois le temps de 500\n");
    return 0;
}
