#pragma once

#include "Models/PersonRole.h"

#include <QAbstractListModel>
#include <QList>
#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

/// A person's roles as the tiles of the person page draw them, in the page's order, each knowing
/// whether its title is in the library. The roles change only with a new load; the library marks
/// follow every change of the library in place.
class RoleList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the person page")

public:
    enum Roles { RoleIDRole = Qt::UserRole + 1, TitleRole, DetailRole, PosterURLRole, SymbolRole, InLibraryRole };
    Q_ENUM(Roles)

    /// Whether the title of a role is in the library.
    using InLibrary = std::function<bool(const PersonRole&)>;

    explicit RoleList(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<PersonRole>& roles() const { return m_roles; }
    [[nodiscard]] qsizetype ownedCount() const;
    [[nodiscard]] std::optional<PersonRole> role(const QString& roleID) const;

    void setRoles(QList<PersonRole> roles, const InLibrary& inLibrary);
    /// Asks again for every role; the rows whose answer changed are signalled.
    void refreshOwnership(const InLibrary& inLibrary);

private:
    QList<PersonRole> m_roles;
    QList<bool> m_inLibrary;
};

/// The roles of a `RoleList` whose titles are in the library, or those whose titles are not; a
/// role moves from one to the other when the library changes.
class RoleFilter final : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the person page")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    RoleFilter(RoleList& source, bool owned, QObject* parent = nullptr);

    [[nodiscard]] int count() const { return rowCount(); }

signals:
    void countChanged();

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool m_owned;
};
