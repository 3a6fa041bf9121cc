#include "Services/Network/ImageCache.h"

#include "Models/Text.h"
#include "Platform/AppPaths.h"
#include "Platform/Background.h"
#include "Platform/DeleteLater.h"
#include "Platform/LogCategories.h"
#include "Platform/OutsideReading.h"
#include "Services/Network/ReplyGuard.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QNetworkReply>
#include <QPointer>
#include <QPromise>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <memory>

using namespace std::chrono_literals;

namespace {

std::optional<QUrl> fetchableURL(const QString& address)
{
    if (address.isEmpty())
        return std::nullopt;
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return std::nullopt;
    return url;
}

/// What the address asks of its host: a folder named for a width ("…/w500/a.jpg", as TMDB's image
/// server names its sizes) asks for a picture that wide and, as its tallest pictures (posters) are,
/// half as tall again, with a little room; any other address ("…/original/a.jpg") may be whatever
/// `any` allows.
OutsidePicture::Bounds askedOf(const QUrl& url, int maxPixel, const OutsidePicture::Bounds& any)
{
    static const QRegularExpression sized(QStringLiteral("/w([1-9][0-9]{1,3})/[^/]+$"));
    const QRegularExpressionMatch match = sized.match(url.path());
    if (!match.hasMatch())
        return any;
    const int width = match.captured(1).toInt();
    return OutsidePicture::asked(QSize(width, width * 8 / 5), maxPixel, any);
}

/// Reduced to `maxPixel` on its longer side while decoding, off the interface thread.
QCoro::Task<std::optional<QImage>> decoded(QByteArray bytes, OutsidePicture::Bounds bounds, int maxPixel)
{
    QFuture<std::optional<std::optional<QImage>>> decoding = OutsideReading::run(
        [bytes = std::move(bytes), bounds, maxPixel] { return OutsidePicture::decode(bytes, bounds, maxPixel); },
        OutsideReading::Lane::pictures);
    const std::optional<std::optional<QImage>> image = co_await decoding;
    co_return image.value_or(std::nullopt);
}

/// The stored bytes, marked as just used so that eviction takes the least recently used first.
std::optional<QByteArray> readStored(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return bytes;
}

void writeStored(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

qint64 folderSize(const QString& directory)
{
    qint64 total = 0;
    QDirIterator it(directory, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

/// Removes the least recently used files until the folder holds at most `bound` bytes; answers
/// what is left.
qint64 evictOldest(const QString& directory, qint64 bound)
{
    QFileInfoList files = QDir(directory).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    std::sort(files.begin(), files.end(),
        [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() < b.lastModified(); });
    qint64 total = 0;
    for (const QFileInfo& file : files)
        total += file.size();
    for (const QFileInfo& file : files) {
        if (total <= bound)
            break;
        if (QFile::remove(file.absoluteFilePath()))
            total -= file.size();
    }
    return total;
}

} // namespace

ImageCache::ImageCache(QString directory, Limits limits, QObject* parent)
    : QObject(parent)
    , m_directory(std::move(directory))
    , m_limits(limits)
    , m_memory(limits.memoryCount, limits.memoryCost)
{
    QDir().mkpath(m_directory);
}

ImageCache::~ImageCache()
{
    // A reply deleted with the network manager never finishes, and the request awaiting it would
    // wait forever: each running download is aborted first, so that its request ends without a picture.
    m_closing = true;
    const QList<QNetworkReply*> replies = m_network.findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies) {
        if (reply->isRunning())
            reply->abort();
    }
}

QString ImageCache::defaultDirectory()
{
    return AppPaths::cachesDirectory() + QStringLiteral("/Images");
}

QString ImageCache::fileKey(const QString& address)
{
    return Text::sha256Hex(address.toUtf8());
}

QString ImageCache::memoryKey(const QString& address, int maxPixel)
{
    return fileKey(address) + QLatin1Char('@') + QString::number(maxPixel);
}

std::optional<QImage> ImageCache::cached(const QString& address, int maxPixel) const
{
    if (address.isEmpty())
        return std::nullopt;
    return m_memory.find(memoryKey(address, maxPixel));
}

QCoro::Task<std::optional<QImage>> ImageCache::image(QString address, int maxPixel)
{
    const std::optional<QUrl> url = fetchableURL(address);
    if (!url)
        co_return std::nullopt;
    const QString key = memoryKey(address, maxPixel);
    if (std::optional<QImage> hit = m_memory.find(key))
        co_return hit;
    if (m_inFlight.contains(key)) {
        QFuture<std::optional<QImage>> joined = m_inFlight.value(key);
        const std::optional<QImage> image = co_await joined;
        co_return image;
    }

    // Recorded before the first suspension, so that a second request for the key joins this one.
    auto promise = std::make_shared<QPromise<std::optional<QImage>>>();
    promise->start();
    m_inFlight.insert(key, promise->future());
    QPointer<ImageCache> self(this);
    std::optional<QImage> result = co_await load(*url, fileKey(address), maxPixel);
    if (self) {
        self->m_inFlight.remove(key);
        if (result)
            self->m_memory.insert(key, *result);
    }
    promise->addResult(result);
    promise->finish();
    co_return result;
}

QCoro::Task<std::optional<QImage>> ImageCache::load(QUrl url, QString fileKey, int maxPixel)
{
    const QString path = m_directory + QLatin1Char('/') + fileKey;
    // Taken before the first suspension: the cache may be gone when the disk answers.
    QPointer<ImageCache> self(this);
    const OutsidePicture::Bounds bounds = askedOf(url, maxPixel, m_limits.picture);
    QFuture<std::optional<QByteArray>> reading = Background::run([path] { return readStored(path); });
    const std::optional<QByteArray> stored = co_await reading;
    // A stored file is the answer, whatever it decodes to: the network is not asked again.
    if (stored) {
        auto decoding = decoded(*stored, bounds, maxPixel);
        const std::optional<QImage> image = co_await decoding;
        co_return image;
    }

    if (!self)
        co_return std::nullopt;
    const std::optional<QByteArray> bytes = co_await self->download(url);
    if (!bytes || !self)
        co_return std::nullopt;
    auto decoding = decoded(*bytes, bounds, maxPixel);
    const std::optional<QImage> image = co_await decoding;
    if (!image || !self)
        co_return image;
    QFuture<void> writing = Background::run([path, bytes] { writeStored(path, *bytes); });
    co_await writing;
    if (self)
        co_await self->keepDiskWithinBound(bytes->size());
    co_return image;
}

QCoro::Task<std::optional<QByteArray>> ImageCache::download(QUrl url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    LaterDeleted<QNetworkReply> reply(m_network.get(request));
    // A picture over its cap is stopped as it comes; an aborted reply ends with an error.
    auto* guard = new ReplyGuard(reply.get(), { m_limits.timeout, m_limits.deadline, m_limits.maxImageBytes });
    co_await reply.get();
    QByteArray body = guard->takeBody();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_closing) {
        // Aborted by the destructor: the request ends once the cache is gone, not in the middle of
        // its destruction. The network manager deletes the reply, which Qt still uses meanwhile.
        (void)reply.release();
        auto nextTurn = QCoro::sleepFor(0ms);
        co_await nextTurn;
        co_return std::nullopt;
    }
    if (guard->failure() || reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
        co_return std::nullopt;
    co_return body;
}

QCoro::Task<> ImageCache::keepDiskWithinBound(qint64 written)
{
    const QString directory = m_directory;
    QPointer<ImageCache> self(this);
    if (!m_diskEstimate) {
        QFuture<qint64> measuring = Background::run([directory] { return folderSize(directory); });
        const qint64 measured = co_await measuring;
        if (!self)
            co_return;
        self->m_diskEstimate = measured;
    } else {
        *m_diskEstimate += written;
    }
    if (*self->m_diskEstimate <= m_limits.maxDiskBytes)
        co_return;
    const qint64 bound = m_limits.maxDiskBytes;
    QFuture<qint64> evicting = Background::run([directory, bound] { return evictOldest(directory, bound); });
    const qint64 left = co_await evicting;
    if (self)
        self->m_diskEstimate = left;
}

QCoro::Task<> ImageCache::clear()
{
    m_memory.clear();
    m_diskEstimate.reset();
    const QString directory = m_directory;
    QFuture<void> removing = Background::run([directory] {
        QDir(directory).removeRecursively();
        QDir().mkpath(directory);
    });
    co_await removing;
}

QCoro::Task<qint64> ImageCache::diskUsage() const
{
    const QString directory = m_directory;
    QFuture<qint64> measuring = Background::run([directory] { return folderSize(directory); });
    const qint64 total = co_await measuring;
    co_return total;
}
