#pragma once

#include "Models/LibraryItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

Q_MOC_INCLUDE("Store/LibraryStore.h")

class LibraryStore;

/// Titles as poster cards, rows and continue cards show them, one row per title, everything a
/// card draws ready in its roles. Fed with `setItems()`, or following one of the store's lists
/// (`store` and `list`, cut to `limit`). A new list updates the rows in place: unchanged titles
/// keep their delegates and the view its scroll position.
class PosterModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY sourceChanged FINAL)
    Q_PROPERTY(Source list READ list WRITE setList NOTIFY sourceChanged FINAL)
    /// The most titles shown; 0 for all.
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY sourceChanged FINAL)
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    /// The store's lists a model can follow.
    enum class Source { None, All, Movies, Series, Favorites, ContinueWatching, RecentlyAdded };
    Q_ENUM(Source)

    enum Roles {
        MediaIDRole = Qt::UserRole + 1,
        TitleRole,
        PosterURLRole,
        BackdropURLRole,
        SymbolRole, ///< the artwork fallback's symbol
        CaptionRole,
        FavoriteRole,
        WatchedRole, ///< every file watched
        UnidentifiedRole,
        ProgressRole, ///< the display progress, 0 to 1
        PlayTitleRole, ///< "Reprendre" or "Lire"
        EpisodeLabelRole, ///< the continue card's episode line; empty for none
        ContinueFractionRole,
        RemainingRole,
    };
    Q_ENUM(Roles)

    explicit PosterModel(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<LibraryItem>& items() const { return m_items; }
    /// Shows `items` in this order, changing only the rows that differ.
    void setItems(QList<LibraryItem> items);
    /// Shows the new version of a title in its row, when it has one; no row moves.
    void replaceItem(const LibraryItem& item);
    /// Shows `items`, which differs from the rows shown by `item` alone (changed, moved, come or
    /// gone): that one row changes, moves, enters or leaves, the others are not compared.
    void followItem(const QList<LibraryItem>& items, const LibraryItem& item);
    /// Shows the new version of a title at `row` of the list it now makes with the other rows, which
    /// keep their order (none: it leaves): its row changes, moves, enters or leaves.
    void placeItem(const LibraryItem& item, std::optional<qsizetype> row);

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    [[nodiscard]] Source list() const { return m_list; }
    void setList(Source list);
    [[nodiscard]] int limit() const { return m_limit; }
    void setLimit(int limit);
    [[nodiscard]] int count() const { return int(m_items.size()); }

    /// The row of the title, or -1.
    Q_INVOKABLE int indexOf(const QString& mediaID) const;
    /// The media id of a row; empty outside the rows.
    Q_INVOKABLE QString idAt(int row) const;

Q_SIGNALS:
    void sourceChanged();
    void countChanged();

private:
    void follow();
    void reload();
    void signalChangedRows(const QList<LibraryItem>& before, qsizetype first, qsizetype last);

    QList<LibraryItem> m_items;
    QPointer<LibraryStore> m_store;
    QList<QMetaObject::Connection> m_storeConnections;
    Source m_list = Source::None;
    int m_limit = 0;
};
