// A duplicates pass over 200 videos whose names say nothing of their picture (100 films, two
// copies each, a 720p and a 1080p made by ffmpeg): how long the pass takes with every picture read
// through libVLC, beside the pass on the names alone, and how long the interface thread was held
// meanwhile. Run from a Release build: build/release/bench/bench_DuplicatePictures

#include "InterfaceHold.h"
#include "Platform/Background.h"
#include "Platform/VlcPictureSize.h"
#include "Services/Library/DuplicateFinder.h"
#include "Services/Playback/PlaybackLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int FilmCount = 100;

bool makeVideo(const QString& path, const char* size)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { "-v", "error", "-y", "-f", "lavfi", "-i",
            QStringLiteral("testsrc=size=%1:rate=10:duration=2").arg(QLatin1String(size)), "-c:v", "libx264", "-preset",
            "ultrafast", path });
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

/// Two copies of each film, in two folders, under one name.
QList<LibraryItem> library(const QString& root, const QString& small, const QString& large)
{
    QList<LibraryItem> items;
    for (int film = 0; film < FilmCount; ++film) {
        for (int copy = 0; copy < 2; ++copy) {
            LibraryItem item;
            item.media.id = QStringLiteral("M-%1-%2").arg(film).arg(copy);
            item.media.kind = MediaKind::movie;
            item.media.title = QStringLiteral("Film numéro %1").arg(film);
            item.media.tmdbID = 1000 + film;
            VideoFile file;
            file.filename = QStringLiteral("Film.numero.%1.mkv").arg(film);
            file.path
                = QStringLiteral("%1/Copie %2/Film numéro %3/%4").arg(root).arg(copy).arg(film).arg(file.filename);
            file.size = QFileInfo(copy == 0 ? small : large).size();
            QDir().mkpath(QFileInfo(file.path).path());
            QFile::copy(copy == 0 ? small : large, file.path);
            item.files = { file };
            items.append(item);
        }
    }
    return items;
}

/// One pass on the thread pool, the interface thread turning meanwhile; its seconds.
double pass(const QList<LibraryItem>& items, const DuplicateFinder::PictureReader& read, qsizetype& known)
{
    QElapsedTimer timer;
    timer.start();
    QFutureWatcher<QList<DuplicateGroup>> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<QList<DuplicateGroup>>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(Background::run([items, read] { return DuplicateFinder::scan(items, {}, read); }));
    loop.exec();
    known = 0;
    for (const DuplicateGroup& group : watcher.result())
        for (const DuplicateGroup::Candidate& copy : group.files)
            known += copy.resolution > 0 ? 1 : 0;
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    const QString small = work.filePath(QStringLiteral("720.mkv"));
    const QString large = work.filePath(QStringLiteral("1080.mkv"));
    if (!makeVideo(small, "1280x720") || !makeVideo(large, "1920x1080")) {
        std::fprintf(stderr, "ffmpeg could not make the videos\n");
        return 1;
    }
    const QList<LibraryItem> items = library(work.filePath(QStringLiteral("Films")), small, large);
    PlaybackLog log({ work.filePath(QStringLiteral("lecteur.log")), { QStringLiteral("--aout=dummy") } });
    if (!log.library()) {
        std::fprintf(stderr, "libVLC did not start\n");
        return 1;
    }
    const DuplicateFinder::PictureReader read = [&log](const QString& path) {
        return vlcParsedPictureSize(*log.library(), path, std::chrono::milliseconds(3000));
    };
    InterfaceHold::Probe probe;
    qsizetype known = 0;
    const double names = pass(items, {}, known);
    std::printf("names alone: %.3f s, %lld of %d resolutions known\n", names, qint64(known), 2 * FilmCount);
    probe.reset();
    const double pictures = pass(items, read, known);
    std::printf("pictures read: %.3f s (%.1f ms a video), %lld of %d resolutions known, interface held at most "
                "%.1f ms\n",
        pictures, pictures * 1000 / (2 * FilmCount), qint64(known), 2 * FilmCount, probe.longestMilliseconds());
    return 0;
}
