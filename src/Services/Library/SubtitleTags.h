#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

/// The words a subtitle file's name puts between its video's name and its extension: a language
/// ("fr", "fre", "pt-BR", "French") and flags ("forced", "SDH"). Only ISO 639 codes
/// (`LanguageCodes`) and the known words are tags, and a sequel's number in capitals ("II", "VI")
/// never is: "Saw.III.srt" is no subtitle of "Saw.mkv". Pure, any thread.
namespace SubtitleTags {

enum class Flag {
    forced, ///< only the lines the film does not translate itself
    hearingImpaired, ///< sounds and speakers described
};

/// What a file's tags say.
struct Reading
{
    std::optional<QString>
        language; ///< the first code, lower-case ("pt-br"), or the one a word names ("french" → "fr")
    QList<Flag> flags; ///< in the name's order, each once

    bool operator==(const Reading&) const = default;
};

/// Whether `word`, in any case, is a tag.
[[nodiscard]] bool isTag(QStringView word);

/// What the tags say; words that are no tag say nothing.
[[nodiscard]] Reading read(const QStringList& tags);

} // namespace SubtitleTags
