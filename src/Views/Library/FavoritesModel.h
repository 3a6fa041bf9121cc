#pragma once

#include "Components/PosterModel.h"
#include "Home/CatalogueModel.h"
#include "Library/LibrarySectionModel.h"

/// "Mes favoris": the favourite titles through the library grid's search, filters and order, and
/// the wished titles not yet in the library as catalogue cards, each opening as the kind it was
/// wished as (a wished series opens the series' page).
class FavoritesModel : public LibrarySectionModel
{
    Q_OBJECT
    QML_ELEMENT
    /// The favourites the library's filters let through.
    Q_PROPERTY(PosterModel* titles READ titles CONSTANT FINAL)
    Q_PROPERTY(CatalogueModel* wishlist READ wishlist CONSTANT FINAL)
    /// "5 titres"; empty when no favourite is shown.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed FINAL)
    /// "4 titres mis de côté".
    Q_PROPERTY(QString wishlistSubtitle READ wishlistSubtitle NOTIFY changed FINAL)
    /// Neither a favourite (before any filter) nor a wished title.
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY changed FINAL)

public:
    explicit FavoritesModel(QObject* parent = nullptr);

    [[nodiscard]] PosterModel* titles() { return &m_titles; }
    [[nodiscard]] CatalogueModel* wishlist() { return &m_wishlist; }
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QString wishlistSubtitle() const;
    [[nodiscard]] bool showsEmptyState() const { return m_showsEmptyState; }

protected:
    void recompute() override;
    void followItem(const LibraryItem& before, const LibraryItem& after) override;
    [[nodiscard]] QList<StoreSignal> followedLists() const override { return { &LibraryStore::wishlistChanged }; }
    [[nodiscard]] bool followsLibraryQuery() const override { return true; }

private:
    PosterModel m_titles;
    CatalogueModel m_wishlist;
    bool m_showsEmptyState = true;
};
