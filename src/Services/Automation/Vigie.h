#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

/// The health watch's judgement: one snapshot of the library folders and the download engine
/// becomes at most one alert for the user.
namespace Vigie {

/// What one pass of the watch saw.
struct Constat
{
    QStringList dossiersIntrouvables; ///< configured folders that do not exist, films folder first
    std::optional<QString> dossierSansEcriture; ///< the first existing folder that refused the probe
    bool moteurMuet = false; ///< the daemon program exists and the engine is not running
    std::chrono::milliseconds silence { 0 }; ///< since the engine was first seen silent

    bool operator==(const Constat&) const = default;
};

/// A problem for the user; the fingerprint is the same for two snapshots of the same problem.
struct Alerte
{
    QString texte;
    QString empreinte;

    bool operator==(const Alerte&) const = default;
};

/// The engine is reported once it has been silent this long.
inline constexpr std::chrono::seconds SilenceTolere { 120 };

/// The first problem of the snapshot, in the order: missing folder, unwritable folder, silent engine.
[[nodiscard]] std::optional<Alerte> verdict(const Constat& constat);

} // namespace Vigie
