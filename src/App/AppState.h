#pragma once

#include "App/AppRoute.h"
#include "App/PendingDownload.h"
#include "App/SidebarSelection.h"
#include "Persistence/AppSettings.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <optional>

class UserDefaults;

/// The main window's navigation and interface state, read and written by every screen: the
/// sidebar's selection, the pages pushed on the detail column, the global search and its recent
/// texts, which sheets show, full screen and TV mode, a pending request for the release picker,
/// remembered scroll positions and the library's filters and sort order. Only the recent searches
/// outlive the run. Lives on the GUI thread.
class AppState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(SidebarSelection selection READ selection WRITE setSelection NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QList<AppRoute> path READ path WRITE setPath NOTIFY pathChanged FINAL)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged FINAL)
    Q_PROPERTY(bool isSearchFocused READ isSearchFocused WRITE setSearchFocused NOTIFY isSearchFocusedChanged FINAL)
    Q_PROPERTY(bool showsProfile READ showsProfile WRITE setShowsProfile NOTIFY showsProfileChanged FINAL)
    Q_PROPERTY(bool showsWelcome READ showsWelcome WRITE setShowsWelcome NOTIFY showsWelcomeChanged FINAL)
    Q_PROPERTY(QStringList recentSearches READ recentSearches NOTIFY recentSearchesChanged FINAL)
    Q_PROPERTY(bool isFullScreen READ isFullScreen WRITE setFullScreen NOTIFY isFullScreenChanged FINAL)
    Q_PROPERTY(bool forceTVMode READ forceTVMode WRITE setForceTVMode NOTIFY forceTVModeChanged FINAL)
    Q_PROPERTY(bool hasPendingDownload READ hasPendingDownload NOTIFY pendingDownloadChanged FINAL)
    Q_PROPERTY(PendingDownload pendingDownload READ pendingDownloadValue NOTIFY pendingDownloadChanged FINAL)
    /// The pending request's id as text; empty without one. A new id makes a new picker.
    Q_PROPERTY(QString pendingDownloadID READ pendingDownloadID NOTIFY pendingDownloadChanged FINAL)
    Q_PROPERTY(QVariantMap scrollAnchors READ scrollAnchorMap NOTIFY scrollAnchorsChanged FINAL)
    /// The genre's name; null for every genre.
    Q_PROPERTY(
        QVariant selectedGenre READ selectedGenreValue WRITE setSelectedGenreValue NOTIFY selectedGenreChanged FINAL)
    /// The decade's first year (1990 keeps 1990 to 1999); null for every decade.
    Q_PROPERTY(QVariant selectedDecade READ selectedDecadeValue WRITE setSelectedDecadeValue NOTIFY
            selectedDecadeChanged FINAL)
    Q_PROPERTY(WatchedFilter watchedFilter READ watchedFilter WRITE setWatchedFilter NOTIFY watchedFilterChanged FINAL)
    Q_PROPERTY(AppSettings::LibrarySort sort READ sort WRITE setSort NOTIFY sortChanged FINAL)
    Q_PROPERTY(bool hasActiveFilters READ hasActiveFilters NOTIFY filtersChanged FINAL)

