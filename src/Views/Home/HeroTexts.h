#pragma once

#include "Models/LibraryItem.h"

#include <QString>
#include <QStringList>

/// What the player is doing, as the spotlight banner reads it.
struct PlayerState
{
    QString fileID; ///< empty while nothing is loaded
    QString mediaID;
    double position = 0; ///< seconds
    bool isPlaying = false;
};

/// The spotlight banner's texts: the play button's label and symbol, the favourite button, and the
/// metadata line shared with the title page's header.
namespace HeroTexts {

/// A file of this title is loaded in the player (any episode of a series counts).
[[nodiscard]] bool isPlayingHere(const LibraryItem& item, const PlayerState& player);
/// "En cours · 12:04", "Reprendre à 1:02:05", "Commencer la série", "Lire S01E02", "Revoir" or "Lire".
[[nodiscard]] QString playLabel(const LibraryItem& item, const PlayerState& player);
/// "waveform" while this title plays, "pause.fill" while it is paused here, else "play.fill".
[[nodiscard]] QString playSymbol(const LibraryItem& item, const PlayerState& player);
[[nodiscard]] QString favoriteLabel(bool favorite);
[[nodiscard]] QString favoriteSymbol(bool favorite);
/// Year, then "2 saisons" and "20 épisodes" for a series or the runtime for a film, then the
/// first three genres joined with ", ".
[[nodiscard]] QStringList metaLineParts(const LibraryItem& item);

} // namespace HeroTexts
