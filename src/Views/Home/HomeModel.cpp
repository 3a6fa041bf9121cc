/*
 * Drives the home page of a filled library through a fixed set of rows, found by key and refilled
 * in place. The constructor makes the rows before any service exists; configure then connects the
 * store, settings and state and fills what the library can give. Store signals refresh the rows
 * afterwards, while appear starts the spotlight and the fetched rows and disappear ends their
 * loading state. The genre and unidentified rows show a cached choice, remade only when the
 * library's fingerprint changes, with each title read afresh from the store.
 */
#include "HomeModel.h"

#include "App/AppContainer.h"
#include "App/AppState.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Store/LibraryStore.h"

#include <QRandomGenerator>

namespace {

using HomeModelS = SidebarSection;

// Rows in display order: key, shows posters, the section its "Tout voir" opens (none: -1).
struct RowPlan
{
    // Lookups elsewhere use this text, so renaming a key here means changing each row() call that
    // names it.
    const char* key;
    bool posters;
    int section;
};

// Each key asked for by name in this model must be in this table, as the callers use the row
// without a null test. The genre rows must likewise cover every index below
// HomeRules::GenreRowCount.
const RowPlan Rows[] = {
    { "wishlist", false, -1 },
    { "continueWatching", true, int(HomeModelS::continueWatching) },
    { "recentlyAdded", true, int(HomeModelS::recentlyAdded) },
    { "news", false, int(HomeModelS::discover) },
    { "suggestions", false, -1 },
    { "movies", true, int(HomeModelS::movies) },
    { "series", true, int(HomeModelS::series) },
    { "favorites", true, int(HomeModelS::favorites) },
    { "forYou", false, -1 },
    { "genre0", true, -1 },
    { "genre1", true, -1 },
    { "genre2", true, -1 },
    { "genre3", true, -1 },
    { "unidentified", true, -1 },
};

// Index 2 gives "genre2", the form used in the table above.
QString genreKey(qsizetype index)
{
    return QStringLiteral("genre") + QString::number(index);
}

} // namespace

HomeModel::HomeModel(QObject* parent)
    : QObject(parent)
    // Below 2^64 - 1: the top value is never drawn.
    , m_genreSeed(QRandomGenerator::global()->bounded(std::numeric_limits<quint64>::max()))
{
    makeRows();
}

HomeModel::~HomeModel() = default;

void HomeModel::makeRows()
{
    for (const RowPlan& plan : Rows) {
        // The model is the parent, so Qt deletes the rows with it.
        auto* row = new HomeRow(QString::fromLatin1(plan.key), plan.posters, this);
        m_rows.append(row);
        // The row has to be in m_rows already, because seeSection finds it by key.
        if (plan.section >= 0)
            seeSection(row->key(), plan.section);
    }
    row(QStringLiteral("news"))
        ->setTexts(QStringLiteral("Nouveautés"), QStringLiteral("Les dernières publications, prêtes à télécharger"));
    row(QStringLiteral("recentlyAdded"))
        ->setTexts(
            QStringLiteral("Récemment ajoutés"), QStringLiteral("Les derniers fichiers repérés dans votre dossier"));
    row(QStringLiteral("favorites"))->setTexts(QStringLiteral("Mes favoris"), {});
    row(QStringLiteral("unidentified"))
        ->setTexts(QStringLiteral("À identifier"),
            QStringLiteral("Vimbo n'a pas trouvé de correspondance — ouvrez la fiche pour corriger"));
    updateSuggestionTexts();
}

void HomeModel::seeSection(const QString& key, int section)
{
    // The app state is read at the click, not now: the rows are made before configure has supplied
    // one, and it may be replaced later.
    row(key)->setSeeAll([this, section] {
        if (m_services.appState)
            m_services.appState->selectSection(HomeModelS(section));
    });
}

