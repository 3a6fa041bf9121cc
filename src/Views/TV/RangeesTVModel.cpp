/*
 * Turns a list of rails into rows that each pair a title with a nested tile model. A new list with
 * the same ids in the same order is applied in place, while any other list goes through a model
 * reset that carries tile models over by id. The tile models are created as children of this
 * model, and a view reaches them through the role that data() serves as a QObject pointer.
 */
#include "RangeesTVModel.h"

#include "Services/TV/TVRail.h"

int RangeesTVModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RangeesTVModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case TitreRole:
        return row.titre;
    case TuilesRole:
        return QVariant::fromValue<QObject*>(row.tuiles);
    default:
        return {};
    }
}

QHash<int, QByteArray> RangeesTVModel::roleNames() const
{
    return { { TitreRole, "titre" }, { TuilesRole, "tuiles" } };
}

TuilesTVModel* RangeesTVModel::tuiles(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].tuiles : nullptr;
}

// Taking the entry out of `spare` marks it as used: what remains after the last rail belongs to
// rails that are gone, and a second rail with the same id gets a fresh model.
TuilesTVModel* RangeesTVModel::tilesFor(const QString& id, std::map<QString, TuilesTVModel*>& spare)
{
    const auto kept = spare.find(id);
    if (kept == spare.end())
        return new TuilesTVModel(this);
    TuilesTVModel* tiles = kept->second;
    spare.erase(kept);
    return tiles;
}

void RangeesTVModel::setRangees(const QList<TVRail>& rails)
{
    // Order counts as well as content: going from ids a, b to b, a keeps the size but fails the
    // comparison and takes the reset path.
    const bool sameIDs = rails.size() == m_rows.size()
        && std::equal(rails.cbegin(), rails.cend(), m_rows.cbegin(),
            [](const TVRail& rail, const Row& row) { return rail.id == row.id; });
    if (sameIDs) {
        for (qsizetype i = 0; i < rails.size(); ++i) {
            m_rows[i].tuiles->setItems(rails[i].items);
            if (m_rows[i].titre != rails[i].title) {
                m_rows[i].titre = rails[i].title;
                Q_EMIT dataChanged(index(int(i)), index(int(i)), { TitreRole });
            }
        }
        return;
    }
    // Rails that stay keep their tiles (and a view its delegates for them) across the reset.
    std::map<QString, TuilesTVModel*> spare;
    for (const Row& row : std::as_const(m_rows))
        spare.emplace(row.id, row.tuiles);
    const int before = count();
    beginResetModel();
    m_rows.clear();
    for (const TVRail& rail : rails) {
        TuilesTVModel* tiles = tilesFor(rail.id, spare);
        tiles->setItems(rail.items);
        m_rows.append({ rail.id, rail.title, tiles });
    }
    endResetModel();
    // Deletion waits for the event loop, so delegates still bound to a dropped rail's tiles are
    // not left with a dead object in the middle of this call.
    for (auto& [id, tiles] : spare)
        tiles->deleteLater();
    if (count() != before)
        Q_EMIT countChanged();
}

void RangeesTVModel::remplacerUnTitre(const LibraryItem& item)
{
    for (const Row& row : std::as_const(m_rows))
        row.tuiles->remplacerUnTitre(item);
}
