#pragma once

#include "Services/Network/ImageCache.h"

#include <QPointer>
#include <QQuickAsyncImageProvider>
#include <QQuickImageProvider>

class QQmlEngine;

/// The image providers through which QML shows web artwork from the image cache:
/// "artwork" fetches (memory, disk or network) and decodes at the size asked, without holding up
/// the interface; "artwork-memory" answers at once from the cache's memory, so that a picture seen
/// before shows on the first frame. `Artwork.source()` picks between them.
namespace ArtworkProviders {

inline const QString Fetching = QStringLiteral("artwork");
inline const QString InMemory = QStringLiteral("artwork-memory");

/// Registers both providers on `engine` over `cache`, which must outlive the engine's images.
void install(QQmlEngine& engine, ImageCache& cache);

/// The cache behind the engine's providers; none before `install`.
[[nodiscard]] ImageCache* cacheOf(QQmlEngine& engine);

} // namespace ArtworkProviders

/// "artwork": each request runs the image cache's fetch on the cache's own thread and answers the
/// picture, or an error (the placeholder shows) when there is none.
class ArtworkFetchProvider final : public QQuickAsyncImageProvider
{
public:
    explicit ArtworkFetchProvider(ImageCache& cache);

    [[nodiscard]] ImageCache* cache() const { return m_cache; }

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

private:
    QPointer<ImageCache> m_cache;
};

/// "artwork-memory": the picture if the cache's memory holds it, decoded at that size; never reads
/// the disk or the network.
class ArtworkMemoryProvider final : public QQuickImageProvider
{
public:
    explicit ArtworkMemoryProvider(ImageCache& cache);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    QPointer<ImageCache> m_cache;
};
