// The tracks of the loaded media and the subtitle files added to it.
#include "Platform/VlcMediaParse.h"
#include "Platform/VlcMediaPlayer.h"

#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <vlc/vlc.h>

QList<VlcTrack> VlcMediaPlayer::tracksOfKind(int kind, bool audio) const
{
    // The player's descriptions list the tracks it can select now (external files included);
    // the media's track records add the language tags.
    libvlc_track_description_t* descriptions
        = audio ? libvlc_audio_get_track_description(m_player) : libvlc_video_get_spu_description(m_player);
    libvlc_media_track_t** records = nullptr;
    const unsigned count = m_media ? libvlc_media_tracks_get(m_media, &records) : 0;
    QList<VlcTrack> tracks;
    for (auto* item = descriptions; item; item = item->p_next) {
        if (item->i_id < 0)
            continue; // "Disable"
        VlcTrack track { item->i_id, QString::fromUtf8(item->psz_name ? item->psz_name : ""), std::nullopt };
        for (unsigned index = 0; index < count; ++index) {
            if (records[index]->i_type == kind && records[index]->i_id == item->i_id)
                track.language = vlcTrackLanguage(*records[index]);
        }
        tracks.append(track);
    }
    if (records)
        libvlc_media_tracks_release(records, count);
    libvlc_track_description_list_release(descriptions);
    return tracks;
}

QList<VlcTrack> VlcMediaPlayer::audioTracks() const
{
    return tracksOfKind(libvlc_track_audio, true);
}

QList<VlcTrack> VlcMediaPlayer::subtitleTracks() const
{
    return tracksOfKind(libvlc_track_text, false);
}

int VlcMediaPlayer::mediaTrackCount(int kind) const
{
    // The media keeps its track records after the end, unlike the player's descriptions.
    if (!m_media)
        return 0;
    libvlc_media_track_t** records = nullptr;
    const unsigned count = libvlc_media_tracks_get(m_media, &records);
    const auto found = std::count_if(records, records + count, [kind](auto* r) { return r->i_type == kind; });
    if (records)
        libvlc_media_tracks_release(records, count);
    return int(found);
}

int VlcMediaPlayer::videoTrackCount() const
{
    return mediaTrackCount(libvlc_track_video);
}

int VlcMediaPlayer::audioTrackCount() const
{
    return mediaTrackCount(libvlc_track_audio);
}

QHash<int, VlcTrackKind> VlcMediaPlayer::mediaTrackKinds() const
{
    QHash<int, VlcTrackKind> kinds;
    if (!m_media)
        return kinds;
    libvlc_media_track_t** records = nullptr;
    const unsigned count = libvlc_media_tracks_get(m_media, &records);
    for (unsigned index = 0; index < count; ++index) {
        const libvlc_track_type_t type = records[index]->i_type;
        kinds.insert(records[index]->i_id,
            type == libvlc_track_video       ? VlcTrackKind::Video
                : type == libvlc_track_audio ? VlcTrackKind::Audio
                : type == libvlc_track_text  ? VlcTrackKind::Text
                                             : VlcTrackKind::Other);
    }
    if (records)
        libvlc_media_tracks_release(records, count);
    return kinds;
}

namespace {

// Opened from another reading, the player selects the tracks it was asked for only once it has
// read the file's: until then, those are the ones in force.
std::optional<int> inForce(int selected, std::optional<int> asked)
{
    return selected < 0 ? asked : std::optional<int>(selected);
}

std::optional<int> asked(int id)
{
    return id < 0 ? std::nullopt : std::optional<int>(id);
}

} // namespace

std::optional<int> VlcMediaPlayer::currentAudioTrack() const
{
    return inForce(libvlc_audio_get_track(m_player), m_audioAsked);
}

std::optional<int> VlcMediaPlayer::currentSubtitleTrack() const
{
    return inForce(libvlc_video_get_spu(m_player), m_subtitleAsked);
}

bool VlcMediaPlayer::selectAudioTrack(int id)
{
    if (libvlc_audio_set_track(m_player, id) != 0)
        return false;
    m_audioAsked = asked(id);
    return true;
}

bool VlcMediaPlayer::selectSubtitleTrack(int id)
{
    m_subtitlesOffAsked = id < 0; // stands even before the engine lists the film's tracks
    tell(QStringLiteral("subtitle track %1").arg(id));
    if (libvlc_video_set_spu(m_player, id) != 0)
        return false;
    m_subtitleAsked = asked(id);
    return true;
}

// libVLC 3 turns a film's default subtitle track on by itself once its decoders start, which may
// come after its owner has turned subtitles off on a busy machine.
void VlcMediaPlayer::keepSubtitlesOffIfAsked()
{
    if (m_subtitlesOffAsked)
        libvlc_video_set_spu(m_player, -1);
}

void VlcMediaPlayer::addSubtitleFile(const QString& path, bool select)
{
    tell(QStringLiteral("subtitle file %1%2").arg(QFileInfo(path).fileName(), select ? " chosen" : ""));
    m_subtitleFiles.append(path);
    if (select) {
        m_subtitleAsked.reset();
        m_subtitlesOffAsked = false;
    }
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
    libvlc_media_player_add_slave(m_player, libvlc_media_slave_type_subtitle, uri.constData(), select);
}
