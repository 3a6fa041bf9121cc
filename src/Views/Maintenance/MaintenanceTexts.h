#pragma once

#include "Models/TrashOutcome.h"

#include <QString>
#include <QStringView>

/// The texts the maintenance sheets share: counts of files and sizes as the user reads them.
namespace MaintenanceTexts {

/// What a file a download still writes shows in place of an abandoned one.
inline constexpr QStringView InUse = u"Téléchargement en cours";

/// A size in bytes as the storage pages show it ("3,1 Go").
[[nodiscard]] QString byteCount(qint64 bytes);
/// "1 fichier", "3 fichiers" (0 reads singular, as in French).
[[nodiscard]] QString fileCount(qsizetype count);
/// The folder that holds `path`, the home folder written "~": two copies of one name are told
/// apart by it.
[[nodiscard]] QString folderText(const QString& path);
/// "2 fichiers · 3,1 Go".
[[nodiscard]] QString filesAndSize(qsizetype count, qint64 bytes);
/// The banner after a move to the Trash: "3 fichiers mis à la corbeille.", then the files that
/// stayed, the first few named with their reason.
[[nodiscard]] QString trashed(const TrashOutcome& outcome);

} // namespace MaintenanceTexts
