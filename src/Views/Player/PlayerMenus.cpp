/*
 * Turns the player's state into menu titles, entries and check marks, and passes the user's
 * choices back to the player. Most getters read the player afresh on each call, and the shared
 * changed signal tells bindings to read them again. Subtitle rows take another path: showSubtitles
 * pushes tracks and selection into a row model that lives as long as this object. setPlayer
 * rewires the signals behind both paths. With no player, titles and entries fall back to neutral
 * values and choices do nothing.
 */
#include "PlayerMenus.h"

#include "Services/Playback/NativePlayer.h"
#include "Services/Subtitles/SubtitleStore.h"

#include <QLocale>

namespace {

// The key differs by menu: "id" for tracks, "value" for sizes and speeds.
QVariantMap playerMenusEntry(const QString& title, bool checked, const QString& key, const QVariant& value)
{
    return { { QStringLiteral("title"), title }, { QStringLiteral("checked"), checked }, { key, value } };
}

QVariantList trackEntries(const QList<PlayerTrack>& tracks, const QString& current)
{
    QVariantList entries;
    // An empty current id means no selection, so even a track whose own id is empty stays
    // unchecked.
    for (const PlayerTrack& track : tracks)
        entries.append(
            playerMenusEntry(track.name, !current.isEmpty() && track.id == current, QStringLiteral("id"), track.id));
    return entries;
}

} // namespace

PlayerMenus::PlayerMenus(QObject* parent)
    : QObject(parent)
{
    // Fills the rows for the playerless state, since setPlayer returns early when given null at
    // this point.
    showSubtitles();
}

NativePlayer* PlayerMenus::player() const
{
    return m_player;
}

void PlayerMenus::setPlayer(NativePlayer* player)
{
    if (m_player == player)
        return;
    // The old player may outlive this switch, and its signals would otherwise keep refreshing the
    // menus.
    for (const auto& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_player = player;
    if (m_player) {
        // The braced list deduces one pointer type, so a signal added here needs the same
        // signature as its neighbours.
        for (auto signal : { &NativePlayer::audioTracksChanged, &NativePlayer::currentAudioIDChanged,
                 &NativePlayer::isSearchingSubtitlesChanged, &NativePlayer::rateChanged })
            m_connections.append(connect(m_player, signal, this, &PlayerMenus::changed));
        m_connections.append(connect(m_player, &NativePlayer::subtitleScaleChanged, this, &PlayerMenus::changed));
        // These two update the row model instead of emitting changed, because the subtitleEntries
        // property is constant.
        for (auto signal : { &NativePlayer::subtitleTracksChanged, &NativePlayer::currentSubtitleIDChanged })
            m_connections.append(connect(m_player, signal, this, &PlayerMenus::showSubtitles));
    }
    showSubtitles();
    Q_EMIT changed();
}

bool PlayerMenus::showsAudio() const
{
    return m_player && m_player->audioTracks().size() > 1;
}

QVariantList PlayerMenus::audioEntries() const
{
    if (!m_player)
        return {};
    return trackEntries(m_player->audioTracks(), m_player->currentAudioID().value_or(QString()));
}

void PlayerMenus::showSubtitles()
{
    if (m_player)
        m_subtitleEntries.show(m_player->subtitleTracks(), m_player->currentSubtitleID());
    else
        m_subtitleEntries.show({}, std::nullopt);
}

QString PlayerMenus::searchTitle() const
{
    return m_player && m_player->isSearchingSubtitles() ? QStringLiteral("Recherche en cours…")
                                                        : QStringLiteral("Chercher des sous‑titres");
}

bool PlayerMenus::canSearch() const
{
    return m_player && !m_player->isSearchingSubtitles();
}

QString PlayerMenus::sizeTitle() const
{
    return QStringLiteral("Taille — ") + SubtitleScale::label(m_player ? m_player->subtitleScale() : 1.0);
}

QVariantList PlayerMenus::sizeEntries() const
{
    // Entries are matched by index, not by value, so a scale equal to none of the steps can still
    // have one checked.
    const std::size_t checked = SubtitleScale::nearestStep(m_player ? m_player->subtitleScale() : 1.0);
    QVariantList entries;
    for (std::size_t i = 0; i < std::size(SubtitleScale::Steps); ++i) {
        const double step = SubtitleScale::Steps[i];
        entries.append(playerMenusEntry(SubtitleScale::label(step), i == checked, QStringLiteral("value"), step));
    }
    return entries;
}

QString PlayerMenus::rateText(double rate)
{
    return QStringLiteral("× ") + QLocale().toString(rate);
}

QString PlayerMenus::speedTitle() const
{
    const double rate = m_player ? m_player->rate() : 1.0;
    // At exactly 1.0 the title is the menu's plain name; at 1.5 it becomes the rate itself.
    return rate == 1.0 ? QStringLiteral("Vitesse") : rateText(rate);
}

QVariantList PlayerMenus::speedEntries() const
{
    const double current = m_player ? m_player->rate() : 1.0;
    QVariantList entries;
    for (double rate : Rates) {
        const QString title = rate == 1.0 ? QStringLiteral("Normale") : rateText(rate);
        // Exact comparison works because every value in Rates is exact in binary. A rate outside
        // the list, such as 1.1, checks nothing.
        entries.append(playerMenusEntry(title, rate == current, QStringLiteral("value"), rate));
    }
    return entries;
}

QStringList PlayerMenus::importFilters()
{
    QStringList patterns;
    // Formats "a" and "b" would give "*.a *.b", the space-separated form Qt file dialogs expect
    // between the parentheses.
    for (const QString& format : SubtitleStore::formats())
        patterns.append(QStringLiteral("*.") + format);
    return { QStringLiteral("Sous‑titres (%1)").arg(patterns.join(QLatin1Char(' '))),
        QStringLiteral("Tous les fichiers (*)") };
}

// The check mark is not moved here: it follows when the player emits currentAudioIDChanged.
void PlayerMenus::chooseAudio(const QString& id)
{
    if (m_player)
        m_player->selectAudio(id);
}

void PlayerMenus::chooseSubtitle(const QString& id)
{
    if (m_player)
        m_player->selectSubtitle(id.isEmpty() ? std::nullopt : std::optional(id));
}

void PlayerMenus::searchSubtitles()
{
    if (m_player)
        m_player->requestSubtitleSearch();
}

void PlayerMenus::importSubtitles(const QUrl& file)
{
    // Needs a loaded file to attach to, and a file URL, since toLocalFile returns an empty path
    // for other schemes.
    if (!m_player || m_player->fileID().isEmpty() || !file.isLocalFile())
        return;
    // The player is given the kept copy once the import has read and stored it: a file it refuses
    // (a pipe, a device, one far too large) never reaches the player, which would load it whole.
    Q_EMIT m_player->subtitleImported(file.toLocalFile());
}

void PlayerMenus::chooseSize(double scale)
{
    if (m_player)
        m_player->setSubtitleScale(scale);
}

void PlayerMenus::chooseRate(double rate)
{
    if (m_player)
        m_player->setRate(rate);
}
