// What the phone's remote reads and commands: marks, the player and the TV mode.
#include "App/AppContainer.h"
#include "App/IntituleDeLecture.h"
#include "Platform/Clock.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackCoordinator.h"
#include "Services/Remote/JsonWriter.h"
#include "Services/Remote/RemoteDocuments.h"
#include "Services/TV/GrandEcran.h"
#include "Store/LibraryStore.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Serves both the audio and the subtitle tracks of the player. The order is kept, and only the id
// and the name travel; the phone sends an id back to choose a track.
QList<RemoteLecture::Piste> pistes(const QList<PlayerTrack>& tracks)
{
    QList<RemoteLecture::Piste> converted;
    converted.reserve(tracks.size());
    for (const PlayerTrack& track : tracks)
        converted.append(RemoteLecture::Piste { track.id, track.name });
    return converted;
}

/// The year and the first genre, each when known, joined by a middle dot.
QString faitsCourts(const Media& media)
{
    // Joined only at the end, so a missing year or genre leaves no stray dot: 1999 and Drame give
    // "1999 · Drame", 1999 alone gives "1999", and neither gives an empty text.
    QStringList facts;
    if (media.year)
        facts.append(QString::number(*media.year));
    if (!media.genres.isEmpty())
        facts.append(media.genres.first());
    return facts.join(u" · "_s);
}

// NaN is tested first because std::clamp would let it through and converting it to int is
// undefined. The rest is held to 0–100 and cut, not rounded: 55.9 sets 55, 140 sets 100, -3 sets
// 0.
void volumeTo(NativePlayer& player, double value)
{
    const double clamped = std::isnan(value) ? 0 : std::clamp(value, 0.0, 100.0);
    player.setVolume(int(std::trunc(clamped)));
}

} // namespace

// The phone only knows an id, so the item is looked up in the store at each call, and an id the
// store no longer has is ignored. Removing the mark goes through resetProgress rather than
// setWatchedAll with false.
void AppContainer::marquerPourLeTelephone(const QString& mediaID, bool vu)
{
    const std::optional<LibraryItem> item = m_store->item(mediaID);
    if (!item)
        return;
    if (vu)
        m_store->setWatchedAll(true, *item);
    else
        m_store->resetProgress(*item);
}

void AppContainer::basculerFavoriPourLeTelephone(const QString& mediaID)
{
    if (const std::optional<LibraryItem> item = m_store->item(mediaID))
        m_store->toggleFavorite(*item);
}

QByteArray AppContainer::lecturePourLeTelephone() const
{
    // The braces below fill RemoteLecture::Etat by position, so their order must follow its
    // fields. Without a now-playing entry the title falls back on the player's own, while the
    // subtitle and poster stay empty.
    const NativePlayer& player = *m_player;
    const std::optional<NowPlaying>& now = m_playback->nowPlaying();
    // The phone shows the episode on its own second line; the player's title names it too.
    const RemoteLecture::Etat etat { !player.fileID().isEmpty(), now ? now->title : player.title(),
        now ? now->subtitle : std::nullopt, now ? now->posterURL : std::nullopt, player.position(), player.duration(),
        player.isPlaying(), player.volume(), pistes(player.audioTracks()), pistes(player.subtitleTracks()),
        player.currentAudioID(), player.currentSubtitleID() };
    return JsonWriter::document(etat);
}

QByteArray AppContainer::grandEcranPourLeTelephone() const
{
    const GrandEcran& ecran = *m_grandEcran;
    RemoteTV::Etat etat;
    etat.actif = m_enGrandEcran;
    // Columns count from zero on the TV and from one on the phone: column 0 is sent as position 1,
    // out of the row's total.
    etat.position = ecran.colonne() + 1;
    // The row index is checked against the visible rows before use, since at() needs a valid
    // index. When it points at none, the row title and total keep their defaults and the position
    // goes back to 1.
    const int rangee = ecran.rangee();
    if (rangee >= 0 && rangee < ecran.visibles().size()) {
        etat.rangee = ecran.visibles().at(rangee).title;
        etat.total = ecran.visibles().at(rangee).items.size();
    } else {
        etat.position = 1;
    }
    if (const std::optional<LibraryItem> courant = ecran.courant()) {
        const Media& media = courant->media;
        etat.titre = media.title;
        etat.sousTitre = faitsCourts(media);
        etat.afficheURL = media.posterURL;
        // A title without a backdrop shows its poster behind it too; both may still be empty.
        etat.fondURL = media.backdropURL ? media.backdropURL : media.posterURL;
        etat.actionLecture = intituleDeLecture(*courant, u"Commencer"_s);
    }
    return JsonWriter::document(etat);
}

// The four directions come from a table, the other words from the chain below it; a word found in
// neither does nothing.
void AppContainer::commanderLeGrandEcran(const QString& commande)
{
    GrandEcran& ecran = *m_grandEcran;
    static const QHash<QString, GrandEcran::Direction> Directions { { u"haut"_s, GrandEcran::Direction::haut },
        { u"bas"_s, GrandEcran::Direction::bas }, { u"gauche"_s, GrandEcran::Direction::gauche },
        { u"droite"_s, GrandEcran::Direction::droite } };
    if (const auto direction = Directions.constFind(commande); direction != Directions.constEnd()) {
        ecran.deplacer(*direction);
    } else if (commande == u"ok"_s) {
        ecran.valider();
    } else if (commande == u"retour"_s) {
        ecran.retour();
    } else if (commande == u"entrer"_s) {
        // The rails are rebuilt from the store's present items before the mode is switched on, so
        // it opens on them.
        ecran.reconstruire(m_store->items(), GrandEcran::Titres::enPlace);
        setEnGrandEcran(true);
    } else if (commande == u"sortir"_s) {
        setEnGrandEcran(false);
    } else if (commande == u"envies"_s) {
        ecran.reconstruire(m_store->items(), GrandEcran::Titres::enPlace);
        // The same word closes the questionnaire when it is open and opens it when it is not.
        // Either way the TV mode ends up on.
        if (ecran.envies()) {
            ecran.setDernierGeste(m_clock.now());
            ecran.setEnvies(std::nullopt);
        } else {
            ecran.ouvrirLesEnvies();
        }
        setEnGrandEcran(true);
    }
}

void AppContainer::commanderLaLecture(
    const QString& commande, std::optional<double> valeur, const std::optional<QString>& piste)
{
    // Every command needs an open file, "stop" included. "aller", "volume" and "audio" also need
    // their argument and do nothing without it, whereas "soustitre" hands an absent track on as it
    // is.
    NativePlayer& player = *m_player;
    if (player.fileID().isEmpty())
        return;
    if (commande == u"pause"_s || commande == u"lire"_s)
        player.togglePlay();
    else if (commande == u"arriere"_s)
        player.skip(-10);
    else if (commande == u"avant"_s)
        player.skip(30);
    else if (commande == u"aller"_s && valeur)
        player.seek(*valeur);
    else if (commande == u"volume"_s && valeur)
        volumeTo(player, *valeur);
    else if (commande == u"audio"_s && piste)
        player.selectAudio(*piste);
    else if (commande == u"soustitre"_s)
        player.selectSubtitle(piste);
    else if (commande == u"stop"_s)
        player.close();
}
