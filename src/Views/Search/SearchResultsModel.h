#pragma once

#include "Components/PosterModel.h"
#include "Home/CatalogueModel.h"
#include "Models/PersonHit.h"
#include "PeopleModel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <chrono>

Q_MOC_INCLUDE("App/AppState.h")
Q_MOC_INCLUDE("Persistence/AppSettings.h")
Q_MOC_INCLUDE("Store/LibraryStore.h")

class AppSettings;
class AppState;
class Clock;
class LibraryStore;

/// The global search screen. The library's titles that match the typed text follow every change
/// of the text and of the library, split into films and series. After a pause in typing, TMDB is
/// asked for films, series and people: the titles the library holds are left out, and so are the
/// people whose name does not hold the text (case and accents aside). Each new text, and the
/// screen leaving the view, cancels the catalogue search under way: its answers change nothing.
class SearchResultsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(AppState* appState READ appState WRITE setAppState NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(AppSettings* settings READ settings WRITE setSettings NOTIFY sourcesChanged FINAL)
    /// "Résultats pour « dune »", with the text as typed.
    Q_PROPERTY(QString title READ title NOTIFY textChanged FINAL)
    /// "3 titres dans votre médiathèque", or that the search goes on at TMDB.
    Q_PROPERTY(QString summary READ summary NOTIFY resultsChanged FINAL)
    /// { text, current } per recent search, newest first; current when it is the text exactly.
    Q_PROPERTY(QVariantList recentSearches READ recentSearches NOTIFY recentSearchesChanged FINAL)
    Q_PROPERTY(PosterModel* movies READ movies CONSTANT FINAL)
    Q_PROPERTY(PosterModel* series READ series CONSTANT FINAL)
    /// "2 résultats".
    Q_PROPERTY(QString moviesSubtitle READ moviesSubtitle NOTIFY resultsChanged FINAL)
    Q_PROPERTY(QString seriesSubtitle READ seriesSubtitle NOTIFY resultsChanged FINAL)
    Q_PROPERTY(qreal posterWidth READ posterWidth NOTIFY posterWidthChanged FINAL)
    Q_PROPERTY(PeopleModel* people READ people CONSTANT FINAL)
    Q_PROPERTY(CatalogueModel* remoteMovies READ remoteMovies CONSTANT FINAL)
    Q_PROPERTY(CatalogueModel* remoteSeries READ remoteSeries CONSTANT FINAL)
    Q_PROPERTY(bool isSearchingRemote READ isSearchingRemote NOTIFY resultsChanged FINAL)
    /// The catalogue search runs and no catalogue title is listed yet.
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY resultsChanged FINAL)
    /// Nothing in the library, nothing listed from the catalogue and no catalogue search running.
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY resultsChanged FINAL)

public:
    /// The pause after the last change of the text before the catalogue is asked.
    static constexpr std::chrono::milliseconds Pause { 400 };
    /// Shorter queries (user-perceived characters, blanks at the ends aside) ask nothing.
    static constexpr qsizetype MinimumQueryLength = 2;

    explicit SearchResultsModel(QObject* parent = nullptr);

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    [[nodiscard]] AppState* appState() const { return m_appState; }
    void setAppState(AppState* state);
    [[nodiscard]] AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);
    /// The clock of the pause; the system's until a test gives its own, which must outlive the model.
    void setClock(Clock& clock) { m_clock = &clock; }

    [[nodiscard]] QString searchText() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString summary() const;
    [[nodiscard]] QVariantList recentSearches() const;
    [[nodiscard]] PosterModel* movies() const { return m_movies; }
    [[nodiscard]] PosterModel* series() const { return m_series; }
    [[nodiscard]] QString moviesSubtitle() const { return resultCountText(m_movies->count()); }
    [[nodiscard]] QString seriesSubtitle() const { return resultCountText(m_series->count()); }
    [[nodiscard]] qreal posterWidth() const;
    [[nodiscard]] PeopleModel* people() const { return m_peopleShown; }
    [[nodiscard]] CatalogueModel* remoteMovies() const { return m_remoteMovies; }
    [[nodiscard]] CatalogueModel* remoteSeries() const { return m_remoteSeries; }
    [[nodiscard]] bool isSearchingRemote() const { return m_isSearchingRemote; }
    [[nodiscard]] bool showsProgress() const;
    [[nodiscard]] bool showsEmptyState() const;

    /// The library's matches, in the search's relevance order.
    [[nodiscard]] qsizetype resultCount() const { return m_resultCount; }
    /// Every person the last catalogue search kept, before the row's cut.
    [[nodiscard]] const QList<PersonHit>& remotePeople() const { return m_remotePeople; }

    /// The screen came into view: the catalogue search starts for the current text.
    Q_INVOKABLE void appear();
    /// The screen left the view: the catalogue search under way is cancelled.
    Q_INVOKABLE void disappear();
    /// A recent search chip: it becomes the search text as it stands.
    Q_INVOKABLE void chooseRecentSearch(const QString& text);
    /// "Effacer": every recent search is forgotten.
    Q_INVOKABLE void clearRecentSearches();
    /// Opens the filmography of the person of the people row's `row`.
    Q_INVOKABLE void openPerson(int row);

    /// "1 titre dans votre médiathèque", "2 titres …"; for none, that TMDB is searched instead.
    [[nodiscard]] static QString summaryText(qsizetype count);
    /// "1 résultat", "2 résultats".
    [[nodiscard]] static QString resultCountText(qsizetype count);

Q_SIGNALS:
    void sourcesChanged();
    void textChanged();
    void resultsChanged();
    void recentSearchesChanged();
    void posterWidthChanged();

private:
    /// What the catalogue answered for one query, before the library's titles are left out.
    struct CatalogueAnswer
    {
        QList<MetadataCandidate> movies;
        QList<MetadataCandidate> series;
        QList<PersonHit> people;
    };

    void followText();
    void refreshLibrary();
    void restartCatalogueSearch();
    [[nodiscard]] bool isCurrent(quint64 generation) const { return generation == m_generation; }
    [[nodiscard]] QCoro::Task<> searchCatalogue(quint64 generation);
    [[nodiscard]] static QCoro::Task<CatalogueAnswer> askCatalogue(LibraryStore& store, QString query);
    void clearCatalogue();
    void showCatalogue(const QString& query, const CatalogueAnswer& answer);
    [[nodiscard]] QList<MetadataCandidate> notInLibrary(const QList<MetadataCandidate>& found, MediaKind kind) const;
    void setSearchingRemote(bool searching);

    QPointer<LibraryStore> m_store;
    QPointer<AppState> m_appState;
    QPointer<AppSettings> m_settings;
    Clock* m_clock;
    PosterModel* m_movies;
    PosterModel* m_series;
    PeopleModel* m_peopleShown;
    CatalogueModel* m_remoteMovies;
    CatalogueModel* m_remoteSeries;
    qsizetype m_resultCount = 0;
    QList<PersonHit> m_remotePeople;
    bool m_isSearchingRemote = false;
    bool m_inView = false;
    /// Bumped by every new catalogue search and by the screen leaving: a run that finds it changed
    /// was cancelled.
    quint64 m_generation = 0;
};
