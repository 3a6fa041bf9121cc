#pragma once

#include "Models/LibraryItem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

/// What the title page writes about a title, decided from the item alone.
namespace TitleTexts {

/// One cell of the information grid.
struct DetailRow
{
    QString label;
    QString value;

    bool operator==(const DetailRow&) const = default;
};

/// The information grid, in its fixed order; a row without a value is left out. "Ajouté" and
/// "Espace disque" are always there.
[[nodiscard]] QList<DetailRow> detailRows(const LibraryItem& item, const QDateTime& now);
/// The rows every title page shows from the catalogue record, in order: direction, creation,
/// genres and the runtime (labelled per episode for a series).
[[nodiscard]] QList<DetailRow> creditRows(const Media& media, MediaKind kind);
/// Status, networks, the first three production companies and the original language.
[[nodiscard]] QList<DetailRow> broadcastRows(const Media& media, MediaKind kind);
/// TMDB's production status in French ("Released" of a film: "Sorti"); one it does not know as it is.
[[nodiscard]] QString statusName(const QString& status, MediaKind kind);
/// The hero's line under the title: year, runtime or seasons and episodes, up to three genres.
[[nodiscard]] QString metaLine(const LibraryItem& item);
/// The year, then `length`, then up to three genres, joined by " · ".
[[nodiscard]] QString metaLine(const Media& media, const QStringList& length);
/// The original title when it differs from the title other than by case; empty otherwise.
[[nodiscard]] QString shownOriginalTitle(const std::optional<QString>& original, const QString& title);
/// The identification problem banner shows for a stored note while the title is not identified.
[[nodiscard]] bool showsIdentificationProblem(const Media& media);
[[nodiscard]] QString identificationHeadline(MetadataState state);
/// The language's French name with each word capitalised ("Anglais"); the code in capitals when
/// it has no name.
[[nodiscard]] QString languageName(const QString& code);
/// The title's pages on the IMDb and TMDB sites; none without an id or for an unusable address.
[[nodiscard]] std::optional<QString> imdbAddress(const Media& media, const QString& site);
[[nodiscard]] std::optional<QString> tmdbAddress(const Media& media, const QString& site);

} // namespace TitleTexts
