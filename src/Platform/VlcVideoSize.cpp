/*
 * Computes the displayed size of a media's first usable video track; the player variant borrows
 * the player's media and delegates to the media one.
 */
#include "Platform/VlcVideoSize.h"

#include <vlc/vlc.h>

QSize vlcVisibleVideoSize(libvlc_media_player_t* player)
{
    libvlc_media_t* media = libvlc_media_player_get_media(player);
    if (!media)
        return {};
    // The getter handed over a reference of its own, so the size is read before that reference is
    // released.
    const QSize size = vlcMediaVideoSize(media);
    libvlc_media_release(media);
    return size;
}

QSize vlcMediaVideoSize(libvlc_media_t* media)
{
    libvlc_media_track_t** records = nullptr;
    const unsigned count = libvlc_media_tracks_get(media, &records);
    QSize size;
    for (unsigned index = 0; index < count && size.isEmpty(); ++index) {
        const libvlc_media_track_t& track = *records[index];
        if (track.i_type != libvlc_track_video || !track.video)
            continue;
        const libvlc_video_track_t& video = *track.video;
        // A zero on either side of the ratio means square pixels, which also avoids dividing by
        // zero. Otherwise only the width is stretched: 720x576 at 16:15 gives 720 * 16 / 15 = 768,
        // so 768x576.
        const bool square = video.i_sar_num == 0 || video.i_sar_den == 0;
        const unsigned width = square ? video.i_width : video.i_width * video.i_sar_num / video.i_sar_den;
        size = QSize(int(width), int(video.i_height));
    }
    if (records)
        libvlc_media_tracks_release(records, count);
    return size;
}
