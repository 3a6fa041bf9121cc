#pragma once

#include "Platform/OutsidePicture.h"
#include "Services/Network/ImageMemoryCache.h"

#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

/// The bounds of the image cache.
struct ImageCacheLimits
{
    qsizetype memoryCount = 400;
    qint64 memoryCost = 220 * 1024 * 1024; ///< bytes, width × height × 4 per picture
    qint64 maxImageBytes = 20 * 1024 * 1024; ///< one download
    qint64 maxDiskBytes = 1024LL * 1024 * 1024; ///< the whole disk folder
    std::chrono::milliseconds timeout { 25'000 }; ///< one request without receiving anything
    std::chrono::milliseconds deadline { 60'000 }; ///< one request in all
    /// What a picture may be: posters, backdrops, portraits and stills come as JPEG or PNG, at most
    /// 4K on their longer side; one asked of its host at a size is bounded by that size instead.
    OutsidePicture::Bounds picture { OutsidePicture::Format::jpeg | OutsidePicture::Format::png, 6000, 24'000'000 };
};

/// Posters, backdrops, portraits and stills by web address: decoded pictures in memory by address
/// and size, the downloaded bytes on disk under the caches folder, one download at a time per
/// address and size. Only http and https addresses are fetched; one picture's size and the disk
/// folder's total are bounded (the oldest files go first), and so is what a picture may be: only one
/// within `Limits::picture`, and within the size its address asks of the host ("…/w500/…"), is
/// decoded (`OutsidePicture`), on the pictures' own pool, which a quit never waits for. Every
/// failure is an absent picture.
/// Made once by the composition root; lives on the GUI thread except `cached()`.
class ImageCache : public QObject
{
    Q_OBJECT

public:
    using Limits = ImageCacheLimits;

    explicit ImageCache(QString directory = defaultDirectory(), Limits limits = {}, QObject* parent = nullptr);
    ~ImageCache() override;

    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    /// "Images" in AppPaths::cachesDirectory().
    [[nodiscard]] static QString defaultDirectory();
    /// 64 lower-case hexadecimal digits: the SHA-256 of the address's UTF-8 bytes; the disk file's name.
    [[nodiscard]] static QString fileKey(const QString& address);
    /// The file key, "@" and the size: one memory entry per address and size.
    [[nodiscard]] static QString memoryKey(const QString& address, int maxPixel);

    /// The picture if memory holds it; never reads the disk or the network. Safe on any thread.
    [[nodiscard]] std::optional<QImage> cached(const QString& address, int maxPixel) const;
    /// The picture at most `maxPixel` pixels on its longer side (full size when below 1), from
    /// memory, the disk folder, or a download.
    [[nodiscard]] QCoro::Task<std::optional<QImage>> image(QString address, int maxPixel);
    /// Empties memory and the disk folder; downloads already running still store their result.
    [[nodiscard]] QCoro::Task<> clear();
    /// Total bytes of the files under the disk folder.
    [[nodiscard]] QCoro::Task<qint64> diskUsage() const;

private:
    [[nodiscard]] QCoro::Task<std::optional<QImage>> load(QUrl url, QString fileKey, int maxPixel);
    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> download(QUrl url);
    [[nodiscard]] QCoro::Task<> keepDiskWithinBound(qint64 written);

    const QString m_directory;
    const Limits m_limits;
    QNetworkAccessManager m_network;
    mutable ImageMemoryCache m_memory;
    QHash<QString, QFuture<std::optional<QImage>>> m_inFlight; ///< by memory key
    std::optional<qint64> m_diskEstimate; ///< bytes on disk as last measured plus what was written since
    bool m_closing = false; ///< set by the destructor, whose aborts resume the downloads
};
