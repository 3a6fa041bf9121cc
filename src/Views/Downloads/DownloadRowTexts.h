#pragma once

#include "Services/Download/Torrent.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

/// What a download row shows of a transfer: quality tags and episode badge read from its name,
/// the state label and the items of its status line. Pure rules, no service.
namespace DownloadRowTexts {

/// The colour role of a status item; `tertiary` is the line's own.
enum class Tone { tertiary, secondary, fresh, gold, accent };

struct StatusItem
{
    QString text;
    Tone tone = Tone::tertiary;
    bool fixedDigits = false;

    bool operator==(const StatusItem&) const = default;
};

/// What the row knows beside the snapshot.
struct RowContext
{
    bool seedsLibraryFile = false;
    std::optional<QDateTime> scheduledStart;
    bool hasTrackerProblem = false;
    /// The daemon could not open its peer port: peers cannot reach it.
    bool peerPortTaken = false;
};

/// Complete at 100 %: this one test decides badges, colours, lists and commands.
[[nodiscard]] inline bool isComplete(const Torrent& torrent)
{
    return torrent.percentDone >= 1.0;
}
/// The percentage truncated toward zero (0.999 gives 99).
[[nodiscard]] int wholePercent(double percentDone);
/// Up to three labels, one per group (resolution, language, source), in group order.
[[nodiscard]] QStringList qualityTags(const QString& name);
/// "Saison 1" or "S01 E05" from the first S-number of the name; none without one.
[[nodiscard]] std::optional<QString> episodeBadge(const QString& name);
/// "En pause", "Vérification", "Téléchargement"…
[[nodiscard]] QString stateLabel(Torrent::Status status);
/// The status line, its first item without separator.
[[nodiscard]] QList<StatusItem> statusItems(const Torrent& torrent, const RowContext& context);
/// The items as QML reads them: maps of "text", "tone" (the enum's name) and "fixedDigits".
[[nodiscard]] QVariantList toVariant(const QList<StatusItem>& items);
/// "Démarre 22:00": the short time of the user's locale.
[[nodiscard]] QString shortTime(const QDateTime& date);

/// The row's notice: the daemon's error, else the engine's reading of the trackers' answers. A
/// daemon's error that is a tracker's own words the engine reads (a ratio refusal) is said in
/// French, as the ratio banner beside it says it.
[[nodiscard]] QString notice(const std::optional<QString>& daemonError, const std::optional<QString>& trackerProblem);

} // namespace DownloadRowTexts
