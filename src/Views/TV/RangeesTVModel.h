#pragma once

#include "TuilesTVModel.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <map>

struct TVRail;

/// The rails the TV screen shows, one row per rail with its title and its tiles. A rail keeps its
/// tile model while its id stays, so a rebuild that changes a rail's titles updates that row's
/// tiles in place; rows are reset only when the list of ids changes.
class RangeesTVModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Roles { TitreRole = Qt::UserRole + 1, TuilesRole };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void setRangees(const QList<TVRail>& rails);
    /// Redraws this title's tiles in every row that has one; no row or tile moves.
    void remplacerUnTitre(const LibraryItem& item);
    [[nodiscard]] int count() const { return int(m_rows.size()); }
    /// The tiles of row `row`; none outside the rows.
    [[nodiscard]] TuilesTVModel* tuiles(int row) const;

Q_SIGNALS:
    void countChanged();

private:
    struct Row
    {
        QString id;
        QString titre;
        TuilesTVModel* tuiles = nullptr; ///< owned by this model
    };

    [[nodiscard]] TuilesTVModel* tilesFor(const QString& id, std::map<QString, TuilesTVModel*>& spare);

    QList<Row> m_rows;
};
