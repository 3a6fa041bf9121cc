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

/// One fetch. It lives on the cache's thread from its start; the engine reads the answer after
/// `finished`.
class ArtworkResponse final : public QQuickImageResponse
{
public:
    ArtworkResponse(QPointer<ImageCache> cache, std::optional<ArtworkRequest> request)
        : m_cache(std::move(cache))
        , m_request(std::move(request))
    {
    }

    [[nodiscard]] QQuickTextureFactory* textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    [[nodiscard]] QString errorString() const override { return m_error; }

    QCoro::Task<> run()
    {
        QPointer<ArtworkResponse> self(this);
        std::optional<QImage> image;
        if (m_cache && m_request) {
            auto fetching = m_cache->image(m_request->address, m_request->maxPixel);
            image = co_await fetching;
        }
        if (image && self && m_request->ambient) {
            QFuture<QImage> blurring = Background::run([artwork = *image] { return ambient(artwork); });
            image = co_await blurring;
        }
        if (self)
            finish(image);
    }

private:
    void finish(const std::optional<QImage>& image)
    {
        if (image)
            m_image = *image;
        else
            m_error = QStringLiteral("Image indisponible");
        Q_EMIT finished();
    }

    const QPointer<ImageCache> m_cache;
    const std::optional<ArtworkRequest> m_request;
    QImage m_image;
    QString m_error;
};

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
    QPointer<ImageCache> cache = m_cache;
    auto* response = new ArtworkResponse(cache, ArtworkRequest::parse(id));
    if (cache)
        response->moveToThread(cache->thread());
    QMetaObject::invokeMethod(
        response, [response] { [[maybe_unused]] QCoro::Task<> running = response->run(); }, Qt::QueuedConnection);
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
