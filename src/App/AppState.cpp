/*
 * Keeps the window's state in plain members whose setters mostly go through assign, which stores a
 * value and emits its signal only when it differs. Choosing another sidebar entry also empties the
 * pushed pages and the search, and the navigation helpers build on that rule. Signals go out after
 * the member is written, so a directly connected slot runs inside the setter and reads the new
 * value. The recent searches are read from the preferences at construction and written back on
 * each accepted search; the other members stay in memory.
 */
#include "App/AppState.h"

#include "Models/GraphemeText.h"
#include "Platform/UserDefaults.h"

#include <QJsonArray>

AppState::AppState(UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_recentSearches(defaults.stringListValue(RecentSearchesKey).value_or(QStringList()))
{
    // Each filter's own signal is relayed as filtersChanged, which refreshes hasActiveFilters.
    // resetFilters can therefore emit it up to three times, once for each filter that really
    // changes.
    for (const Signal filter :
        { &AppState::selectedGenreChanged, &AppState::selectedDecadeChanged, &AppState::watchedFilterChanged })
        connect(this, filter, this, &AppState::filtersChanged);
}

// An equal value is dropped without a signal, which keeps two-way bindings from calling each other
// endlessly. The signal is passed as a member pointer so that one body serves every field type.
template <typename T> void AppState::assign(T& field, const T& value, Signal changed)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*changed)();
}

void AppState::setSelection(const SidebarSelection& selection)
{
    if (m_selection == selection)
        return;
    m_selection = selection;
    // A slot on this signal still sees the old path and search text. They are emptied just after,
    // each with its own signal if it held something.
    Q_EMIT selectionChanged();
    setPath({});
    setSearchText({});
}

void AppState::setPath(const QList<AppRoute>& path)
{
    assign(m_path, path, &AppState::pathChanged);
}

void AppState::push(const AppRoute& route)
{
    // There is no equality test here: the same route pushed twice makes two pages, which take two
    // steps back to close.
    m_path.append(route);
    Q_EMIT pathChanged();
}

void AppState::popRoute()
{
    if (m_path.isEmpty())
        return;
    m_path.removeLast();
    Q_EMIT pathChanged();
}

// Undoes one thing per call. With a search text and two pages open, the first call empties the
// search, the next two close a page each, and the fourth answers false.
bool AppState::stepBack()
{
    if (!m_searchText.isEmpty()) {
        setSearchText({});
        return true;
    }
    if (m_path.isEmpty())
        return false;
    popRoute();
    return true;
}

void AppState::setSearchText(const QString& text)
{
    assign(m_searchText, text, &AppState::searchTextChanged);
}
void AppState::setSearchFocused(bool focused)
{
    assign(m_isSearchFocused, focused, &AppState::isSearchFocusedChanged);
}
void AppState::setShowsProfile(bool shows)
{
    assign(m_showsProfile, shows, &AppState::showsProfileChanged);
}
void AppState::setShowsWelcome(bool shows)
{
    assign(m_showsWelcome, shows, &AppState::showsWelcomeChanged);
}
void AppState::setFullScreen(bool fullScreen)
{
    assign(m_isFullScreen, fullScreen, &AppState::isFullScreenChanged);
}
void AppState::setForceTVMode(bool force)
{
    assign(m_forceTVMode, force, &AppState::forceTVModeChanged);
}

void AppState::setPendingDownload(const std::optional<PendingDownload>& request)
{
    assign(m_pendingDownload, request, &AppState::pendingDownloadChanged);
}

std::optional<QString> AppState::scrollAnchor(const QString& screen) const
{
    const auto found = m_scrollAnchors.constFind(screen);
    return found == m_scrollAnchors.cend() ? std::nullopt : std::optional(*found);
}

void AppState::setScrollAnchor(const QString& screen, const QString& itemID)
{
    // An empty item id means no anchor and removes the screen's entry, so an empty id is never
    // stored. Removing an absent entry compares two empty optionals and emits nothing.
    const std::optional<QString> anchor = itemID.isEmpty() ? std::nullopt : std::optional(itemID);
    if (scrollAnchor(screen) == anchor)
        return;
    if (anchor)
        m_scrollAnchors.insert(screen, *anchor);
    else
        m_scrollAnchors.remove(screen);
    Q_EMIT scrollAnchorsChanged();
}