void HomeModel::setContainer(AppContainer* container)
{
    // Setting the same container again keeps the rows and connections as they are.
    if (container == m_container)
        return;
    m_container = container;
    if (container) {
        configure({ container->store(), container->appState(), container->settings(),
            HomeCatalogue::of(*container->store(), &container->availability()), &container->clock() });
    }
    Q_EMIT servicesChanged();
}

void HomeModel::configure(Services services)
{
    // Connections to the former services are dropped before m_services is replaced, so a former
    // store can no longer trigger an update that would read the new one.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_services = std::move(services);
    // appear uses the clock without a null test, so there must be one from here on.
    if (!m_services.clock)
        m_services.clock = &Clock::system();
    connectServices();
    // These three values are the baseline that itemsChanged and updateFirstRun compare with, so
    // they are taken before any later signal arrives.
    m_itemCount = m_services.store ? m_services.store->items().size() : 0;
    m_wasFirstRun = isFirstRun();
    m_wasLoadingLibrary = isLoadingLibrary();
    updateLibraryRows();
    updateWishlistRow();
    Q_EMIT firstRunChanged();
    Q_EMIT cardWidthChanged();
}

void HomeModel::connectServices()
{
    // The slots for the store's signals are connected only when there is a store, which is why
    // itemsChanged, followItem and phaseChanged use it without testing.
    if (LibraryStore* store = m_services.store) {
        m_connections << connect(store, &LibraryStore::itemsChanged, this, &HomeModel::itemsChanged);
        m_connections << connect(store, &LibraryStore::itemChanged, this, &HomeModel::followItem);
        m_connections << connect(store, &LibraryStore::phaseChanged, this, &HomeModel::phaseChanged);
        m_connections << connect(store, &LibraryStore::wishlistChanged, this, &HomeModel::updateWishlistRow);
        m_connections << connect(store, &LibraryStore::hasLoadedChanged, this, &HomeModel::updateFirstRun);
    }
    if (AppSettings* settings = m_services.settings)
        m_connections << connect(settings, &AppSettings::posterDensityChanged, this, &HomeModel::cardWidthChanged);
    if (AppState* state = m_services.appState)
        m_connections << connect(state, &AppState::forceTVModeChanged, this, &HomeModel::cardWidthChanged);
}

bool HomeModel::isFirstRun() const
{
    // An empty list means a first run only once the library has loaded; before that it may just
    // not have been read yet. Without a store the answer is true.
    return !m_services.store || (m_services.store->items().isEmpty() && !isLoadingLibrary());
}

bool HomeModel::isLoadingLibrary() const
{
    return m_services.store && !m_services.store->hasLoaded();
}

QList<QObject*> HomeModel::rowObjects() const
{
    return { m_rows.cbegin(), m_rows.cend() };
}

HomeRow* HomeModel::row(const QString& key) const
{
    for (HomeRow* row : m_rows) {
        if (row->key() == key)
            return row;
    }
    // Null means an unknown key; most callers rely on this not happening for the keys in the
    // table.
    return nullptr;
}

double HomeModel::cardWidth() const
{
    return HomeRules::cardWidth(m_services.settings, m_services.appState);
}

double HomeModel::heroScale() const
{
    return m_services.appState && m_services.appState->forceTVMode() ? 1.45 : 1.0;
}

void HomeModel::itemsChanged()
{
    // The rows are refilled before the first-run signal, so a page that switches on that signal
    // finds them ready.
    updateLibraryRows();
    updateFirstRun();
    const qsizetype count = m_services.store->items().size();
    // With 40 titles before and after, the cached choices and the spotlight pool stay; at 41 both
    // are looked at again.
    if (count == m_itemCount)
        return;
    m_itemCount = count;
    refreshCachedRows();
    buildSpotlightPool();
}

