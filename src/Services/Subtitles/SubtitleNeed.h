#pragma once

#include "Services/Playback/PlayerTrack.h"

#include <QList>
#include <QString>
#include <optional>
#include <variant>

/// When subtitles in the user's language are wanted without the user asking: only for a film in
/// original version, that is whose audio is not in that language. Pure; callers keep any
/// "ask once" limits themselves.
namespace SubtitleNeed {

/// What a release name says of its languages.
enum class ReleaseHint { FrenchAudio, FrenchSubtitles, NoHint };

[[nodiscard]] ReleaseHint readHint(const QString& filename);

[[nodiscard]] bool isOriginalVersion(
    const std::optional<PlayerTrack>& audio, const QString& filename, const QString& spoken);

struct Nothing
{
    bool operator==(const Nothing&) const = default;
};
struct SelectTrack
{
    QString trackID;
    bool operator==(const SelectTrack&) const = default;
};
struct FetchExternal
{
    bool operator==(const FetchExternal&) const = default;
};
using Decision = std::variant<Nothing, SelectTrack, FetchExternal>;

/// The automatic choice for a file that has just opened in the player.
[[nodiscard]] Decision decide(const QString& spoken, const std::optional<PlayerTrack>& audio,
    const QList<PlayerTrack>& subtitleTracks, const std::optional<QString>& currentSubtitleID, const QString& filename,
    bool enabled);

/// Whether a library file needs an external subtitle in `spoken`, from the languages of all its
/// tracks as the media probe read them: not when a subtitle or an audio track is in that
/// language; yes when some audio language is known; otherwise only for a French speaker and a
/// name that marks French subtitles. Nothing is guessed from track names here.
[[nodiscard]] bool needsExternalSubtitles(const QList<std::optional<QString>>& audioLanguages,
    const QList<std::optional<QString>>& subtitleLanguages, const QString& filename, const QString& spoken);

} // namespace SubtitleNeed
