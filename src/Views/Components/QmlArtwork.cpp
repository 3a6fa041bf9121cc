/*
 * Turns a picture's address into the image source that QML loads, choosing between a provider for
 * pictures already in memory and one that fetches. Both entry points give an empty URL for an
 * empty address, and the backdrop always goes through the fetching provider.
 */
#include "QmlArtwork.h"

#include "ArtworkProviders.h"
#include "ArtworkRequest.h"
#include "Services/Network/ImageCache.h"

#include <QQmlEngine>

QmlArtwork::QmlArtwork(QQmlEngine* engine, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
{
}

QmlArtwork* QmlArtwork::create(QQmlEngine* engine, QJSEngine*)
{
    return new QmlArtwork(engine);
}

QUrl QmlArtwork::source(const QString& address, int maxPixel) const
{
    if (address.isEmpty())
        return QUrl();
    const ArtworkRequest request { address, maxPixel, false };
    ImageCache* cache = m_engine ? ArtworkProviders::cacheOf(*m_engine) : nullptr;
    // Asked with the same address and size as the request; with the engine gone there is no cache
    // to ask, and the source falls back to Fetching.
    const bool inMemory = cache && cache->cached(address, maxPixel).has_value();
    return request.source(inMemory ? ArtworkProviders::InMemory : ArtworkProviders::Fetching);
}

QUrl QmlArtwork::backdropSource(const QString& address)
{
    if (address.isEmpty())
        return QUrl();
    return ArtworkRequest { address, ArtworkRequest::AmbientMaxPixel, true }.source(ArtworkProviders::Fetching);
}
