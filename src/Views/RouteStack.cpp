/*
 * Mirrors the navigation path as list rows. Two parallel lists hold the routes and the pages
 * resolved from them, so both must change together and keep the same length. setPath compares
 * routes to find what changed, while resolveAgain keeps the routes and compares the pages.
 */
#include "RouteStack.h"

RouteStack::RouteStack(QObject* parent)
    : QAbstractListModel(parent)
{
}

int RouteStack::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_pages.size());
}

QVariant RouteStack::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != ScreenRole)
        return {};
    return DetailScreens::toVariant(DetailScreens::drawn(m_pages[index.row()]));
}

QHash<int, QByteArray> RouteStack::roleNames() const
{
    return { { ScreenRole, "screen" } };
}

void RouteStack::setPath(const QList<AppRoute>& path, const LibraryStore* store)
{
    const qsizetype before = m_routes.size();
    qsizetype kept = 0;
    // Counts the common start. From [A, B, C] to [A, D], kept is 1: rows 1 to 2 go, then D comes
    // in at row 1, and A's row is untouched.
    while (kept < path.size() && kept < m_routes.size() && path[kept] == m_routes[kept])
        ++kept;
    if (kept < m_routes.size()) {
        // The last row is inclusive, hence the - 1, and the call must come before the lists
        // shrink.
        beginRemoveRows({}, int(kept), int(m_routes.size() - 1));
        m_routes.resize(kept);
        m_pages.resize(kept);
        endRemoveRows();
    }
    if (kept < path.size()) {
        beginInsertRows({}, int(kept), int(path.size() - 1));
        for (qsizetype index = kept; index < path.size(); ++index) {
            m_routes.append(path[index]);
            m_pages.append(DetailScreens::pageFor(path[index], store));
        }
        endInsertRows();
    }
    // Replacing the top page, [A, B] to [A, C], keeps the count at 2 and emits nothing here.
    if (m_routes.size() != before)
        Q_EMIT countChanged();
}

void RouteStack::resolveAgain(const LibraryStore* store)
{
    for (qsizetype row = 0; row < m_routes.size(); ++row) {
        DetailScreen page = DetailScreens::pageFor(m_routes[row], store);
        // An equal page sends no dataChanged, so its delegate is left alone when the library
        // changes elsewhere.
        if (page == m_pages[row])
            continue;
        m_pages[row] = std::move(page);
        Q_EMIT dataChanged(index(int(row)), index(int(row)));
    }
}
