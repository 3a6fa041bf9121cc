#pragma once

#include <QByteArrayView>
#include <QString>

/// Tells from a file's first 12 bytes whether it holds video, above all to recognise a download
/// whose files were allocated at full size but not yet written (they start with zero bytes).
/// Neither the name nor the extension is consulted. Stateless; safe from any thread.
namespace SignatureVideo {

enum class Verdict {
    /// The first bytes carry a known video container signature.
    Video,
    /// Empty, shorter than 12 bytes, unreadable content, or nothing but zero bytes.
    Vide,
    /// The path cannot be opened as a file for reading (missing, forbidden, a folder).
    Illisible,
    /// 12 bytes, not all zero, matching no signature.
    Inconnu,
};

/// Number of leading bytes the verdict is drawn from.
inline constexpr qsizetype ExaminedBytes = 12;

/// Opens the file, reads at most 12 bytes from its start and classifies them.
[[nodiscard]] Verdict examiner(const QString& path);
/// Classifies the first bytes of a file.
[[nodiscard]] Verdict verdict(QByteArrayView firstBytes);

} // namespace SignatureVideo
