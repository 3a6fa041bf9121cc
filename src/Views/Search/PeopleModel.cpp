/*
 * Serves a short list of people to a view, one row per person, with missing optional texts given
 * as empty strings. A new list replaces the old one by a full reset, unless the part shown is the
 * same.
 */
#include "PeopleModel.h"

int PeopleModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PeopleModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PersonHit& person = m_people[index.row()];
    switch (role) {
    case PersonIDRole:
        return person.id;
    case Qt::DisplayRole:
    case NameRole:
        return person.name;
    case PhotoURLRole:
        return person.photoURL.value_or(QString());
    case RoleTextRole:
        return person.role().value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> PeopleModel::roleNames() const
{
    return { { PersonIDRole, "personID" }, { NameRole, "name" }, { PhotoURLRole, "photoURL" },
        { RoleTextRole, "roleText" } };
}

void PeopleModel::setPeople(const QList<PersonHit>& people)
{
    // first() must not be asked for more than the list holds, hence the min: 20 people give 12, 5
    // give 5.
    QList<PersonHit> shown = people.first(std::min(people.size(), MaxShown));
    if (shown == m_people)
        return;
    // Compared before the move below, which replaces the old list and empties `shown`.
    const bool countChanges = shown.size() != m_people.size();
    beginResetModel();
    m_people = std::move(shown);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}
