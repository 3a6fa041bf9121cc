#pragma once

#include "Models/MediaKind.h"
#include "Models/MetadataCandidate.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

Q_MOC_INCLUDE("App/AppState.h")
Q_MOC_INCLUDE("Store/LibraryStore.h")

class AppState;
class LibraryStore;

/// TMDB's catalogue of one genre, films or series, in batches of three pages as the user scrolls,
/// shown in the chosen order with the titles already owned marked and each tile's rating (IMDb's
/// once known, TMDB's until then). Every restart (shown again, another kind or order) begins a
/// new generation: a batch or a rating of an earlier one that ends late changes nothing. A page TMDB
/// did not answer is told as such and asked again on the user's word, never taken for an empty one.
class GenreCatalogueModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(AppState* appState READ appState WRITE setAppState NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(qint64 genreID READ genreID WRITE setGenreID NOTIFY keyChanged FINAL)
    /// 0 for films, 1 for series.
    Q_PROPERTY(int kindIndex READ kindIndex WRITE setKindIndex NOTIFY keyChanged FINAL)
    Q_PROPERTY(QStringList kindNames READ kindNames CONSTANT FINAL)
    Q_PROPERTY(int triIndex READ triIndex WRITE setTriIndex NOTIFY keyChanged FINAL)
    Q_PROPERTY(QStringList triNames READ triNames CONSTANT FINAL)
    /// "28|movie|populaires": a new key starts again from nothing.
    Q_PROPERTY(QString repere READ repere NOTIFY keyChanged FINAL)
    Q_PROPERTY(bool charge READ charge NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool epuise READ epuise NOTIFY stateChanged FINAL)
    Q_PROPERTY(int page READ page NOTIFY stateChanged FINAL)
    Q_PROPERTY(int count READ count NOTIFY stateChanged FINAL)
    /// "0 titre", "1 titre", "2 titres".
    Q_PROPERTY(QString countText READ countText NOTIFY stateChanged FINAL)
    /// Loading ended with nothing at all.
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY stateChanged FINAL)
    /// A page of the last batch was not answered: loading waits for `reessayer`.
    Q_PROPERTY(bool showsFailure READ showsFailure NOTIFY stateChanged FINAL)
    /// What went wrong, in French, under the view's "TMDB ne répond pas"; empty while nothing failed.
    Q_PROPERTY(QString failureText READ failureText NOTIFY stateChanged FINAL)
    /// Everything was loaded and something was.
    Q_PROPERTY(bool showsEnd READ showsEnd NOTIFY stateChanged FINAL)

public:
    /// The display orders, in the menu's order; raw values are the case names.
    enum class Tri { populaires, mieuxNotes, recents };
    Q_ENUM(Tri)

    static constexpr int PagesPerBatch = 3;
    static constexpr int LastPage = 500;
    /// A tile this close to the end of the list asks for the next batch.
    static constexpr int LoadAhead = 12;

    enum Roles {
        TmdbIDRole = Qt::UserRole + 1,
        TitleRole,
        YearRole, ///< the year in digits; empty without one
        PosterURLRole,
        SymbolRole, ///< the artwork fallback's symbol
        OwnedIDRole, ///< the library title's media id; empty when not owned
        RatingTextRole, ///< "7.0"; empty without a rating to show
        RatingIsIMDbRole,
        RatingHelpRole,
    };
    Q_ENUM(Roles)

    explicit GenreCatalogueModel(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    [[nodiscard]] AppState* appState() const { return m_appState; }
    void setAppState(AppState* state);
    [[nodiscard]] qint64 genreID() const { return m_genreID; }
    void setGenreID(qint64 genreID);
    [[nodiscard]] MediaKind kind() const { return m_kind; }
    [[nodiscard]] int kindIndex() const { return int(m_kind); }
    void setKindIndex(int index);
    [[nodiscard]] static QStringList kindNames();
    [[nodiscard]] Tri tri() const { return m_tri; }
    [[nodiscard]] int triIndex() const { return int(m_tri); }
    void setTriIndex(int index);
    [[nodiscard]] static QStringList triNames();
    [[nodiscard]] QString repere() const;

    [[nodiscard]] bool charge() const { return m_charge; }
    [[nodiscard]] bool epuise() const { return m_epuise; }
    [[nodiscard]] int page() const { return int(m_page); }
    [[nodiscard]] int count() const { return int(m_shown.size()); }
    [[nodiscard]] QString countText() const;
    [[nodiscard]] bool showsEmptyState() const { return m_shown.isEmpty() && !m_charge && m_epuise; }
    [[nodiscard]] bool showsEnd() const { return !m_shown.isEmpty() && !m_charge && m_epuise; }
    [[nodiscard]] bool showsFailure() const { return m_failure.has_value() && !m_charge; }
    [[nodiscard]] QString failureText() const { return m_failure.value_or(QString()); }
    /// The titles in the order shown.
    [[nodiscard]] const QList<MetadataCandidate>& triees() const { return m_shown; }

    /// Starts again from nothing: an empty list, then the first batch.
    Q_INVOKABLE void recommencer();
    /// Loads the next batch unless one is loading, one failed or the catalogue is exhausted.
    Q_INVOKABLE void charger();
    /// Asks again from the first page that failed.
    Q_INVOKABLE void reessayer();
    /// A tile came into view: its rating is asked for, and near the end the next batch.
    Q_INVOKABLE void tileShown(int row);
    /// Opens the title's library page when it is owned, else its TMDB page.
    Q_INVOKABLE void open(int row);

    /// The rating a tile shows: IMDb's once known, else TMDB's above 0, with one decimal; empty
    /// for none.
    [[nodiscard]] static QString ratingText(std::optional<double> imdb, std::optional<double> tmdb);

Q_SIGNALS:
    void sourcesChanged();
    void keyChanged();
    void stateChanged();

private:
    [[nodiscard]] QCoro::Task<> loadBatch(quint64 generation, qint64 first, qint64 last);
    [[nodiscard]] QCoro::Task<> askNote(quint64 generation, MetadataCandidate title);
    void merge(const QList<QList<MetadataCandidate>>& pages, qint64 last, std::optional<QString> failure);
    void insertInOrder(const MetadataCandidate& title);
    [[nodiscard]] bool before(const MetadataCandidate& a, const MetadataCandidate& b) const;
    [[nodiscard]] std::optional<QString> ownedID(const MetadataCandidate& title) const;
    void refreshOwnership();

    QPointer<LibraryStore> m_store;
    QPointer<AppState> m_appState;
    qint64 m_genreID = 0;
    MediaKind m_kind = MediaKind::movie;
    Tri m_tri = Tri::populaires;
    QList<MetadataCandidate> m_shown;
    QSet<qint64> m_ids;
    qint64 m_page = 0;
    bool m_charge = false;
    bool m_epuise = false;
    std::optional<QString> m_failure;
    quint64 m_generation = 0;
    QHash<qint64, std::optional<double>> m_notes;
    QSet<qint64> m_askedNotes;
};
