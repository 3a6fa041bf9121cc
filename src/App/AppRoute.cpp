/*
 * Builds each kind of page through a named factory that fills the payload its kind needs and
 * leaves the rest at fixed values, so that two routes to the same page compare equal.
 */
#include "App/AppRoute.h"

AppRoute::AppRoute(Kind kind, QString key, qint64 tmdbID, QString name, MediaKind mediaKind)
    : m_kind(kind)
    , m_key(std::move(key))
    , m_tmdbID(tmdbID)
    , m_name(std::move(name))
    , m_mediaKind(mediaKind)
{
}

AppRoute AppRoute::media(const QString& mediaID)
{
    // Carries movie whatever the title is, so isSeries is false here.
    return { Kind::media, mediaID, 0, {}, MediaKind::movie };
}

AppRoute AppRoute::collection(const QString& collectionID)
{
    return { Kind::collection, collectionID, 0, {}, MediaKind::movie };
}

AppRoute AppRoute::person(qint64 personID, const QString& name)
{
    return { Kind::person, {}, personID, name, MediaKind::movie };
}

AppRoute AppRoute::remote(qint64 tmdbID, MediaKind kind)
{
    return { Kind::remote, {}, tmdbID, {}, kind };
}

AppRoute AppRoute::friendProfile(const QString& handle)
{
    return { Kind::friendProfile, handle, 0, {}, MediaKind::movie };
}
