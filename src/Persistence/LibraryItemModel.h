#pragma once

#include "Models/LibraryItem.h"

#include <QAbstractListModel>
#include <QList>

/// The library store's items as a list the screens bind to; sections and sorts are proxies over it.
/// It reads the store's own list (a copy would be detached, whole, by every change of one title):
/// the store resets it on a full reload and announces single rows when it patches an item.
class LibraryItemModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles {
        MediaIDRole = Qt::UserRole + 1,
        KindRole,
        TitleRole,
        SortTitleRole,
        YearRole,
        PosterURLRole,
        GenresRole,
        AddedAtRole,
        LastPlayedAtRole,
        FavoriteRole,
        DislikedRole,
        RatingRole,
        DisplayProgressRole,
        PartiallyWatchedRole,
        FileCountRole,
        MetadataStateRole,
    };
    Q_ENUM(Roles)

    /// `items` outlives the model.
    explicit LibraryItemModel(const QList<LibraryItem>& items, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// Around a replacement of the whole list.
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    /// The row changed in place.
    void updated(qsizetype row);

private:
    const QList<LibraryItem>& m_items;
};
