/*
 * Serves catalogue titles to a view as a flat list and chooses the gentlest way to replace them. A
 * new list that begins with the titles shown goes through updateInPlace, which announces changed
 * rows and then inserts the rest; any other list resets the model. Views rely on these
 * announcements, so the entries must change only between or before the matching signals.
 */
#include "CatalogueModel.h"

#include "Models/FrenchCount.h"

#include <algorithm>

namespace {

bool sameTitle(const CatalogueEntry& x, const CatalogueEntry& y)
{
    // Compares identity only: a title whose sources or library id changed still counts as the same
    // row and is updated in place.
    return x.entry.id() == y.entry.id() && x.kind == y.kind;
}

/// Whether `longer` starts with the titles of `shorter`, in the same order.
bool extends(const QList<CatalogueEntry>& shorter, const QList<CatalogueEntry>& longer)
{
    // The size test comes first because std::equal reads as many entries from `longer` as
    // `shorter` has. An empty list is extended by any other, so a first fill is an insertion, not
    // a reset.
    return shorter.size() <= longer.size() && std::equal(shorter.cbegin(), shorter.cend(), longer.cbegin(), sameTitle);
}

} // namespace

CatalogueModel::CatalogueModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int CatalogueModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant CatalogueModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CatalogueEntry& shown = m_entries.at(index.row());
    const MetadataCandidate& candidate = shown.entry.candidate;
    switch (role) {
    case TmdbIDRole:
        return candidate.id;
    case TitleRole:
        return candidate.title;
    case OriginalTitleRole:
        return candidate.originalTitle;
    case PosterURLRole:
        return candidate.posterURL.value_or(QString());
    case KindRole:
        return rawValue(shown.kind);
    case SymbolRole:
        return shown.kind == MediaKind::series ? QStringLiteral("tv") : QStringLiteral("film");
    case LocalIDRole:
        return shown.entry.localID.value_or(QString());
    case MetaRole:
        return metaPieces(shown.entry);
    case BestResolutionRole:
        return shown.entry.bestResolution();
    case FrenchLabelRole:
        return shown.entry.frenchLabel();
    }
    return {};
}

QHash<int, QByteArray> CatalogueModel::roleNames() const
{
    return { { TmdbIDRole, "tmdbID" }, { TitleRole, "title" }, { OriginalTitleRole, "originalTitle" },
        { PosterURLRole, "posterURL" }, { KindRole, "kind" }, { SymbolRole, "symbol" }, { LocalIDRole, "localID" },
        { MetaRole, "meta" }, { BestResolutionRole, "bestResolution" }, { FrenchLabelRole, "frenchLabel" } };
}

void CatalogueModel::setEntries(QList<CatalogueEntry> entries)
{
    if (extends(m_entries, entries)) {
        updateInPlace(std::move(entries));
        return;
    }
    // Compared before the move, which replaces the old size.
    const bool countChanges = entries.size() != m_entries.size();
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

// Rows that changed are announced in runs of neighbours; the new titles are inserted after them.
void CatalogueModel::updateInPlace(QList<CatalogueEntry> entries)
{
    const qsizetype kept = m_entries.size();
    qsizetype runStart = -1;
    // Goes one step past the last kept row so that a run reaching the end is closed too. With 5
    // rows kept and 1, 2 and 4 changed, it announces 1 to 2, then 4 to 4.
    for (qsizetype row = 0; row <= kept; ++row) {
        const bool changed = row < kept && !(m_entries.at(row) == entries.at(row));
        if (changed) {
            // Stored before the announcement, since views read the new data while handling
            // dataChanged.
            m_entries[row] = entries.at(row);
            if (runStart < 0)
                runStart = row;
        } else if (runStart >= 0) {
            Q_EMIT dataChanged(index(int(runStart)), index(int(row) - 1));
            runStart = -1;
        }
    }
    if (entries.size() == kept)
        return;
    // The range is inclusive: growing from 5 to 8 titles inserts rows 5 to 7. The kept rows
    // already equal the new ones, so moving in the whole list alters nothing but the added rows.
    beginInsertRows({}, int(kept), int(entries.size()) - 1);
    m_entries = std::move(entries);
    endInsertRows();
    Q_EMIT countChanged();
}

QStringList CatalogueModel::metaPieces(const DiscoverEntry& entry)
{
    QStringList pieces;
    if (entry.candidate.year)
        pieces.append(QString::number(*entry.candidate.year));
    if (entry.candidate.rating && *entry.candidate.rating > 0)
        pieces.append(QStringLiteral("★ ") + QString::number(*entry.candidate.rating, 'f', 1));
    // A count below 1 adds no piece, so the row can hold anything from no piece to three.
    if (const int seeders = entry.bestSeeders(); seeders >= 1)
        pieces.append(FrenchCount::counted(seeders, u"source"));
    return pieces;
}
