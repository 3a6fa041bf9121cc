#pragma once

#include "Models/LibraryItem.h"

#include <QAbstractListModel>
#include <QList>

/// The library store's items as a list the screens bind to; sections and sorts are proxies over it.
/// The store resets it on a full reload and updates single rows when it patches an item.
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

    explicit LibraryItemModel(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void reset(const QList<LibraryItem>& items);
    void update(qsizetype row, const LibraryItem& item);

private:
    QList<LibraryItem> m_items;
};
