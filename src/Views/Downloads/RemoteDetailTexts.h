#pragma once

#include "Detail/TitleTexts.h"
#include "Models/Media.h"
#include "Models/MetadataCandidate.h"
#include "Services/Download/Availability.h"
#include "Services/Download/ReleaseQuery.h"

#include <QList>
#include <QString>
#include <optional>

/// What the page of a catalogue title writes, decided from its record, the kind its route carries
/// (the record's own kind is never consulted) and what the indexers have for it.
namespace RemoteDetailTexts {

/// What the availability lookup and the download request search for: title, original title and
/// year of the record, no season or episode, the page's kind.
[[nodiscard]] ReleaseQuery releaseQuery(const Media& record, MediaKind kind);
/// Year, runtime ("épisodes de 45 min" for a series), up to three genres.
[[nodiscard]] QString metaLine(const Media& record, MediaKind kind);
/// "Télécharger — 2 versions" once releases are known, else "Télécharger".
[[nodiscard]] QString downloadLabel(const std::optional<Availability>& availability);
/// The information card's last row: how many releases, and the most seeders among them; without
/// any, whether every source answered, some (naming the others) or none.
[[nodiscard]] QString availabilityText(const Availability& availability);
/// The information card, in order; "Disponibilité" only once the indexers were asked.
[[nodiscard]] QList<TitleTexts::DetailRow> infoRows(
    const Media& record, MediaKind kind, const std::optional<Availability>& availability);
/// The owned notice's sentence for a library title of `files` files.
[[nodiscard]] QString ownedSentence(qsizetype files);
/// The title as the wish list takes it: the page's TMDB id, the original title defaulting to the
/// title, no rating.
[[nodiscard]] MetadataCandidate wishCandidate(const Media& record, qint64 tmdbID);
/// The title's page on the TMDB site, by the page's kind; none without a TMDB id in the record.
[[nodiscard]] std::optional<QString> tmdbAddress(const Media& record, MediaKind kind, const QString& site);

} // namespace RemoteDetailTexts
