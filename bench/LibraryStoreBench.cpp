// Library store launch load: a database of 5,000 titles, 50,000 files and 50,000 progress rows is
// read off the interface thread, grouped, sorted in French order and published. Reports the time
// from the store's creation to its published item list, a reload of the existing store, and the
// process's peak memory. Run from a Release build: build/release/bench/bench_LibraryStore

#include "Persistence/AppSettings.h"
#include "Persistence/LibraryStore.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "TestSandbox.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int TitleCount = 5'000;
constexpr int FilesPerTitle = 10;
constexpr int Runs = 7;

const QDateTime Epoch = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

Media title(int index)
{
    static const QStringList articles{QString(), QStringLiteral("Le "), QStringLiteral("L'"), QStringLiteral("The ")};
    Media media;
    media.id = QStringLiteral("M-%1").arg(index);
    media.kind = index % 3 == 0 ? MediaKind::series : MediaKind::movie;
    media.libraryKey = QStringLiteral("/srv/films/Titre %1").arg(index);
    media.title = articles.at(index % 4) + QStringLiteral("Été numéro %1").arg(index);
    media.sortTitle = Media::sortKey(media.title);
    media.year = 1950 + index % 75;
    media.overview = QStringLiteral("Un résumé de quelques phrases pour le titre %1.").arg(index).repeated(4);
    media.genres = {QStringLiteral("Drame"), QStringLiteral("Comédie")};
    for (int member = 0; member < 8; ++member)
        media.cast.append({.id = member, .name = QStringLiteral("Acteur %1").arg(member),
                           .character = QStringLiteral("Rôle %1").arg(member), .profilePath = std::nullopt,
                           .order = member});
    media.posterURL = QStringLiteral("https://image.tmdb.org/t/p/w500/%1.jpg").arg(index);
    media.tmdbID = index;
    media.metadataState = MetadataState::matched;
    media.addedAt = Epoch.addSecs(index);
    media.updatedAt = media.addedAt;
    return media;
}

Result<Done, SQLiteError> fill(VimboDatabase& database)
{
    for (int index = 0; index < TitleCount; ++index) {
        const Media media = title(index);
        if (auto saved = database.upsert(media); !saved)
            return saved;
        for (int episode = 0; episode < FilesPerTitle; ++episode) {
            const QString path = media.libraryKey + QStringLiteral("/S01E%1.mkv").arg(episode + 1);
            const VideoFile file{.id = QStringLiteral("F-%1-%2").arg(index).arg(episode), .mediaID = media.id,
                                 .path = path, .filename = path.section(QLatin1Char('/'), -1),
                                 .size = 1'500'000'000, .season = 1, .episode = episode + 1, .addedAt = Epoch};
            if (auto saved = database.upsert(file); !saved)
                return saved;
            const PlaybackProgress progress{.fileID = file.id, .mediaID = media.id, .position = 120.5,
                                            .duration = 2700, .watched = episode % 2 == 0, .playCount = 1,
                                            .lastPlayedAt = Epoch};
            if (auto saved = database.save(progress); !saved)
                return saved;
        }
    }
    return Done{};
}

/// Processor time of every thread of the process: fairer than wall time on a busy machine.
double cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto milli = [](const timeval& time) { return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3; };
    return milli(usage.ru_utime) + milli(usage.ru_stime);
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("com.vimbo.app.*.info=false"));
    TestSandbox sandbox;
    UserDefaults defaults;
    AppSettings settings(defaults);
    auto opened = VimboDatabase::open(sandbox.path(QStringLiteral("data/vimbo.sqlite")), Clock::system());
    if (!opened || !(*opened)->db().transaction([&] { return fill(**opened); })) {
        std::fprintf(stderr, "Base de test impossible à remplir\n");
        return 1;
    }
    VimboDatabase& database = **opened;
    std::printf("Base remplie : %d titres, %d fichiers, %d progressions ; mémoire max %ld Mo\n", TitleCount,
                TitleCount * FilesPerTitle, TitleCount * FilesPerTitle, peakMegabytes());

    QList<double> launches;
    QList<double> launchCpu;
    long launchPeak = 0;
    QList<double> reloads;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = cpuMilliseconds();
        LibraryStore store(database, settings, Clock::system());
        QCoro::waitFor(store.waitForLoad());
        launches.append(double(timer.nsecsElapsed()) / 1e6);
        launchCpu.append(cpuMilliseconds() - cpuBefore);
        if (run == 0)
            launchPeak = peakMegabytes();
        if (store.items().size() != TitleCount) {
            std::fprintf(stderr, "Liste incomplète : %lld titres\n", static_cast<long long>(store.items().size()));
            return 1;
        }
        timer.restart();
        QCoro::waitFor(store.reloadFromDatabase());
        reloads.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("Création jusqu'à la liste publiée : médiane %.1f ms (min %.1f ms, processeur %.1f ms) sur %d essais\n",
                median(launches), *std::min_element(launches.cbegin(), launches.cend()), median(launchCpu), Runs);
    std::printf("Rechargement : médiane %.1f ms\n", median(reloads));
    std::printf("Mémoire max après le premier chargement : %ld Mo ; après tous les essais : %ld Mo\n", launchPeak,
                peakMegabytes());
    std::printf("Objectif : moins de 300 ms et de 150 Mo\n");
    return 0;
}
