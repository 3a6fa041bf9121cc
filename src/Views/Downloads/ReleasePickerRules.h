#pragma once

#include "Models/MediaKind.h"
#include "Services/Download/ReleaseQuery.h"
#include "Services/Download/ReleaseResult.h"
#include "Services/Download/SourceTally.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

/// The release picker's rules without state: the filters of the list, the texts that count
/// releases, and the kind of download folder a release title calls for.
namespace ReleasePickerRules {

/// What the visible list depends on.
struct Filters
{
    bool preferFrench = false;
    qint64 minimumResolution = 0;
    bool showBlocked = false;
    std::function<bool(const QString& source)> isBlocked = [](const QString&) { return false; };
};

/// The releases of `shown` that no rule hides, in order.
[[nodiscard]] QList<ReleaseResult> visible(const QList<ReleaseResult>& shown, const Filters& filters);
/// The blocked sources among `shown`, each once, ascending.
[[nodiscard]] QStringList blockedSources(
    const QList<ReleaseResult>& shown, const std::function<bool(const QString&)>& isBlocked);
/// "Filtres actifs : piste française, ≥ 1080p"; empty when no filter is on.
[[nodiscard]] QString filterSummary(bool preferFrench, qint64 minimumResolution);
/// Why a search of the request found nothing: no source answered (the network), only some did
/// (naming the others), or every source answered without the title.
[[nodiscard]] QString nothingFoundMessage(const SourceTally& sources);
/// The same for a free text: "Aucune publication pour « text »." when some source answered.
[[nodiscard]] QString nothingFoundFor(const QString& text, const SourceTally& sources);
/// "Sans réponse : Nyaa, Torrents-CSV."
[[nodiscard]] QString unreachableNotice(const QStringList& sources);
/// A search that no source answered: "Vimbo n'a pu joindre aucune de vos sources."
[[nodiscard]] QString noSourceReached();
/// A search that the sources which answered could not fill, naming the others.
[[nodiscard]] QString notFoundAmongAnswers(const QStringList& unreachable);
/// "3 publications trouvées mais écartées par vos filtres."
[[nodiscard]] QString filteredOutMessage(qsizetype shownCount);
/// "4 sur 9 publications".
[[nodiscard]] QString footerCount(qsizetype visibleCount, qsizetype shownCount);
/// "1080p · 4,2 Go · 57 sources": the help of "Télécharger le meilleur".
[[nodiscard]] QString bestHelp(const ReleaseResult& release);
/// The explanation of the blocked notice, for one source or several.
[[nodiscard]] QString blockedExplanation(qsizetype sourceCount);
/// The requested kind, except that a title that reads as a season pack (and not as a collection)
/// goes to the series folder.
[[nodiscard]] MediaKind destinationKind(const QString& title, MediaKind requested);
/// What a release's own name says it is: its title (the whole name when none can be read), year,
/// season and episode; a series when it names one, else the kind that `destinationKind` gives.
[[nodiscard]] ReleaseQuery queryOfRelease(const ReleaseResult& release, MediaKind requested);
/// Why the release cannot be downloaded with a friend (a friend's side is started from a magnet
/// link, and a `.torrent` address gives none); empty when it can.
[[nodiscard]] QString shareRefusal(const ReleaseResult& release);
/// "—" below one byte, else the file-style size.
[[nodiscard]] QString sizeText(qint64 bytes);

} // namespace ReleasePickerRules
