#pragma once

#include "DiscoverSources.h"
#include "Home/CatalogueModel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <functional>

Q_MOC_INCLUDE("App/AppContainer.h")

class AppContainer;
class AppSettings;
class LibraryStore;
class ReleaseSearchEngine;

/// The discover screen: catalogue titles the user's sources can provide, for films or series, in
/// one of three orders, optionally narrowed by a search or a genre. A load reads either what the
/// indexers list now (newest order), identified against TMDB in batches, or one page of a TMDB list
/// whose titles are then checked at the sources; loading goes on by itself up to a first screenful
/// and then as cards near the end of the grid appear.
///
/// Each restart opens a new generation: what a previous load or check brings back afterwards is
/// dropped, and it no longer touches the loading flag.
class DiscoverModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer* container READ container WRITE setContainer NOTIFY servicesChanged FINAL)
    Q_PROPERTY(CatalogueModel* entries READ entryModel CONSTANT FINAL)
    /// 0 films, 1 series.
    Q_PROPERTY(int kindIndex READ kindIndex WRITE setKindIndex NOTIFY kindChanged FINAL)
    /// 0 "Populaires", 1 "Nouveautés", 2 "Mieux notés".
    Q_PROPERTY(int orderIndex READ orderIndex WRITE setOrderIndex NOTIFY orderChanged FINAL)
    /// The text in the field; typing alone starts nothing.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged FINAL)
    Q_PROPERTY(QString submittedQuery READ submittedQuery NOTIFY submittedQueryChanged FINAL)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY queryChanged FINAL)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY kindChanged FINAL)
    /// A TMDB genre scoping the screen; 0 for none.
    Q_PROPERTY(qint64 genreID READ genreID WRITE setGenreID NOTIFY genreChanged FINAL)
    Q_PROPERTY(QString genreName READ genreName WRITE setGenreName NOTIFY genreChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY genreChanged FINAL)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasSources READ hasSources NOTIFY stateChanged FINAL)
    Q_PROPERTY(Content content READ content NOTIFY stateChanged FINAL)
    /// "noSource", "loading", "empty" or "grid".
    Q_PROPERTY(QString contentName READ contentName NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isExhausted READ isExhausted NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool usingCatalogue READ usingCatalogue NOTIFY stateChanged FINAL)
    Q_PROPERTY(int checkedCount READ checkedCount NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY submittedQueryChanged FINAL)
    Q_PROPERTY(QString checkedText READ checkedText NOTIFY stateChanged FINAL)
    /// The empty state: no source active, or nothing found.
    Q_PROPERTY(QString emptySymbol READ emptySymbol NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY stateChanged FINAL)
    /// "Ouvrir les réglages" when no source is active; empty otherwise.
    Q_PROPERTY(QString emptyActionTitle READ emptyActionTitle NOTIFY stateChanged FINAL)

