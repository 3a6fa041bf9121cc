#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

/// The program's own subtitle files: at most one per video file, language and format, in the
/// folder "Sous-titres" of the support folder, beside the fetch ledger and the quota file. Only
/// touches the file system; any thread.
namespace SubtitleStore {

/// The subtitle extensions handled, in the order `existing` tries them.
[[nodiscard]] const QStringList& formats();

/// The store folder (not created by asking).
[[nodiscard]] QString directory();

/// "F42.fr.srt": the file id, the normalised language and the extension (a format outside
/// `formats()` is stored as "srt"). None when the id is not made of letters, digits, "-" and "_",
/// or the language is not a plain code: what the user typed never reaches a path.
[[nodiscard]] std::optional<QString> fileName(const QString& fileID, const QString& language, const QString& format);

/// The stored subtitle of a video file in a language: the first format whose file holds at least
/// 65 bytes (shorter files are leftovers of failed downloads).
[[nodiscard]] std::optional<QString> existing(const QString& fileID, const QString& language);

/// The video file ids that `existing` finds a subtitle for in that language, from one listing of
/// the folder: the whole library is answered without a look-up per file.
[[nodiscard]] QSet<QString> withSubtitles(const QString& language);

/// Writes the text as UTF-8, atomically, replacing any file of that name; the file's path, or
/// none (logged) when the folder or the file cannot be written.
[[nodiscard]] std::optional<QString> save(
    const QString& text, const QString& fileID, const QString& language, const QString& format);

/// Deletes the stored files of a video file and language in every format but `kept`.
void removeOtherFormats(const QString& fileID, const QString& language, const QString& kept);

/// Deletes the store folder with everything in it, the state files included, once it is checked
/// to be the program's own "Sous-titres" folder; a link in its place is removed, never followed.
void removeAll();

/// The bytes of the files directly in the store folder (state files included); 0 when it cannot
/// be listed.
[[nodiscard]] qint64 diskUsage();

} // namespace SubtitleStore
