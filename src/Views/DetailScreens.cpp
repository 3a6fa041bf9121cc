#include "DetailScreens.h"

#include "Persistence/LibraryStore.h"

#include <algorithm>

namespace {

using S = SidebarSection;

// Screens are QML files of the module, under the folder of the subsystem that draws them.
DetailScreen screen(const char* file, QVariantMap arguments = {}, QString identity = {})
{
    const QUrl source(QStringLiteral("qrc:/qt-project.org/imports/Vimbo/") + QLatin1String(file));
    if (identity.isEmpty())
        identity = source.fileName();
    return { source, std::move(arguments), std::move(identity) };
}

DetailScreen emptyState(const QString& symbol, const QString& title, const QString& message = {})
{
    return screen("Components/EmptyStateView.qml",
        { { QStringLiteral("symbol"), symbol }, { QStringLiteral("title"), title },
            { QStringLiteral("message"), message } },
        QStringLiteral("EmptyStateView/") + title + message);
}

bool hasCollection(const LibraryStore* store, const QString& collectionID)
{
    if (!store)
        return false;
    const QList<MediaCollection>& all = store->collections();
    return std::any_of(
        all.cbegin(), all.cend(), [&](const MediaCollection& collection) { return collection.id == collectionID; });
}

DetailScreen collectionScreen(const LibraryStore* store, const QString& collectionID, const QString& missingMessage)
{
    if (!hasCollection(store, collectionID))
        return emptyState(QStringLiteral("rectangle.stack"), QStringLiteral("Collection introuvable"), missingMessage);
    return screen("Library/CollectionDetailView.qml", { { QStringLiteral("collectionID"), collectionID } },
        QStringLiteral("CollectionDetailView/") + collectionID);
}

DetailScreen libraryBrowser(MediaKind kind)
{
    return screen("Library/LibraryBrowserView.qml", { { QStringLiteral("kind"), rawValue(kind) } },
        QStringLiteral("LibraryBrowserView/") + rawValue(kind));
}

DetailScreen sectionScreen(SidebarSection section)
{
    switch (section) {
    case S::home:
        return screen("Home/HomeView.qml");
    case S::movies:
        return libraryBrowser(MediaKind::movie);
    case S::series:
        return libraryBrowser(MediaKind::series);
    case S::continueWatching:
        return screen("Library/ContinueWatchingView.qml");
    case S::recentlyAdded:
        return screen("Library/RecentlyAddedView.qml");
    case S::favorites:
        return screen("Library/FavoritesView.qml");
    case S::history:
        return screen("Library/HistoryView.qml");
    case S::statistics:
        return screen("Stats/StatisticsView.qml");
    case S::discover:
        return screen("Search/DiscoverView.qml");
    case S::downloads:
        return screen("Downloads/DownloadsView.qml");
    case S::categories:
        return screen("Library/CategoriesView.qml");
    case S::reviews:
        return screen("Library/ReviewsView.qml");
    case S::friends:
        return screen("Social/FriendsView.qml");
    case S::seance:
        return screen("Social/SeanceView.qml");
    case S::envies:
        return screen("TV/OnRegardeQuoiView.qml", { { QStringLiteral("salon"), false } });
    }
    Q_UNREACHABLE();
}

} // namespace

namespace DetailScreens {

QList<SidebarSection> keptAliveSections()
{
    return { S::home, S::movies, S::series, S::continueWatching, S::recentlyAdded, S::favorites, S::history,
        S::statistics };
}

std::optional<SidebarSection> keptAliveSection(const SidebarSelection& selection)
{
    if (selection.kind() != SidebarSelection::Kind::section || !keptAliveSections().contains(selection.section()))
        return std::nullopt;
    return selection.section();
}

DetailScreen screenFor(const SidebarSelection& selection, const LibraryStore* store)
{
    switch (selection.kind()) {
    case SidebarSelection::Kind::section:
        return sectionScreen(selection.section());
    case SidebarSelection::Kind::collection:
        return collectionScreen(store, selection.collectionID(), {});
    case SidebarSelection::Kind::genre:
        return screen("Library/CategorieView.qml",
            { { QStringLiteral("genreID"), selection.genreID() },
                { QStringLiteral("genreName"), selection.genreName() } },
            QStringLiteral("CategorieView/") + QString::number(selection.genreID()));
    }
    Q_UNREACHABLE();
}

DetailScreen pageFor(const AppRoute& route, const LibraryStore* store)
{
    switch (route.kind()) {
    case AppRoute::Kind::media:
        if (!store || !store->item(route.key()))
            return emptyState(QStringLiteral("questionmark.folder"), QStringLiteral("Introuvable"),
                QStringLiteral("Cette œuvre n'est plus dans la médiathèque."));
        return screen("Detail/MediaDetailView.qml", { { QStringLiteral("mediaID"), route.key() } });
    case AppRoute::Kind::collection:
        return collectionScreen(store, route.key(), QStringLiteral("Elle a peut-être été supprimée."));
    case AppRoute::Kind::person:
        return screen("Detail/PersonView.qml",
            { { QStringLiteral("personID"), route.tmdbID() }, { QStringLiteral("name"), route.name() } });
    case AppRoute::Kind::remote:
        return screen("Search/RemoteDetailView.qml",
            { { QStringLiteral("tmdbID"), route.tmdbID() }, { QStringLiteral("kind"), rawValue(route.mediaKind()) } });
    case AppRoute::Kind::friendProfile:
        return screen("Social/FriendProfileView.qml", { { QStringLiteral("handle"), route.key() } });
    }
    Q_UNREACHABLE();
}

bool showsSearchResults(const QString& searchText)
{
    return std::any_of(searchText.cbegin(), searchText.cend(), [](QChar c) { return c != u' ' && c != u'\t'; });
}

DetailScreen searchResults()
{
    return screen("Search/SearchResultsView.qml");
}

} // namespace DetailScreens
