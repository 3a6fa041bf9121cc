/*
 * Reduces library items to the few values a poster tile draws and serves them as rows. A whole
 * list arrives through setItems(), a single changed title through remplacerUnTitre(), and both
 * build tiles with TuileTV::of(), so a title looks the same whichever way it came.
 */
#include "TuilesTVModel.h"

#include "Components/CardTexts.h"
#include "TVTexts.h"

#include <algorithm>

TuileTV TuileTV::of(const LibraryItem& item)
{
    // Without a resume point the fraction is fixed at 0, as the computed one has no meaning then.
    const bool reprise = item.resumeProgress().has_value();
    return { item.id(), item.media.title, item.media.posterURL.value_or(QString()), CardTexts::artworkSymbol(item),
        reprise, reprise ? TVTexts::fractionDeReprise(item) : 0.0 };
}

QVariant TuilesTVModel::data(const QModelIndex& index, int role) const
{
    const TuileTV* tuile = rowAt(index);
    if (!tuile)
        return {};
    switch (role) {
    case TitleRole:
        return tuile->title;
    case PosterURLRole:
        return tuile->posterURL;
    case SymbolRole:
        return tuile->symbol;
    case RepriseRole:
        return tuile->reprise;
    case FractionRole:
        return tuile->fraction;
    default:
        return {};
    }
}

QHash<int, QByteArray> TuilesTVModel::roleNames() const
{
    return { { TitleRole, "title" }, { PosterURLRole, "posterURL" }, { SymbolRole, "symbol" },
        { RepriseRole, "reprise" }, { FractionRole, "fraction" } };
}

void TuilesTVModel::setItems(const QList<LibraryItem>& items)
{
    QList<TuileTV> tuiles;
    tuiles.reserve(items.size());
    for (const LibraryItem& item : items)
        tuiles.append(TuileTV::of(item));
    // Read before publish() replaces the rows, otherwise a change in count could not be detected.
    const int before = count();
    // Tiles are matched by id alone, so one whose title or progress changed still counts as the
    // same tile.
    publish(std::move(tuiles), [](const TuileTV& a, const TuileTV& b) { return a.id == b.id; });
    if (count() != before)
        Q_EMIT countChanged();
}

void TuilesTVModel::remplacerUnTitre(const LibraryItem& item)
{
    const QList<TuileTV>& tuiles = rows();
    const auto found = std::find_if(
        tuiles.cbegin(), tuiles.cend(), [&item](const TuileTV& tuile) { return tuile.id == item.media.id; });
    // A title that is not in this row is normal, since every row is offered the change.
    if (found != tuiles.cend())
        replaceRow(std::distance(tuiles.cbegin(), found), TuileTV::of(item));
}
