#pragma once

#include "HomeCatalogue.h"
#include "HomeRow.h"
#include "HomeRules.h"
#include "SpotlightPool.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

Q_MOC_INCLUDE("App/AppContainer.h")

class AppContainer;
class AppSettings;
class AppState;
class Clock;
class LibraryStore;

/// The home screen: a loading face until the library's first load is published, the first-run face
/// while the library is empty, else the spotlight and the rows
/// built from the library, the wish list, the taste profile and the catalogue. Keeps the genre rows
/// and the row of unidentified titles until the library's fingerprint changes, fetches the three
/// catalogue rows once per screen (again at the next appearance while one is still empty), and
/// turns the spotlight every 7 s on its clock unless the pointer rests on it. The rotation waits
/// while the screen cannot be seen, and a screen seen again shows the title its missed turns
/// would have brought, without playing them.
class HomeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer* container READ container WRITE setContainer NOTIFY servicesChanged FINAL)
    Q_PROPERTY(bool isFirstRun READ isFirstRun NOTIFY firstRunChanged FINAL)
    /// The library's first load runs and nothing is published yet: neither the first-run face nor
    /// the rows can be told.
    Q_PROPERTY(bool isLoadingLibrary READ isLoadingLibrary NOTIFY firstRunChanged FINAL)
    /// The rows below the spotlight, in display order; each says whether it shows.
    Q_PROPERTY(QList<QObject*> rows READ rowObjects CONSTANT FINAL)
    /// The latest releases, which the first-run home shows too.
    Q_PROPERTY(HomeRow* newsRow READ newsRow CONSTANT FINAL)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY cardWidthChanged FINAL)
    /// The spotlight banner's height factor (TV mode).
    Q_PROPERTY(double heroScale READ heroScale NOTIFY cardWidthChanged FINAL)
    /// The media id of the spotlight's title; empty when there is none.
    Q_PROPERTY(QString spotlightID READ spotlightID NOTIFY spotlightChanged FINAL)
    Q_PROPERTY(QString spotlightBackdrop READ spotlightBackdrop NOTIFY spotlightChanged FINAL)
    Q_PROPERTY(int spotlightIndex READ spotlightIndex NOTIFY spotlightChanged FINAL)
    Q_PROPERTY(int spotlightCount READ spotlightCount NOTIFY spotlightChanged FINAL)
    /// One dot per title up to 8 titles; a progress bar beyond.
    Q_PROPERTY(bool showsDots READ showsDots NOTIFY spotlightChanged FINAL)
    /// "3 sur 12".
    Q_PROPERTY(QString spotlightPosition READ spotlightPosition NOTIFY spotlightChanged FINAL)
    Q_PROPERTY(bool hoveringHero READ hoveringHero WRITE setHoveringHero NOTIFY hoveringHeroChanged FINAL)
    /// Whether the screen can be seen (its section selected, in a window shown and uncovered); the
    /// view sets it. True until told otherwise.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged FINAL)

