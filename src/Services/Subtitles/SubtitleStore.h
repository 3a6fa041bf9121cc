#pragma once

#include <QString>
#include <QStringList>
#include <optional>

/// The program's own subtitle files: at most one per video file, language and format, in the
/// folder "Sous-titres" of the support folder. Only touches the file system; any thread.
namespace SubtitleStore {

/// The subtitle extensions handled, in the order `existing` tries them.
[[nodiscard]] const QStringList& formats();

/// The store folder (not created by asking).
[[nodiscard]] QString directory();

/// "F42.fr.srt": the file id, the normalised language and the extension (a format outside
/// `formats()` is stored as "srt").
[[nodiscard]] QString fileName(const QString& fileID, const QString& language, const QString& format);

/// The stored subtitle of a video file in a language: the first format whose file holds at least
/// 65 bytes (shorter files are leftovers of failed downloads).
[[nodiscard]] std::optional<QString> existing(const QString& fileID, const QString& language);

} // namespace SubtitleStore