void HomeModel::updateFirstRun()
{
    // Both flags are compared because they can change together: when an empty library finishes
    // loading, loading turns false and first run turns true, and one signal covers both.
    if (isFirstRun() == m_wasFirstRun && isLoadingLibrary() == m_wasLoadingLibrary)
        return;
    m_wasFirstRun = isFirstRun();
    m_wasLoadingLibrary = isLoadingLibrary();
    Q_EMIT firstRunChanged();
}

void HomeModel::phaseChanged()
{
    // The cached choices are checked again only once the store is idle, not at each phase on the
    // way.
    if (m_services.store->phase().kind() == LibraryPhase::Kind::idle)
        refreshCachedRows();
}

void HomeModel::updateLibraryRows()
{
    const LibraryStore* store = m_services.store;
    if (!store)
        return;
    using namespace HomeRules;
    updateMarkedRows();
    // Picked from the whole list: the store's cuts would be copies of every title, made at the
    // launch's publication only for these few.
    row(QStringLiteral("recentlyAdded"))->posters()->setItems(newestAddedFirst(store->items(), RowLimit));
    HomeRow* movies = row(QStringLiteral("movies"));
    // The subtitle counts every film in the library, while the row itself shows at most RowLimit
    // of them.
    movies->setTexts(QStringLiteral("Films"), filmCount(titlesOfKind(store->items(), MediaKind::movie)));
    movies->posters()->setItems(newestAddedFirst(store->items(), RowLimit, MediaKind::movie));
    HomeRow* series = row(QStringLiteral("series"));
    series->setTexts(QStringLiteral("Séries"), seriesCount(titlesOfKind(store->items(), MediaKind::series)));
    series->posters()->setItems(newestAddedFirst(store->items(), RowLimit, MediaKind::series));
    updateCachedRows();
}

// The rows whose titles depend on the marks and progress.
void HomeModel::updateMarkedRows()
{
    // No null test here: updateLibraryRows has already made it, and followItem runs on a signal of
    // the store.
    const LibraryStore* store = m_services.store;
    using namespace HomeRules;
    HomeRow* continuing = row(QStringLiteral("continueWatching"));
    // The subtitle gets the full count, taken before the cut to RowLimit.
    continuing->setTexts(
        QStringLiteral("Continuer à regarder"), continueSubtitle(store->continueWatching().size()).value_or(QString()));
    continuing->posters()->setItems(store->continueWatching().mid(0, RowLimit));
    row(QStringLiteral("favorites"))->posters()->setItems(store->favorites().mid(0, RowLimit));
    // The taste row's subtitle follows the marks; its titles stay as fetched.
    row(QStringLiteral("forYou"))
        ->setTexts(QStringLiteral("Pour vous"), HomeRules::tasteLabel(store->taste()).value_or(QString()));
}

// The rows in order of addition, and the cached choices, keep their titles while the title keeps
// its kind and date of addition: only its card changes.
void HomeModel::followItem(const LibraryItem& before, const LibraryItem& after)
{
    // A new kind or date of addition can move a title to another row or place, so replacing its
    // card would not be enough.
    if (before.media.kind != after.media.kind || before.media.addedAt != after.media.addedAt) {
        updateLibraryRows();
        return;
    }
    updateMarkedRows();
    for (HomeRow* each : std::as_const(m_rows)) {
        // updateMarkedRows has just rebuilt these two rows, and a changed mark may have added or
        // removed the title there. In the others its place is unchanged.
        if (each->key() != QStringLiteral("continueWatching") && each->key() != QStringLiteral("favorites"))
            each->posters()->replaceItem(after);
    }
}

void HomeModel::updateWishlistRow()
{
    if (!m_services.store)
        return;
    const QList<WishlistEntry>& wishlist = m_services.store->wishlist();
    HomeRow* wished = row(QStringLiteral("wishlist"));
    wished->setTexts(QStringLiteral("À regarder plus tard"), HomeRules::wishlistSubtitle(wishlist.size()));
    wished->entries()->setEntries(HomeRules::wishlistEntries(wishlist));
}

