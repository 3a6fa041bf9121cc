#pragma once

#include <QSize>

struct libvlc_media_player_t;
struct libvlc_media_t;

/// The picture size of the first video track of the player's media, with its sample aspect ratio
/// applied; empty when unknown. libVLC's rendering callbacks are offered a padded decoding size
/// (180 lines decode as 192), and whatever size they return is scaled to in full.
[[nodiscard]] QSize vlcVisibleVideoSize(libvlc_media_player_t* player);

/// The same for a media whose tracks are known (played or parsed).
[[nodiscard]] QSize vlcMediaVideoSize(libvlc_media_t* media);
