#pragma once

#include <QByteArrayView>
#include <QString>
#include <QUuid>
#include <optional>

/// Text helpers shared by the records, matching and search.
namespace Text {

/// Case and diacritics removed as French comparison does: "Éléphant" and "elephant" fold alike.
/// The result is in NFC.
[[nodiscard]] QString folded(QStringView text);

/// Canonical composition (NFC), so that the two encodings of "é" compare equal.
[[nodiscard]] QString composed(QStringView text);

/// The number of user-perceived characters (grapheme clusters): "é" written decomposed counts one.
[[nodiscard]] qsizetype characterCount(QStringView text);

/// Lower-case hexadecimal SHA-256 digest of the bytes.
[[nodiscard]] QString sha256Hex(QByteArrayView bytes);

/// The UUID's canonical text in upper case, without braces ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
[[nodiscard]] QString uuidText(const QUuid& uuid);

/// The UUID written in its canonical 36-character form (either case); none for braces or any other
/// spelling.
[[nodiscard]] std::optional<QUuid> uuidFromText(QStringView text);

/// The text trimmed of spaces and tabs only (line breaks and other white space stay).
[[nodiscard]] QStringView trimmedOfBlanks(QStringView text);

/// The text trimmed of white space and line breaks at both ends, or none when nothing is left.
[[nodiscard]] std::optional<QString> nilIfEmpty(const QString& text);

/// The bytes read as UTF-8; none when they are not valid UTF-8.
[[nodiscard]] std::optional<QString> strictUtf8(QByteArrayView bytes);

/// The longest start of the text, in whole code points, whose UTF-8 form takes at most
/// `maximumBytes` bytes.
[[nodiscard]] QString utf8Start(QStringView text, qsizetype maximumBytes);

} // namespace Text
