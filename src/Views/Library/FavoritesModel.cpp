/*
 * Shows the favourites as the library's query filters and orders them, with the wishlist beside
 * them. recompute() rebuilds both lists; followItem() handles a change to one title with the least
 * work that keeps the rows right: nothing, a replaced row, a placed row, or the query run again.
 * Without an AppState the favourites appear unfiltered, in the store's order.
 */
#include "Library/FavoritesModel.h"

#include "Library/LibraryBrowserModel.h"
#include "Library/SectionTexts.h"
#include "Services/Library/LibraryQuery.h"
#include "Store/LibraryStore.h"

FavoritesModel::FavoritesModel(QObject* parent)
    : LibrarySectionModel(parent)
{
}

QString FavoritesModel::subtitle() const
{
    return SectionTexts::favoritesSubtitle(m_titles.count()).value_or(QString());
}

QString FavoritesModel::wishlistSubtitle() const
{
    return SectionTexts::wishlistSubtitle(m_wishlist.count());
}

void FavoritesModel::recompute()
{
    if (!store()) {
        m_titles.setItems({});
        m_wishlist.setEntries({});
        m_showsEmptyState = true;
        return;
    }
    const QList<LibraryItem>& favorites = store()->favorites();
    m_titles.setItems(
        appState() ? LibraryQuery::apply(favorites, LibraryBrowserModel::queryState(*appState())) : favorites);
    m_wishlist.setEntries(CatalogueEntries::fromWishlist(store()->wishlist()));
    m_showsEmptyState = favorites.isEmpty() && store()->wishlist().isEmpty();
}

void FavoritesModel::followItem(const LibraryItem& before, const LibraryItem& after)
{
    // A title that was not a favourite and has not become one has no row here.
    if (!before.userData.favorite && !after.userData.favorite)
        return;
    // With the same favourite mark and the same place under the query, neither the count nor the
    // empty state can change, so replacing the row is enough and changed() is not emitted.
    const bool keepsPlace = before.userData.favorite == after.userData.favorite
        && (!appState() || LibraryQuery::placesAlike(before, after, LibraryBrowserModel::queryState(*appState())));
    if (keepsPlace) {
        m_titles.replaceItem(after);
        return;
    }
    // Only this title's row comes, goes or moves.
    const QList<LibraryItem>& favorites = store()->favorites();
    const std::optional<LibraryQueryState> state
        = appState() ? std::optional(LibraryBrowserModel::queryState(*appState())) : std::nullopt;
    // Without a search the row is found among those already shown, sparing a query over every
    // favourite; a title no longer a favourite is passed no row. With a search the full query
    // decides.
    if (state && !LibraryQuery::hasSearch(*state)) {
        const bool favourite = after.userData.favorite;
        m_titles.placeItem(
            after, favourite ? LibraryBrowserModel::rowAmong(m_titles, after, *state, *store()) : std::nullopt);
    } else {
        m_titles.followItem(state ? LibraryQuery::apply(favorites, *state) : favorites, after);
    }
    m_showsEmptyState = favorites.isEmpty() && store()->wishlist().isEmpty();
    Q_EMIT changed();
}