public:
    /// What the page shows under its controls.
    enum class Content { noSource, loading, empty, grid };
    Q_ENUM(Content)

    static constexpr int LookupConcurrency = 6;
    static constexpr int CheckConcurrency = 6;
    static constexpr int PageSize = 24; ///< feed titles identified per load
    static constexpr qint64 LastCataloguePage = 500;
    /// Loading goes on by itself while the list is shorter than this.
    static constexpr qsizetype CatalogueFill = 40;
    static constexpr qsizetype FeedFill = 96;
    /// A card this close to the end of the list asks for more.
    static constexpr qsizetype EndDistance = 12;

    /// What the screen works with; each pointer must outlive the model.
    struct Services
    {
        LibraryStore* store = nullptr;
        AppSettings* settings = nullptr;
        ReleaseSearchEngine* search = nullptr;
        DiscoverSources sources;
    };

    explicit DiscoverModel(QObject* parent = nullptr);
    ~DiscoverModel() override;

    [[nodiscard]] AppContainer* container() const { return m_container; }
    /// The program's services: the container's store, settings, search engine and availability.
    void setContainer(AppContainer* container);
    void configure(Services services);

    [[nodiscard]] CatalogueModel* entryModel() const { return m_model; }
    [[nodiscard]] const QList<DiscoverEntry>& entries() const { return m_entries; }

    [[nodiscard]] MediaKind kind() const { return m_kind; }
    void setKind(MediaKind kind);
    [[nodiscard]] int kindIndex() const { return m_kind == MediaKind::series ? 1 : 0; }
    void setKindIndex(int index);
    [[nodiscard]] DiscoverFeed::Order order() const { return m_order; }
    void setOrder(DiscoverFeed::Order order);
    [[nodiscard]] int orderIndex() const;
    void setOrderIndex(int index);
    [[nodiscard]] QString query() const { return m_query; }
    void setQuery(const QString& query);
    [[nodiscard]] QString submittedQuery() const { return m_submittedQuery; }
    [[nodiscard]] bool canSubmit() const;
    [[nodiscard]] QString placeholder() const;
    [[nodiscard]] qint64 genreID() const { return m_genreID; }
    void setGenreID(qint64 id);
    [[nodiscard]] QString genreName() const { return m_genreName; }
    void setGenreName(const QString& name);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] bool hasSources() const;
    [[nodiscard]] Content content() const;
    [[nodiscard]] QString contentName() const;
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isExhausted() const { return m_isExhausted; }
    [[nodiscard]] bool usingCatalogue() const { return m_usingCatalogue; }
    [[nodiscard]] int checkedCount() const { return m_checkedCount; }
    [[nodiscard]] QString loadingText() const;
    [[nodiscard]] QString checkedText() const;
    [[nodiscard]] QString emptySymbol() const;
    [[nodiscard]] QString emptyTitle() const;
    [[nodiscard]] QString emptyMessage() const;
    [[nodiscard]] QString emptyActionTitle() const;
    [[nodiscard]] qsizetype queuedTitles() const { return m_queue.size(); }
    [[nodiscard]] qint64 cataloguePage() const { return m_cataloguePage; }

    /// The screen came into view: a first load when the list is empty; otherwise nothing.
    Q_INVOKABLE void appear();
    /// Drops the list and its loading state and starts over; the inputs stay.
    Q_INVOKABLE void restart();
    /// Starts the next load unless one runs, the list is exhausted or no source is active.
    Q_INVOKABLE void loadMore();
    /// Return in the field or "Rechercher": the trimmed text becomes the search in force.
    Q_INVOKABLE void submit();
    /// The field's clear button: no text, no search.
    Q_INVOKABLE void clearSearch();
    /// A card came into view at `index`: near the end of the list it asks for more.
    Q_INVOKABLE void cardAppeared(int index);

Q_SIGNALS:
    void servicesChanged();
    void kindChanged();
    void orderChanged();
    void queryChanged();
    void submittedQueryChanged();
    void genreChanged();
    void stateChanged();

private:
    /// The load task: one feed batch or one catalogue page, then more while the list is short.
    [[nodiscard]] QCoro::Task<> load(quint64 generation, MediaKind kind, QString text);
    [[nodiscard]] QCoro::Task<> fillQueue(quint64 generation, MediaKind kind, QString text);
    /// Identifies the next titles of the queue, each listed as soon as it is found.
    [[nodiscard]] QCoro::Task<> identifyNextBatch(quint64 generation, MediaKind kind);
    [[nodiscard]] QCoro::Task<> loadFromCatalogue(quint64 generation, MediaKind kind, QString text);
    /// Checks the titles at the sources, a few at a time, filling in the releases found. Not
    /// awaited by the load: the titles show before their checks end.
    [[nodiscard]] QCoro::Task<> verify(quint64 generation, QList<MetadataCandidate> candidates, MediaKind kind);
    [[nodiscard]] DiscoverSources::Page nextPage(MediaKind kind, const QString& text) const;

    [[nodiscard]] bool isCurrent(quint64 generation) const { return generation == m_generation; }
    /// Whether the load of `generation` has been dropped (a restart, or the model is gone).
    [[nodiscard]] std::function<bool()> cancellation(quint64 generation);
    [[nodiscard]] std::optional<QString> localID(qint64 tmdbID, MediaKind kind) const;
    void addFeedEntry(const DiscoverEntry& entry);
    void setReleases(qint64 tmdbID, const QList<ReleaseResult>& releases);
    void publishEntries();
    void setLoading(bool loading);
    void setExhausted();
    void setUsingCatalogue();
    void connectServices();

    AppContainer* m_container = nullptr; ///< the program's, alive for the whole run
    Services m_services;
    QList<QMetaObject::Connection> m_connections;
    CatalogueModel* m_model;

    MediaKind m_kind = MediaKind::movie;
    DiscoverFeed::Order m_order = DiscoverFeed::Order::popularity;
    QString m_query;
    QString m_submittedQuery;
    qint64 m_genreID = 0;
    QString m_genreName;

    QList<DiscoverEntry> m_entries;
    QList<DiscoverFeed::BrowsedTitle> m_queue;
    /// The feed titles taken from the queue since the restart, by their grouping key.
    QSet<QString> m_takenTitles;
    bool m_queueFilled = false;
    bool m_isLoading = false;
    bool m_isExhausted = false;
    bool m_usingCatalogue = false;
    int m_checkedCount = 0;
    qint64 m_cataloguePage = 0;
    quint64 m_generation = 0;
};
