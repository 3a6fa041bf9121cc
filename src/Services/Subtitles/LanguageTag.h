#pragma once

#include <QString>
#include <optional>

/// Compares and converts language tags: the settings' ("fr", "en-US"), the tracks' ("fre", "und")
/// and the ISO 639-2 bibliographic codes subtitle searches want ("fre"). Pure, any thread.
namespace LanguageTag {

/// Primary subtag, lower-case, trimmed: "fr-FR" → "fr", "pt_BR" → "pt".
[[nodiscard]] QString normalize(const QString& tag);

/// No tag, or one of "", "und", "undefined", "mul", "qaa" (spaces and case ignored).
[[nodiscard]] bool isUnknown(const std::optional<QString>& tag);

/// ISO 639-2 bibliographic code ("fr", "fra" → "fre"), or the normalised tag when none is known.
[[nodiscard]] QString bibliographic(const QString& tag);

/// Whether `tag` names the language of `reference`; an unknown tag never does.
[[nodiscard]] bool same(const std::optional<QString>& tag, const QString& reference);

/// The normalised tag when it may name a stored file or a search: 2 to 8 ASCII letters. A tag typed
/// by the user ("fr/../x", "fr.srt") gives none, so it never reaches a path.
[[nodiscard]] std::optional<QString> plainCode(const QString& tag);

/// The name of a language code in a locale ("en" in "fr_FR" → "anglais"), or none when the
/// locale data has no name for it.
[[nodiscard]] std::optional<QString> languageName(const QString& code, const char* locale);

} // namespace LanguageTag
