#pragma once

#include <QString>
#include <optional>

/// What a release, file or folder name announces of French, read from its release words alone
/// (`FilenameParser::releaseWords`), so that a title's own words ("The French Dispatch",
/// "Doctor Strange in the Multiverse of Madness") announce nothing. The one reader behind the
/// ranking of releases, the picker's French filter, the series watcher's pick, the badges and the
/// duplicates sheet.
namespace ReleaseLanguage {

/// "VFF", "Multi", "VOSTFR" (French subtitles only), "VF", "VFQ" or "VF2"; none when the name
/// announces no French.
[[nodiscard]] std::optional<QString> frenchLabel(QStringView name);
/// Whether a label of `frenchLabel` announces French audio, not only subtitles.
[[nodiscard]] bool speaksFrench(const QString& label);
/// Whether the name announces French audio among its release words.
[[nodiscard]] bool hasFrenchAudio(QStringView name);

} // namespace ReleaseLanguage