QVariantMap AppState::scrollAnchorMap() const
{
    QVariantMap anchors;
    for (auto it = m_scrollAnchors.cbegin(); it != m_scrollAnchors.cend(); ++it)
        anchors.insert(it.key(), it.value());
    return anchors;
}

void AppState::setSelectedGenre(const std::optional<QString>& genre)
{
    assign(m_selectedGenre, genre, &AppState::selectedGenreChanged);
}

void AppState::setSelectedDecade(std::optional<int> decade)
{
    assign(m_selectedDecade, decade, &AppState::selectedDecadeChanged);
}

void AppState::setWatchedFilter(WatchedFilter filter)
{
    assign(m_watchedFilter, filter, &AppState::watchedFilterChanged);
}

void AppState::setSort(AppSettings::LibrarySort sort)
{
    assign(m_sort, sort, &AppState::sortChanged);
}

QVariant AppState::selectedGenreValue() const
{
    return m_selectedGenre ? QVariant(*m_selectedGenre) : QVariant();
}

void AppState::setSelectedGenreValue(const QVariant& genre)
{
    // A null variant, which is also what selectedGenreValue gives without a genre, clears the
    // filter.
    setSelectedGenre(genre.isNull() ? std::nullopt : std::optional(genre.toString()));
}

QVariant AppState::selectedDecadeValue() const
{
    return m_selectedDecade ? QVariant(*m_selectedDecade) : QVariant();
}

void AppState::setSelectedDecadeValue(const QVariant& decade)
{
    setSelectedDecade(decade.isNull() ? std::nullopt : std::optional(decade.toInt()));
}

void AppState::selectSection(Sidebar::SidebarSection section)
{
    setSelection(SidebarSelection::ofSection(section));
}

void AppState::showList(const SidebarSelection& selection)
{
    setSelection(selection);
    // setSelection returns early when this entry is already selected, so the path and the search
    // are emptied here too. After a real change they are normally empty already, and these calls
    // emit nothing.
    setPath({});
    setSearchText({});
}

void AppState::rememberSearch(const QString& text)
{
    const QString search = text.trimmed();
    if (GraphemeText::lengthOf(search) < 2)
        return;
    // Earlier entries that differ from the new search only by case are dropped, so the latest
    // spelling wins: "dune" typed over the list "Alien", "Dune" gives "dune", "Alien".
    QStringList recent { search };
    for (const QString& earlier : std::as_const(m_recentSearches)) {
        if (earlier.compare(search, Qt::CaseInsensitive) != 0)
            recent.append(earlier);
    }
    // Cut after the duplicates are gone: with 8 stored, a new text makes 9 and the oldest falls
    // off, while a repeated one still makes 8. The minimum is needed because first must not be
    // asked for more entries than the list has.
    recent = recent.first(std::min(recent.size(), MaxRecentSearches));
    assign(m_recentSearches, recent, &AppState::recentSearchesChanged);
    m_defaults.setValue(RecentSearchesKey, QJsonArray::fromStringList(m_recentSearches));
}

void AppState::clearRecentSearches()
{
    assign(m_recentSearches, QStringList(), &AppState::recentSearchesChanged);
    // The key is removed rather than set to an empty list; the constructor turns a missing list
    // into an empty one.
    m_defaults.remove(RecentSearchesKey);
}

bool AppState::hasActiveFilters() const
{
    return m_selectedGenre || m_selectedDecade || m_watchedFilter != WatchedFilter::all;
}

void AppState::resetFilters()
{
    setSelectedGenre(std::nullopt);
    setSelectedDecade(std::nullopt);
    setWatchedFilter(WatchedFilter::all);
}

void AppState::goHome()
{
    showList(SidebarSelection::ofSection(SidebarSection::home));
}

void AppState::focusSearch()
{
    // With home already selected this changes nothing, so an open page or a typed search stays.
    selectSection(SidebarSection::home);
    setSearchFocused(true);
}

void AppState::startOver()
{
    goHome();
    setSearchText({});
    setSearchFocused(false);
    setShowsProfile(false);
    setPendingDownload(std::nullopt);
    // Replaces the whole table at once, so the signal goes out at most once however many screens
    // had an anchor.
    assign(m_scrollAnchors, QHash<QString, QString> {}, &AppState::scrollAnchorsChanged);
}

bool AppState::requestDownload(const QVariantMap& request)
{
    // A refused request leaves the one already pending in place.
    const std::optional<PendingDownload> pending = PendingDownload::fromMap(request);
    if (pending)
        setPendingDownload(pending);
    return pending.has_value();
}
