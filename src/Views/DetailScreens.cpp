/*
 * Maps each sidebar selection and each pushed route to a screen: a QML address, its arguments and
 * an identity. screenFor and pageFor choose the screen, with an empty state in place of a
 * collection or title the library lacks; drawn then swaps in a placeholder if the QML file is not
 * in the resources, and toVariant packs the result for QML. Nothing is remembered between calls
 * apart from a constant table of names, so a caller must ask again after the library changes.
 */
#include "DetailScreens.h"

#include "Store/LibraryStore.h"

#include <QFile>
#include <QHash>
#include <algorithm>

namespace {

using S = SidebarSection;

// Screens are QML files of the module, under the folder of the subsystem that draws them.
DetailScreen screen(const char* file, QVariantMap arguments = {}, QString identity = {})
{
    const QUrl source(QStringLiteral("qrc:/qt-project.org/imports/Vimbo/") + QLatin1String(file));
    // Without an identity of its own a screen goes by its bare file name: "Home/HomeView.qml"
    // gives "HomeView.qml".
    if (identity.isEmpty())
        identity = source.fileName();
    return { source, std::move(arguments), std::move(identity) };
}

// Title and message are part of the identity, so two empty states with different wording count as
// different screens although one file draws both.
DetailScreen emptyState(const QString& symbol, const QString& title, const QString& message = {})
{
    return screen("Components/EmptyStateView.qml",
        { { QStringLiteral("symbol"), symbol }, { QStringLiteral("title"), title },
            { QStringLiteral("message"), message } },
        QStringLiteral("EmptyStateView/") + title + message);
}

// Without a store no collection can be found, so callers show the empty state rather than fail.
bool hasCollection(const LibraryStore* store, const QString& collectionID)
{
    if (!store)
        return false;
    const QList<MediaCollection>& all = store->collections();
    return std::any_of(
        all.cbegin(), all.cend(), [&](const MediaCollection& collection) { return collection.id == collectionID; });
}

// The identity changes along with the outcome: when the collection goes away,
// "CollectionDetailView/" and its id give way to an "EmptyStateView/" identity, and the old
// screen's state is not carried over. While the collection exists, edits to it leave the screen
// equal, since only the id is passed.
DetailScreen collectionScreen(const LibraryStore* store, const QString& collectionID, const QString& missingMessage)
{
    if (!hasCollection(store, collectionID))
        return emptyState(QStringLiteral("rectangle.stack"), QStringLiteral("Collection introuvable"), missingMessage);
    return screen("Library/CollectionDetailView.qml", { { QStringLiteral("collectionID"), collectionID } },
        QStringLiteral("CollectionDetailView/") + collectionID);
}

// Films and series share one QML file, so the kind has to be in the identity; without it both
// browsers would go by "LibraryBrowserView.qml".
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
        return screen("Downloads/DiscoverView.qml");
    case S::downloads:
        return screen("Downloads/DownloadsView.qml");
    case S::categories:
        return screen("Library/CategoriesView.qml");
    case S::reviews:
        return screen("Library/ReviewsView.qml");
    case S::friends:
        return screen("Friends/FriendsView.qml");
    case S::seance:
        return screen("Together/SeanceView.qml");
    case S::envies:
        return screen("TV/OnRegardeQuoiView.qml", { { QStringLiteral("salon"), false } });
    }
    // No default above, so compilers can point out a section without a case. A value outside the
    // enum would be undefined behaviour here.
    Q_UNREACHABLE();
}

// What a placeholder calls each screen that other parts of the program draw.
QString frenchName(const QString& fileName)
{
    // Keys are bare file names without their folder, because drawn looks them up by the file name
    // of the source. A new screen needs an entry to get a French title on its placeholder.
    static const QHash<QString, QString> names {
        { QStringLiteral("HomeView.qml"), QStringLiteral("Accueil") },
        { QStringLiteral("LibraryBrowserView.qml"), QStringLiteral("Médiathèque") },
        { QStringLiteral("ContinueWatchingView.qml"), QStringLiteral("Continuer à regarder") },
        { QStringLiteral("RecentlyAddedView.qml"), QStringLiteral("Récemment ajoutés") },
        { QStringLiteral("FavoritesView.qml"), QStringLiteral("Mes favoris") },
        { QStringLiteral("HistoryView.qml"), QStringLiteral("Historique") },
        { QStringLiteral("StatisticsView.qml"), QStringLiteral("Statistiques") },
        { QStringLiteral("DiscoverView.qml"), QStringLiteral("Découvrir") },
        { QStringLiteral("DownloadsView.qml"), QStringLiteral("Téléchargements") },
        { QStringLiteral("CategoriesView.qml"), QStringLiteral("Catégories") },
        { QStringLiteral("CategorieView.qml"), QStringLiteral("Catégorie") },
        { QStringLiteral("ReviewsView.qml"), QStringLiteral("Mes critiques") },
        { QStringLiteral("FriendsView.qml"), QStringLiteral("Amis") },
        { QStringLiteral("SeanceView.qml"), QStringLiteral("Regarder à deux") },
        { QStringLiteral("OnRegardeQuoiView.qml"), QStringLiteral("On regarde quoi ?") },
        { QStringLiteral("CollectionDetailView.qml"), QStringLiteral("Collection") },
        { QStringLiteral("MediaDetailView.qml"), QStringLiteral("Fiche") },
        { QStringLiteral("PersonView.qml"), QStringLiteral("Filmographie") },
        { QStringLiteral("RemoteDetailView.qml"), QStringLiteral("Fiche TMDB") },
        { QStringLiteral("FriendProfileView.qml"), QStringLiteral("Profil") },
        { QStringLiteral("SearchResultsView.qml"), QStringLiteral("Recherche") },
        { QStringLiteral("TVModeView.qml"), QStringLiteral("Mode télévision") },
        { QStringLiteral("OnboardingView.qml"), QStringLiteral("Bienvenue dans Vimbo") },
        { QStringLiteral("SettingsView.qml"), QStringLiteral("Réglages") },
        { QStringLiteral("WelcomeStep.qml"), QStringLiteral("Découvrir Vimbo") },
        { QStringLiteral("ProfilePanel.qml"), QStringLiteral("Mon profil") },
        { QStringLiteral("ReleasePickerSheet.qml"), QStringLiteral("Choisir une version") },
    };
    // A file missing from the table is shown under its own file name.
    return names.value(fileName, fileName);
}

} // namespace

