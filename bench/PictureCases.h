#pragma once

// Pictures built to cost a decoder far more than their bytes say, for bench_HostileAnswers: a
// friend's avatar of 15,980 scans, posters of 20,000 px a side in PNG and in TIFF, a PNG of 200
// compressed text chunks of 8 MB each, a JPEG of one colour declaring 6000 × 4000 px in CMYK and 64
// scans, arithmetic coded (1.3 KB) and Huffman coded (188 KB), beside an ordinary poster and a 4K
// backdrop. Each is decoded
// on this thread as the program did before (Qt's reader, the format taken from the bytes, reduced
// while reading) and as it does now (`OutsidePicture`); then served by a fake server to a fresh
// image cache; then a grid's worth of them decoded while the program's own pool is asked for a
// small task, as before on that pool and as now on the pictures' lane; last, the avatar read by a
// friend's page as before (decoded in the property's getter) and through `AvatarDiscs`.

#include "HostilePictures.h"
#include "InterfaceHold.h"
#include "Platform/Background.h"
#include "Platform/OutsidePicture.h"
#include "Platform/OutsideReading.h"
#include "ServerThread.h"
#include "Services/Account/AvatarDiscs.h"
#include "Services/Account/AvatarImage.h"
#include "Services/Network/ImageCache.h"
#include "TestPaths.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QThreadPool>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace PictureCases {

struct Picture
{
    const char* name;
    QByteArray bytes;
    int maxPixel; ///< as the screens ask: 0 (full size) for an avatar
};

inline QByteArray arithmeticCmyk()
{
    QFile fixture(TestPaths::fixture(QStringLiteral("pictures/arithmetic-progressive-cmyk.jpg")));
    return fixture.open(QIODevice::ReadOnly) ? fixture.readAll() : QByteArray();
}

