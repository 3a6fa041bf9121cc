#pragma once

#include "Models/PersonHit.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

/// The people of a catalogue search as the people row draws them: the first `MaxShown`, in the
/// order given, each with the French label of the department.
class PeopleModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La rangée de personnes vient de la recherche.")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    static constexpr qsizetype MaxShown = 12;

    enum Roles {
        PersonIDRole = Qt::UserRole + 1,
        NameRole,
        PhotoURLRole, ///< empty without a portrait
        RoleTextRole, ///< "Interprète"; empty without a label
    };
    Q_ENUM(Roles)

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<PersonHit>& people() const { return m_people; }
    /// Shows the first `MaxShown` of `people`.
    void setPeople(const QList<PersonHit>& people);
    [[nodiscard]] int count() const { return int(m_people.size()); }

Q_SIGNALS:
    void countChanged();

private:
    QList<PersonHit> m_people;
};