public:
    /// The library's watched filter; raw values are the case names.
    enum class WatchedFilter { all, unwatched, inProgress, watched };
    Q_ENUM(WatchedFilter)

    /// The preference holding the recent searches, newest first.
    static inline const QString RecentSearchesKey = QStringLiteral("search.recent");
    static constexpr qsizetype MaxRecentSearches = 8;

    /// Reads the recent searches from `defaults`, which must outlive the state.
    explicit AppState(UserDefaults& defaults, QObject* parent = nullptr);

    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    [[nodiscard]] const SidebarSelection& selection() const { return m_selection; }
    /// A selection different from the current one also empties the path and the search text.
    void setSelection(const SidebarSelection& selection);
    [[nodiscard]] const QList<AppRoute>& path() const { return m_path; }
    void setPath(const QList<AppRoute>& path);
    /// Opens a page on top of the current one.
    void push(const AppRoute& route);
    /// The detail column's back action.
    Q_INVOKABLE void popRoute();
    /// Escape that no sheet, menu or field took: empties a search shown, else closes the top page.
    /// False when there was nothing to step back from.
    Q_INVOKABLE bool stepBack();
    [[nodiscard]] const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    [[nodiscard]] bool isSearchFocused() const { return m_isSearchFocused; }
    void setSearchFocused(bool focused);
    [[nodiscard]] bool showsProfile() const { return m_showsProfile; }
    void setShowsProfile(bool shows);
    [[nodiscard]] bool showsWelcome() const { return m_showsWelcome; }
    void setShowsWelcome(bool shows);
    [[nodiscard]] const QStringList& recentSearches() const { return m_recentSearches; }
    [[nodiscard]] bool isFullScreen() const { return m_isFullScreen; }
    void setFullScreen(bool fullScreen);
    [[nodiscard]] bool forceTVMode() const { return m_forceTVMode; }
    void setForceTVMode(bool force);
    [[nodiscard]] const std::optional<PendingDownload>& pendingDownload() const { return m_pendingDownload; }
    void setPendingDownload(const std::optional<PendingDownload>& request);
    [[nodiscard]] QString pendingDownloadID() const
    {
        return m_pendingDownload ? m_pendingDownload->id.toString(QUuid::WithoutBraces) : QString();
    }
    /// Opens the release picker for a new request; the way every screen asks for a download (the
    /// map's keys are those of `PendingDownload::fromMap`). Answers false for a request without a
    /// title.
    Q_INVOKABLE bool requestDownload(const QVariantMap& request);
    /// The release picker closed.
    Q_INVOKABLE void clearPendingDownload() { setPendingDownload(std::nullopt); }
    [[nodiscard]] std::optional<QString> scrollAnchor(const QString& screen) const;
    Q_INVOKABLE void setScrollAnchor(const QString& screen, const QString& itemID);
    [[nodiscard]] const std::optional<QString>& selectedGenre() const { return m_selectedGenre; }
    void setSelectedGenre(const std::optional<QString>& genre);
    [[nodiscard]] std::optional<int> selectedDecade() const { return m_selectedDecade; }
    void setSelectedDecade(std::optional<int> decade);
    [[nodiscard]] WatchedFilter watchedFilter() const { return m_watchedFilter; }
    void setWatchedFilter(WatchedFilter filter);
    [[nodiscard]] AppSettings::LibrarySort sort() const { return m_sort; }
    void setSort(AppSettings::LibrarySort sort);

    /// Selects a fixed section (the selection rule applies).
    Q_INVOKABLE void selectSection(Sidebar::SidebarSection section);
    /// The entry of a list (the sidebar's, or its menu item and shortcut): selects it, empties the
    /// path and leaves the search, so that the entry of the list already selected shows it again
    /// from a page opened there or from search results.
    void showList(const SidebarSelection& selection);
    /// Records a submitted search first in the recent searches and saves them; a search of fewer
    /// than 2 characters once trimmed is ignored.
    Q_INVOKABLE void rememberSearch(const QString& text);
    /// Forgets every recent search, the stored list included.
    Q_INVOKABLE void clearRecentSearches();
    /// A genre or decade is chosen, or the watched filter is not `all`; the sort does not count.
    [[nodiscard]] bool hasActiveFilters() const;
    /// Every genre, every decade, every title; the sort stays.
    Q_INVOKABLE void resetFilters();
    /// Shows home as its list entry does: the path and the search emptied.
    Q_INVOKABLE void goHome();
    /// Selects home, then asks the search field for the keyboard focus.
    Q_INVOKABLE void focusSearch();
    /// A new session's window: home with no page, no search, no sheet over the library and no
    /// remembered scroll position. The filters, the sort and the recent searches stay.
    void startOver();

Q_SIGNALS:
    void selectionChanged();
    void pathChanged();
    void searchTextChanged();
    void isSearchFocusedChanged();
    void showsProfileChanged();
    void showsWelcomeChanged();
    void recentSearchesChanged();
    void isFullScreenChanged();
    void forceTVModeChanged();
    void pendingDownloadChanged();
    void scrollAnchorsChanged();
    void selectedGenreChanged();
    void selectedDecadeChanged();
    void watchedFilterChanged();
    void sortChanged();
    /// Any of the three filters changed.
    void filtersChanged();

private:
    using Signal = void (AppState::*)();
    template <typename T> void assign(T& field, const T& value, Signal changed);

    [[nodiscard]] PendingDownload pendingDownloadValue() const
    {
        return m_pendingDownload.value_or(PendingDownload {});
    }
    [[nodiscard]] bool hasPendingDownload() const { return m_pendingDownload.has_value(); }
    [[nodiscard]] QVariantMap scrollAnchorMap() const;
    [[nodiscard]] QVariant selectedGenreValue() const;
    void setSelectedGenreValue(const QVariant& genre);
    [[nodiscard]] QVariant selectedDecadeValue() const;
    void setSelectedDecadeValue(const QVariant& decade);

    UserDefaults& m_defaults;
    SidebarSelection m_selection;
    QList<AppRoute> m_path;
    QString m_searchText;
    bool m_isSearchFocused = false;
    bool m_showsProfile = false;
    bool m_showsWelcome = false;
    QStringList m_recentSearches;
    bool m_isFullScreen = false;
    bool m_forceTVMode = false;
    std::optional<PendingDownload> m_pendingDownload;
    QHash<QString, QString> m_scrollAnchors;
    std::optional<QString> m_selectedGenre;
    std::optional<int> m_selectedDecade;
    WatchedFilter m_watchedFilter = WatchedFilter::all;
    AppSettings::LibrarySort m_sort = AppSettings::LibrarySort::titleAscending;
};