inline std::vector<Picture> pictures()
{
    return {
        { "avatar-15980-scans", HostilePictures::manyScans(QSize(1024, 1024), 15'980), 0 },
        { "affiche-PNG-20000px", HostilePictures::blackPng(QSize(20'000, 20'000)), 500 },
        { "affiche-PNG-200-textes", HostilePictures::pngWithTexts(QSize(500, 750), 200, 8'000'000), 500 },
        { "affiche-TIFF-20000px", HostilePictures::tiff(QSize(50, 75), QSize(20'000, 20'000)), 500 },
        { "affiche-JPEG-arith-CMYK", arithmeticCmyk(), 500 },
        { "affiche-JPEG-CMYK-64-scans", HostilePictures::oneColourJpeg(QSize(6000, 4000), 4, 64), 500 },
        { "affiche-JPEG-500x750", HostilePictures::plain(QSize(500, 750), "JPEG"), 500 },
        { "fond-JPEG-3840x2160", HostilePictures::plain(QSize(3840, 2160), "JPEG"), 780 },
    };
}

inline const OutsidePicture::Bounds Artwork = ImageCacheLimits {}.picture;

/// What the program did with picture bytes before: Qt's reader of whatever format the bytes name,
/// reduced while reading.
inline std::optional<QImage> formerly(QByteArray bytes, int maxPixel)
{
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && maxPixel > 0 && std::max(size.width(), size.height()) > maxPixel) {
        const qreal factor = qreal(maxPixel) / std::max(size.width(), size.height());
        reader.setScaledSize(
            QSize(std::max(1, qRound(size.width() * factor)), std::max(1, qRound(size.height() * factor))));
    }
    QImage image = reader.read();
    return image.isNull() ? std::nullopt : std::optional(image);
}

inline double threadProcessorMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

inline QString outcome(const std::optional<QImage>& image)
{
    return image ? QStringLiteral("%1 × %2").arg(image->width()).arg(image->height()) : QStringLiteral("refusée");
}

/// One decoding on this thread: its processor time and what came of it.
inline QString decoding(const std::function<std::optional<QImage>()>& decode)
{
    const double before = threadProcessorMs();
    const std::optional<QImage> image = decode();
    return QStringLiteral("%1 ms (%2)").arg(threadProcessorMs() - before, 0, 'f', 1).arg(outcome(image));
}

inline void decodings(const std::vector<Picture>& all)
{
    for (const Picture& picture : all) {
        const QString before = decoding([&] { return formerly(picture.bytes, picture.maxPixel); });
        const QString after
            = decoding([&] { return OutsidePicture::decode(picture.bytes, Artwork, picture.maxPixel); });
        std::printf("%-24s %7lld Kio | lecteur de Qt (avant) %s | lecture gardée %s\n", picture.name,
            qlonglong(picture.bytes.size() / 1024), qPrintable(before), qPrintable(after));
        std::fflush(stdout);
    }
}

/// Each picture served by a fake server to a fresh image cache and awaited: the interface thread's
/// longest hold meanwhile, the wall time and what came.
inline void throughTheCache(ServerThread& servers, const std::vector<Picture>& all, const QString& folder)
{
    for (const Picture& picture : all) {
        ThreadedServer server(servers, [&picture](FakeHttpServer& fake) {
            FakeResponse response;
            response.body = picture.bytes;
            fake.route("GET", "/image", response);
        });
        ImageCache cache(folder + QLatin1Char('/') + QLatin1String(picture.name));
        InterfaceHold::Probe probe;
        QElapsedTimer wall;
        wall.start();
        const std::optional<QImage> image
            = QCoro::waitFor(cache.image(server.base() + "/image", std::max(picture.maxPixel, 500)));
        std::printf("%-24s cache d'images : interface tenue au plus %6.1f ms | %6lld ms en tout | %s\n", picture.name,
            probe.longestMilliseconds(), qlonglong(wall.elapsed()), qPrintable(outcome(image)));
        std::fflush(stdout);
    }
}

/// How long a small task waits for the program's own pool while `count` copies of `bytes` are
/// decoded: on that pool, as before, or on the pictures' lane, as now.
inline qint64 programPoolWait(const QByteArray& bytes, int count, bool formerPool)
{
    std::vector<QFuture<bool>> former;
    std::vector<QFuture<std::optional<bool>>> guarded;
    for (int i = 0; i < count; ++i) {
        if (formerPool)
            former.push_back(Background::run([bytes] { return formerly(bytes, 500).has_value(); }));
        else
            guarded.push_back(
                OutsideReading::run([bytes] { return OutsidePicture::decode(bytes, Artwork, 500).has_value(); },
                    OutsideReading::Lane::pictures));
    }
    QElapsedTimer wall;
    wall.start();
    Background::run([] {}).waitForFinished();
    const qint64 waited = wall.elapsed();
    for (QFuture<bool>& each : former)
        each.waitForFinished();
    for (QFuture<std::optional<bool>>& each : guarded)
        each.waitForFinished();
    return waited;
}

inline void programPool(const std::vector<Picture>& all)
{
    const int count = 2 * QThread::idealThreadCount();
    for (const Picture& picture : all) {
        if (picture.maxPixel == 0)
            continue;
        const qint64 before = programPoolWait(picture.bytes, count, true);
        const qint64 after = programPoolWait(picture.bytes, count, false);
        std::printf("%-24s %d décodées : une petite tâche du pool du programme attend %lld ms (avant) → %lld ms\n",
            picture.name, count, qlonglong(before), qlonglong(after));
        std::fflush(stdout);
    }
}

/// Turns the event loop until `done`, then 100 ms more: a hold that ends with the work is counted.
inline void turnUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QElapsedTimer more;
    more.start();
    while (more.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

/// The avatar read by a friend's page: decoded in the getter as before, then through the discs.
inline void avatar(const QByteArray& bytes)
{
    const QString text = QString::fromLatin1(bytes.toBase64());
    InterfaceHold::Probe probe;
    std::optional<std::optional<QImage>> former;
    QMetaObject::invokeMethod(
        qApp, [&] { former = formerly(bytes, 0); }, Qt::QueuedConnection);
    turnUntil([&former] { return former.has_value(); });
    std::printf("%-24s avant, décodé par la propriété : interface tenue au plus %7.1f ms (%s)\n", "avatar-15980-scans",
        probe.longestMilliseconds(), qPrintable(outcome(*former)));

    probe.reset();
    AvatarDiscs discs;
    QElapsedTimer wall;
    std::optional<qint64> madeAfter;
    QObject::connect(&discs, &AvatarDiscs::made, [&] { madeAfter = wall.elapsed(); });
    wall.start();
    const QString friendID = QStringLiteral("ami");
    (void)discs.keep({ { friendID, text } });
    const bool shownAtOnce = !discs.source(friendID).isEmpty();
    turnUntil([&madeAfter] { return madeAfter.has_value(); });
    std::printf("%-24s après, par les disques : interface tenue au plus %7.1f ms | lu d'abord %s | %lld ms jusqu'au "
                "disque (%s)\n",
        "avatar-15980-scans", probe.longestMilliseconds(), shownAtOnce ? "plein" : "vide", qlonglong(*madeAfter),
        discs.source(friendID).isEmpty() ? "refusé, l'initiale reste" : "dessiné");
    std::fflush(stdout);
}

/// Every case above.
inline void run(ServerThread& servers, const QString& folder)
{
    const std::vector<Picture> all = pictures();
    decodings(all);
    throughTheCache(servers, all, folder);
    programPool(all);
    avatar(all.front().bytes);
}

} // namespace PictureCases
