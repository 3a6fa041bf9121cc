#pragma once

#include "App/AppRoute.h"
#include "DetailScreens.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class LibraryStore;

/// The pages pushed on the detail column, first at the bottom, each with the screen that shows it.
/// Follows the navigation path by removing and adding rows past the part that stayed, so pages
/// under the change keep their state.
class RouteStack : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Les pages viennent de DetailColumn.routes.")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged FINAL)

public:
    /// The page's screen, whole ({ source, arguments, identity }): its parts given one by one, in
    /// the delegate's own order, made a screen with another's arguments.
    enum Role { ScreenRole = Qt::UserRole + 1 };

    explicit RouteStack(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// Takes the new path; `store` resolves each page.
    void setPath(const QList<AppRoute>& path, const LibraryStore* store);
    /// The library changed: pages whose title or collection appeared or went away are redrawn.
    void resolveAgain(const LibraryStore* store);

Q_SIGNALS:
    void countChanged();

private:
    QList<AppRoute> m_routes;
    QList<DetailScreen> m_pages;
};
