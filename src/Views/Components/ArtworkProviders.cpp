#include "ArtworkProviders.h"

#include "ArtworkRequest.h"
#include "Design/ImageEffects.h"
#include "Platform/Background.h"
#include "Services/Network/ImageCache.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QQmlEngine>

namespace {

constexpr int AmbientSide = 160; // pixels: the blur leaves nothing a larger picture would add
constexpr qreal AmbientBlur = 11; // pixels at that size: about 90 points over a window-wide backdrop
constexpr qreal AmbientSaturation = 1.35;

/// A page's backdrop: the artwork reduced, more saturated and blurred.
QImage ambient(const QImage& artwork)
{
    const QImage small = artwork.scaled(AmbientSide, AmbientSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return ImageEffects::blurred(ImageEffects::saturated(small, AmbientSaturation), AmbientBlur);
}

/// One request's answer. It stays on the engine's loading thread, which asked for it: the engine
/// connects to `finished` once the request has returned, then checks whether it came already, and
/// an answer emitted between the two is handled, and the response deleted, twice. Emitted from
/// that thread's event loop, it cannot fall in between.
class ArtworkResponse final : public QQuickImageResponse
{
public:
    [[nodiscard]] QQuickTextureFactory* textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

    /// Callable from any thread: the engine deletes a response only after its `finished`, which
    /// only this answer emits.
    void answer(std::optional<QImage> image)
    {
        QMetaObject::invokeMethod(
            this, [this, image = std::move(image)] { finish(image); }, Qt::QueuedConnection);
    }

private:
    // A picture that cannot be had (offline, refused, absent) is no fault of the screen: answered as
    // an empty picture, not an error, it shows the placeholder without a warning in the log.
    void finish(const std::optional<QImage>& image)
    {
        m_image = image.value_or(QImage());
        Q_EMIT finished();
    }

    QImage m_image;
};

/// The fetch, on the cache's thread; the cache may go while it waits.
QCoro::Task<> fetch(QPointer<ImageCache> cache, ArtworkRequest request, ArtworkResponse* response)
{
    std::optional<QImage> image;
    if (cache) {
        auto fetching = cache->image(request.address, request.maxPixel);
        image = co_await fetching;
    }
    if (image && request.ambient) {
        QFuture<QImage> blurring = Background::run([artwork = *image] { return ambient(artwork); });
        image = co_await blurring;
    }
    response->answer(image);
}

} // namespace

namespace ArtworkProviders {

void install(QQmlEngine& engine, ImageCache& cache)
{
    engine.addImageProvider(Fetching, new ArtworkFetchProvider(cache));
    engine.addImageProvider(InMemory, new ArtworkMemoryProvider(cache));
}

ImageCache* cacheOf(QQmlEngine& engine)
{
    const auto* provider = dynamic_cast<ArtworkFetchProvider*>(engine.imageProvider(Fetching));
    return provider ? provider->cache() : nullptr;
}

} // namespace ArtworkProviders

ArtworkFetchProvider::ArtworkFetchProvider(ImageCache& cache)
    : m_cache(&cache)
{
}

QQuickImageResponse* ArtworkFetchProvider::requestImageResponse(const QString& id, const QSize&)
{
    // Asked on the engine's loading thread; the cache and its network belong to their own thread.
    auto* response = new ArtworkResponse;
    const QPointer<ImageCache> cache = m_cache;
    const std::optional<ArtworkRequest> request = ArtworkRequest::parse(id);
    if (!cache || !request) {
        response->answer(std::nullopt);
        return response;
    }
    QMetaObject::invokeMethod(
        cache, [cache, request = *request, response] { (void)fetch(cache, request, response); }, Qt::QueuedConnection);
    return response;
}

ArtworkMemoryProvider::ArtworkMemoryProvider(ImageCache& cache)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_cache(&cache)
{
}

QImage ArtworkMemoryProvider::requestImage(const QString& id, QSize* size, const QSize&)
{
    const std::optional<ArtworkRequest> request = ArtworkRequest::parse(id);
    QPointer<ImageCache> cache = m_cache;
    std::optional<QImage> image;
    if (request && !request->ambient && cache)
        image = cache->cached(request->address, request->maxPixel);
    if (size && image)
        *size = image->size();
    return image.value_or(QImage());
}
