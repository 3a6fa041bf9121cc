/*
 * Holds a person's roles beside a parallel list of library marks, and splits them by mark through
 * a filtering proxy. setRoles() replaces both lists in one model reset, while refreshOwnership()
 * keeps the roles and signals only the marks that changed. Those signals name the role the proxy
 * filters on, which is how a row leaves one filter and enters the other.
 */
#include "Detail/RoleList.h"

#include "Detail/PersonTexts.h"

#include <algorithm>

RoleList::RoleList(QObject* parent)
    : QAbstractListModel(parent)
{
}

int RoleList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_roles.size());
}

QVariant RoleList::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PersonRole& shown = m_roles.at(index.row());
    switch (role) {
    case RoleIDRole:
        return shown.id();
    case TitleRole:
        return shown.title;
    case DetailRole:
        return PersonTexts::detailLine(shown);
    case PosterURLRole:
        return shown.posterURL.value_or(QString());
    case SymbolRole:
        return shown.kind == MediaKind::series ? QStringLiteral("tv") : QStringLiteral("film");
    case InLibraryRole:
        // Safe to index by the same row because setRoles() appends exactly one mark per role.
        return m_inLibrary.at(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> RoleList::roleNames() const
{
    return { { RoleIDRole, "roleID" }, { TitleRole, "title" }, { DetailRole, "detail" }, { PosterURLRole, "posterURL" },
        { SymbolRole, "symbol" }, { InLibraryRole, "inLibrary" } };
}

qsizetype RoleList::ownedCount() const
{
    return std::count(m_inLibrary.cbegin(), m_inLibrary.cend(), true);
}

std::optional<PersonRole> RoleList::role(const QString& roleID) const
{
    const auto found = std::find_if(
        m_roles.cbegin(), m_roles.cend(), [&roleID](const PersonRole& role) { return role.id() == roleID; });
    return found == m_roles.cend() ? std::nullopt : std::optional(*found);
}

void RoleList::setRoles(QList<PersonRole> roles, const InLibrary& inLibrary)
{
    beginResetModel();
    m_roles = std::move(roles);
    m_inLibrary.clear();
    // The marks are filled before endResetModel(), since views and filters read both lists as soon
    // as the reset ends.
    for (const PersonRole& role : m_roles)
        m_inLibrary.append(inLibrary(role));
    endResetModel();
}

void RoleList::refreshOwnership(const InLibrary& inLibrary)
{
    qsizetype runStart = -1;
    // Neighbouring changes are sent as one range. The loop runs one step past the last row, where
    // changed stays false, to close a run that reaches the end: with 5 rows and changes at 3 and
    // 4, the step at row 5 signals 3 to 4.
    for (qsizetype row = 0; row <= m_roles.size(); ++row) {
        bool changed = false;
        if (row < m_roles.size()) {
            const bool now = inLibrary(m_roles.at(row));
            changed = now != m_inLibrary.at(row);
            // Stored before the signal goes out, because the filters read the mark back through
            // data() when they receive it.
            m_inLibrary[row] = now;
        }
        if (changed && runStart < 0)
            runStart = row;
        if (!changed && runStart >= 0) {
            emit dataChanged(index(int(runStart)), index(int(row - 1)), { InLibraryRole });
            runStart = -1;
        }
    }
}

RoleFilter::RoleFilter(RoleList& source, bool owned, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_owned(owned)
{
    // Refiltered when a row's library mark changes.
    setFilterRole(RoleList::InLibraryRole);
    setSourceModel(&source);
    // These are the proxy's own signals, so the count is announced when rows pass in or out of the
    // filter as well as when the source is reset.
    for (auto counted : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
        connect(this, counted, this, &RoleFilter::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &RoleFilter::countChanged);
}

bool RoleFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    return row.data(RoleList::InLibraryRole).toBool() == m_owned;
}