namespace DetailScreens {

QList<SidebarSection> keptAliveSections()
{
    // The order is the one DetailColumn lists its kept-alive screens in. Adding a section here is
    // enough for it to be kept alive, as keptAliveSection tests against this same list.
    return { S::home, S::movies, S::series, S::continueWatching, S::recentlyAdded, S::favorites, S::history,
        S::statistics };
}

std::optional<SidebarSection> keptAliveSection(const SidebarSelection& selection)
{
    // The kind is tested first, so section() is read only from a selection that holds one.
    if (selection.kind() != SidebarSelection::Kind::section || !keptAliveSections().contains(selection.section()))
        return std::nullopt;
    return selection.section();
}

// Only a collection needs the store; for a section or a genre it may be null.
DetailScreen screenFor(const SidebarSelection& selection, const LibraryStore* store)
{
    switch (selection.kind()) {
    case SidebarSelection::Kind::section:
        return sectionScreen(selection.section());
    case SidebarSelection::Kind::collection:
        return collectionScreen(store, selection.collectionID(), {});
    case SidebarSelection::Kind::genre:
        // The genre's id alone makes the identity. A changed name alters the arguments, and so the
        // equality of the screen, but not its identity.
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
        // A missing store is treated like a missing title, which also keeps the lookup from
        // running on null.
        if (!store || !store->item(route.key()))
            return emptyState(QStringLiteral("questionmark.folder"), QStringLiteral("Introuvable"),
                QStringLiteral("Cette œuvre n'est plus dans la médiathèque."));
        return screen("Detail/MediaDetailView.qml", { { QStringLiteral("mediaID"), route.key() } });
    case AppRoute::Kind::collection:
        // Same lookup as for a collection chosen in the sidebar, but a pushed page adds a line on
        // why it may be gone.
        return collectionScreen(store, route.key(), QStringLiteral("Elle a peut‑être été supprimée."));
    case AppRoute::Kind::person:
        return screen("Detail/PersonView.qml",
            { { QStringLiteral("personID"), route.tmdbID() }, { QStringLiteral("name"), route.name() } });
    case AppRoute::Kind::remote:
        // TMDB ids of films and series overlap, so the identity needs both parts: a film with id
        // 603 gives "RemoteDetailView/movie/603".
        return screen("Downloads/RemoteDetailView.qml",
            { { QStringLiteral("tmdbID"), route.tmdbID() }, { QStringLiteral("kind"), rawValue(route.mediaKind()) } },
            QStringLiteral("RemoteDetailView/%1/%2").arg(rawValue(route.mediaKind())).arg(route.tmdbID()));
    case AppRoute::Kind::friendProfile:
        return screen("Friends/FriendProfileView.qml", { { QStringLiteral("handle"), route.key() } });
    }
    Q_UNREACHABLE();
}

bool showsSearchResults(const QString& searchText)
{
    // False for an empty text, as there is no character to test. " a" counts as a search, and so
    // does any other character, a line break included.
    return std::any_of(searchText.cbegin(), searchText.cend(), [](QChar c) { return c != u' ' && c != u'\t'; });
}

DetailScreen searchResults()
{
    return screen("Search/SearchResultsView.qml");
}

DetailScreen drawn(const DetailScreen& screen)
{
    // A qrc address becomes a path QFile can open by putting a colon before its path: "qrc:/x" is
    // looked up as ":/x". A screen without a source, as DetailColumn holds while a kept-alive
    // section shows, passes through untouched.
    if (screen.source.isEmpty() || QFile::exists(QLatin1Char(':') + screen.source.path()))
        return screen;
    // The placeholder takes only what it draws; the screen's own arguments wait for the screen.
    QVariantMap arguments { { QStringLiteral("title"), frenchName(screen.source.fileName()) } };
    // The French name is already set as the title, and insert overwrites it when the screen brings
    // its own. An empty state thus keeps "Collection introuvable" as its heading even on the
    // placeholder.
    for (const char* shown : { "symbol", "title", "message" }) {
        const QString key = QString::fromLatin1(shown);
        if (screen.arguments.contains(key))
            arguments.insert(key, screen.arguments.value(key));
    }
    // Keeping the identity means two screens that both fall back to the placeholder can still be
    // told apart.
    return { QUrl(QStringLiteral("qrc:/qt-project.org/imports/Vimbo/PlaceholderScreen.qml")), arguments,
        screen.identity };
}

// The keys are read by name in QML and must stay as they are; DetailColumn adds a "section" key to
// the same map.
QVariantMap toVariant(const DetailScreen& screen)
{
    return { { QStringLiteral("source"), screen.source }, { QStringLiteral("arguments"), screen.arguments },
        { QStringLiteral("identity"), screen.identity } };
}

} // namespace DetailScreens