void HomeModel::refreshCachedRows()
{
    const QList<LibraryItem>& items = m_services.store->items();
    const size_t fingerprint = HomeRules::fingerprint(items);
    // The same fingerprint keeps the choice, so the genre rows do not change under the user at
    // each appearance.
    if (fingerprint == m_fingerprint)
        return;
    m_fingerprint = fingerprint;
    // The seed drawn in the constructor is passed again, so new rows come from a new library and
    // not from a new draw.
    m_genreRows = HomeRules::genreRows(items, m_genreSeed);
    m_unidentified = HomeRules::unidentified(items);
    updateCachedRows();
}

// The cached rows show the titles as the store has them now (marks, progress), in the cached choice.
void HomeModel::updateCachedRows()
{
    const auto current = [this](const QList<LibraryItem>& cached) {
        QList<LibraryItem> items;
        // The cache decides which titles and in what order; the store supplies their present
        // state. A title the store no longer has keeps its cached copy until the choice is remade.
        for (const LibraryItem& item : cached)
            items.append(m_services.store->item(item.id()).value_or(item));
        return items;
    };
    for (qsizetype index = 0; index < HomeRules::GenreRowCount; ++index) {
        HomeRow* genreRow = row(genreKey(index));
        // Row objects outlive the genres they showed: with two genres chosen, rows 2 and 3 are
        // emptied and lose their button, or they would keep the titles of an earlier choice.
        if (index >= m_genreRows.size()) {
            genreRow->posters()->setItems({});
            genreRow->setSeeAll({});
            continue;
        }
        const QString genre = m_genreRows[index].genre;
        genreRow->setTexts(genre, {});
        genreRow->posters()->setItems(current(m_genreRows[index].items));
        // The genre is captured by value because m_genreRows may be replaced before the click.
        genreRow->setSeeAll([this, genre] {
            if (!m_services.appState)
                return;
            // The genre is set before the section is selected, so the films section opens with it
            // already chosen.
            m_services.appState->setSelectedGenre(genre);
            m_services.appState->selectSection(HomeModelS::movies);
        });
    }
    // The full list stays in m_unidentified; the cut is made only for display.
    row(QStringLiteral("unidentified"))->posters()->setItems(current(m_unidentified.mid(0, HomeRules::RowLimit)));
}

void HomeModel::updateSuggestionTexts()
{
    row(QStringLiteral("suggestions"))
        ->setTexts(
            HomeRules::suggestionTitle(m_suggestionSource), QStringLiteral("Suggestions d'après ce que vous regardez"));
}

void HomeModel::appear()
{
    if (!m_services.store)
        return;
    // The pool is built before the rotation below is started.
    buildSpotlightPool();
    refreshCachedRows();
    // A turn already set is left alone, so coming back to the page neither postpones it nor starts
    // a second rotation from here.
    if (!m_nextTurn) {
        m_nextTurn = m_services.clock->monotonic() + RotationPeriod;
        if (m_shown)
            (void)rotate(m_rotationRun);
    }
    (void)loadTrackerNews();
    (void)loadSuggestions();
    (void)loadForYou();
}

void HomeModel::disappear()
{
    // Pairs each fetch with the key of the row it fills; a further fetched row needs its entry
    // here to have its loading state cleared.
    for (auto [fetch, key] : { std::pair { &m_news, "news" }, std::pair { &m_suggestions, "suggestions" },
             std::pair { &m_forYou, "forYou" } }) {
        // Moves the fetch on to a new run number and clears the loading state at once. The entries
        // already in the row stay visible.
        ++fetch->run;
        row(QString::fromLatin1(key))->setLoading(false);
    }
}

void HomeModel::publishFetch(const QString& key, const Fetch& fetch)
{
    HomeRow* fetched = row(key);
    // Entries go in before loading ends, so the row is never shown as finished while it still
    // holds the former titles.
    fetched->entries()->setEntries(fetch.entries);
    fetched->setLoading(false);
}