public:
    static constexpr std::chrono::seconds RotationPeriod { 7 };

    /// What the screen works with; each pointer must outlive the model.
    struct Services
    {
        LibraryStore* store = nullptr;
        AppState* appState = nullptr;
        AppSettings* settings = nullptr;
        HomeCatalogue catalogue;
        Clock* clock = nullptr; ///< the system clock when none
    };

    explicit HomeModel(QObject* parent = nullptr);
    ~HomeModel() override;

    [[nodiscard]] AppContainer* container() const { return m_container; }
    /// The program's services: the container's store, state, settings, clock and release availability.
    void setContainer(AppContainer* container);
    void configure(Services services);
    /// The genre draw's seed, drawn at creation; tests set their own.
    void setGenreSeed(quint64 seed) { m_genreSeed = seed; }
    /// How the spotlight's stages are shuffled; uniform by default.
    void setShuffle(SpotlightPool::Shuffle shuffle) { m_shuffle = std::move(shuffle); }

    [[nodiscard]] bool isFirstRun() const;
    [[nodiscard]] bool isLoadingLibrary() const;
    [[nodiscard]] QList<QObject*> rowObjects() const;
    [[nodiscard]] HomeRow* row(const QString& key) const;
    [[nodiscard]] HomeRow* newsRow() const { return row(QStringLiteral("news")); }
    [[nodiscard]] double cardWidth() const;
    [[nodiscard]] double heroScale() const;

    [[nodiscard]] std::optional<LibraryItem> spotlight() const;
    [[nodiscard]] QString spotlightID() const;
    [[nodiscard]] QString spotlightBackdrop() const;
    [[nodiscard]] int spotlightIndex() const { return m_spotlightIndex; }
    [[nodiscard]] int spotlightCount() const { return int(m_pool.size()); }
    [[nodiscard]] bool showsDots() const { return m_pool.size() <= SpotlightPool::MaxDots; }
    [[nodiscard]] QString spotlightPosition() const;
    [[nodiscard]] bool hoveringHero() const { return m_hoveringHero; }
    void setHoveringHero(bool hovering);
    [[nodiscard]] bool shown() const { return m_shown; }
    void setShown(bool shown);

    /// The screen came into view: spotlight, cached rows, rotation, then the three catalogue rows.
    Q_INVOKABLE void appear();
    /// The screen left the view: loads under way are dropped and their rows stop loading.
    Q_INVOKABLE void disappear();
    /// A chevron: -1 or +1, wrapping.
    Q_INVOKABLE void moveSpotlight(int step);
    /// A rotation tick: the next title, unless the pointer rests on the banner.
    void advanceSpotlight();

    /// The three loaders; each returns at once when its list is filled.
    [[nodiscard]] QCoro::Task<> loadTrackerNews();
    [[nodiscard]] QCoro::Task<> loadSuggestions();
    [[nodiscard]] QCoro::Task<> loadForYou();

Q_SIGNALS:
    void servicesChanged();
    void firstRunChanged();
    void cardWidthChanged();
    void spotlightChanged();
    void hoveringHeroChanged();
    void shownChanged();

private:
    /// A row fetched from the catalogue: its list and the run that may still fill it.
    struct Fetch
    {
        QList<CatalogueEntry> entries;
        quint64 run = 0;
    };

    void makeRows();
    void connectServices();
    void itemsChanged();
    void updateFirstRun();
    void phaseChanged();
    void updateLibraryRows();
    void updateMarkedRows();
    void followItem(const LibraryItem& before, const LibraryItem& after);
    void updateWishlistRow();
    void updateCachedRows();
    void refreshCachedRows();
    void updateSuggestionTexts();
    void buildSpotlightPool();
    void setSpotlightIndex(int index);
    void publishFetch(const QString& key, const Fetch& fetch);
    void catchUp();
    [[nodiscard]] QCoro::Task<> rotate(quint64 run);
    void seeSection(const QString& key, int section);

    AppContainer* m_container = nullptr; ///< the program's, alive for the whole run
    Services m_services;
    QList<QMetaObject::Connection> m_connections;
    QList<HomeRow*> m_rows;
    quint64 m_genreSeed;
    SpotlightPool::Shuffle m_shuffle = SpotlightPool::randomShuffle;

    qsizetype m_itemCount = 0;
    bool m_wasFirstRun = true;
    bool m_wasLoadingLibrary = false;
    size_t m_fingerprint = 0;
    QList<HomeRules::GenreRow> m_genreRows;
    QList<LibraryItem> m_unidentified;

    QList<LibraryItem> m_pool;
    int m_spotlightIndex = 0;
    bool m_hoveringHero = false;
    bool m_shown = true;
    /// When the rotation turns next; none before the first appearance.
    std::optional<std::chrono::milliseconds> m_nextTurn;
    /// Counts the rotation's waits: one begun before the screen was last hidden or shown does nothing.
    quint64 m_rotationRun = 0;

    Fetch m_news;
    Fetch m_suggestions;
    Fetch m_forYou;
    std::optional<QString> m_suggestionSource;
};
