/*
 * Keeps a copy of one library title and derives the banner's properties from it. The store, the
 * player and the media id may be set in any order, since each setter ends in reload, which looks
 * the title up again and emits changed. Title data comes from the copy in m_item, while the
 * playing state is read from the player at each call.
 */
#include "HeroModel.h"

#include "Services/Playback/NativePlayer.h"
#include "Store/LibraryStore.h"

HeroModel::HeroModel(QObject* parent)
    : QObject(parent)
{
}

void HeroModel::setStore(LibraryStore* store)
{
    if (store == m_store)
        return;
    m_store = store;
    reconnect();
}

void HeroModel::setPlayer(NativePlayer* player)
{
    if (player == m_player)
        return;
    m_player = player;
    reconnect();
}

void HeroModel::setMediaID(const QString& mediaID)
{
    if (mediaID == m_mediaID)
        return;
    // The id is stored before reload, which looks the title up by it.
    m_mediaID = mediaID;
    reload();
    Q_EMIT sourcesChanged();
}

void HeroModel::reconnect()
{
    // One list holds the connections of both sources, so replacing either one drops and remakes
    // them all.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_store) {
        m_connections << connect(m_store, &LibraryStore::itemsChanged, this, &HeroModel::reload);
        m_connections << connect(m_store, &LibraryStore::itemChanged, this,
            [this](const LibraryItem&, const LibraryItem& after) {
                // Changes to other titles are ignored, which spares the banner a lookup and a
                // refresh.
                if (after.media.id == m_mediaID)
                    reload();
            });
    }
    if (m_player) {
        // The player's signals go straight to changed: they do not alter the library title, so no
        // new lookup is needed.
        for (auto signal :
            { &NativePlayer::fileIDChanged, &NativePlayer::positionChanged, &NativePlayer::isPlayingChanged })
            m_connections << connect(m_player, signal, this, &HeroModel::changed);
    }
    reload();
    Q_EMIT sourcesChanged();
}

void HeroModel::reload()
{
    // Without a store or an id there is no title, and the getters return their empty or default
    // values.
    m_item = m_store && !m_mediaID.isEmpty() ? m_store->item(m_mediaID) : std::nullopt;
    Q_EMIT changed();
}

PlayerState HeroModel::playerState() const
{
    // The default state has an empty fileID, which HeroTexts::isPlayingHere reads as nothing
    // loaded.
    if (!m_player)
        return {};
    return { m_player->fileID(), m_player->mediaID(), m_player->position(), m_player->isPlaying() };
}

QString HeroModel::title() const
{
    return m_item ? m_item->media.title : QString();
}

QString HeroModel::overview() const
{
    return m_item ? m_item->media.overview.value_or(QString()) : QString();
}

bool HeroModel::hasOverview() const
{
    // An overview that is present but empty still counts here, although overview() returns the
    // same empty text for both cases.
    return m_item && m_item->media.overview.has_value();
}

QString HeroModel::imageURL() const
{
    if (!m_item)
        return {};
    return m_item->media.backdropURL.value_or(m_item->media.posterURL.value_or(QString()));
}

QString HeroModel::symbol() const
{
    return m_item && m_item->media.kind == MediaKind::series ? QStringLiteral("tv") : QStringLiteral("film");
}

QString HeroModel::certification() const
{
    return m_item ? m_item->media.certification.value_or(QString()) : QString();
}

QString HeroModel::metaText() const
{
    return m_item ? HeroTexts::metaLineParts(*m_item).join(QStringLiteral(" · ")) : QString();
}

bool HeroModel::isPlayingHere() const
{
    return m_item && HeroTexts::isPlayingHere(*m_item, playerState());
}

QString HeroModel::playLabel() const
{
    return m_item ? HeroTexts::playLabel(*m_item, playerState()) : QStringLiteral("Lire");
}

QString HeroModel::playSymbol() const
{
    return m_item ? HeroTexts::playSymbol(*m_item, playerState()) : QStringLiteral("play.fill");
}

bool HeroModel::favorite() const
{
    return m_item && m_item->userData.favorite;
}

void HeroModel::bringPlayerForward() const
{
    if (m_player)
        m_player->requestPresentation();
}
