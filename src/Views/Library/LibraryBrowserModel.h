#pragma once

#include "Models/LibraryItem.h"
#include "Models/MediaKind.h"
#include "Persistence/AppSettings.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("App/AppState.h")
Q_MOC_INCLUDE("Components/PosterModel.h")
Q_MOC_INCLUDE("Store/LibraryStore.h")

class AppState;
class LibraryStore;
class PosterModel;
struct LibraryQueryState;

/// The films or the series screen: the titles of one kind that pass the navigation state's
/// search, filters and order, the header's summary, the genres and decades offered to the filter
/// bar, the tile width and the empty state. Keeps nothing of its own: everything follows the
/// store, the navigation state and the settings as they change.
class LibraryBrowserModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(AppState* appState READ appState WRITE setAppState NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(AppSettings* settings READ settings WRITE setSettings NOTIFY sourcesChanged FINAL)
    /// "movie" or "series".
    Q_PROPERTY(QString kind READ kindText WRITE setKindText NOTIFY kindChanged FINAL)
    /// The titles shown, in order.
    Q_PROPERTY(PosterModel* titles READ titles CONSTANT FINAL)
    Q_PROPERTY(QString heading READ heading NOTIFY kindChanged FINAL)
    Q_PROPERTY(QString scrollKey READ scrollKey NOTIFY kindChanged FINAL)
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged FINAL)
    Q_PROPERTY(QStringList genres READ genres NOTIFY sourceChanged FINAL)
    /// First years of decades, the most recent first.
    Q_PROPERTY(QVariantList decades READ decades NOTIFY sourceChanged FINAL)
    Q_PROPERTY(qreal tileWidth READ tileWidth NOTIFY tileWidthChanged FINAL)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY shownChanged FINAL)
    /// The library's first load runs: the screen shows that it loads, neither titles nor empty state.
    Q_PROPERTY(bool isLoadingLibrary READ isLoadingLibrary NOTIFY loadingLibraryChanged FINAL)
    Q_PROPERTY(QString emptySymbol READ emptySymbol NOTIFY kindChanged FINAL)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY emptyStateChanged FINAL)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY emptyStateChanged FINAL)
    /// "Réinitialiser les filtres" when the filters hid every title; empty otherwise.
    Q_PROPERTY(QString emptyActionTitle READ emptyActionTitle NOTIFY emptyStateChanged FINAL)
    /// The folder the empty state's button has the user choose: "movies" or "series" when the
    /// kind's folder is not set or no longer there, else empty (the button resets the filters).
    Q_PROPERTY(QString folderToChoose READ folderToChoose NOTIFY emptyStateChanged FINAL)

public:
    explicit LibraryBrowserModel(QObject* parent = nullptr);

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    [[nodiscard]] AppState* appState() const { return m_appState; }
    void setAppState(AppState* state);
    [[nodiscard]] AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);

    [[nodiscard]] MediaKind kind() const { return m_kind; }
    void setKind(MediaKind kind);
    [[nodiscard]] QString kindText() const { return rawValue(m_kind); }
    void setKindText(const QString& kind);

    [[nodiscard]] PosterModel* titles() const { return m_titles; }
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QString scrollKey() const;
    [[nodiscard]] QString summary() const { return m_summary; }
    [[nodiscard]] QStringList genres() const { return genreList(source()); }
    [[nodiscard]] QVariantList decades() const;
    [[nodiscard]] qreal tileWidth() const;
    [[nodiscard]] bool showsEmptyState() const;
    [[nodiscard]] bool isLoadingLibrary() const;
    [[nodiscard]] QString emptySymbol() const;
    [[nodiscard]] QString emptyTitle() const;
    [[nodiscard]] QString emptyMessage() const;
    [[nodiscard]] QString emptyActionTitle() const;
    [[nodiscard]] QString folderToChoose() const;

    /// The screen came into view: an order left at "Titre (A → Z)", the navigation state's
    /// first order, gives way to the order the settings open sections with.
    Q_INVOKABLE void shown();
    /// The empty state's button: every genre, decade and viewing state; search and order stay.
    Q_INVOKABLE void resetFilters();

    // The screen's rules, over the titles of its kind before any search or filter.
    /// "12 films · 3 vus · 4,2 Go"; "5 séries · 40 épisodes · 1 terminée · 80 Go" (singular for 0 and 1).
    [[nodiscard]] static QString summaryText(MediaKind kind, const QList<LibraryItem>& source);
    /// Every genre once, in code point order.
    [[nodiscard]] static QStringList genreList(const QList<LibraryItem>& source);
    /// Every decade of a dated title once, the most recent first.
    [[nodiscard]] static QList<int> decadeList(const QList<LibraryItem>& source);
    /// The poster width of a density, larger in TV mode.
    [[nodiscard]] static qreal tileWidthFor(AppSettings::PosterDensity density, bool tvMode);
    /// What the navigation state asks of the titles.
    [[nodiscard]] static LibraryQueryState queryState(const AppState& state);
    /// Where the query puts a changed title among the rows of a list it made, without a search,
    /// from one of the store's cuts in `items` order (see `LibraryQuery::rowAmong`).
    [[nodiscard]] static std::optional<qsizetype> rowAmong(
        const PosterModel& shown, const LibraryItem& item, const LibraryQueryState& state, const LibraryStore& store);

Q_SIGNALS:
    void sourcesChanged();
    void kindChanged();
    /// The titles of the kind changed (before any search or filter).
    void sourceChanged();
    void summaryChanged();
    void shownChanged();
    void emptyStateChanged();
    void tileWidthChanged();
    void loadingLibraryChanged();

private:
    void follow();
    /// The store's titles of the kind, read in place: a copy kept here would make the store copy
    /// its whole list at the next change of one title.
    [[nodiscard]] const QList<LibraryItem>& source() const;
    void reloadSource();
    /// One title changed in place: its row alone changes unless it enters, leaves or moves.
    void followItem(const LibraryItem& before, const LibraryItem& after);
    void requery();
    void updateSummary();
    /// Where the kind's folder stands, read from the settings and the disk.
    enum class FolderState { present, unset, missing };
    /// The films' or series' folder, as set.
    [[nodiscard]] std::optional<QString> folderPath() const;
    [[nodiscard]] FolderState folderState() const;

    /// What the summary counts, moved by one title's share when that title changes.
    struct SummaryFigures
    {
        qint64 titles = 0;
        qint64 files = 0;
        qint64 finished = 0;
        qint64 bytes = 0;

        /// `sign` 1 counts the title in, -1 takes it out.
        void count(const LibraryItem& item, int sign);
        [[nodiscard]] QString text(MediaKind kind) const;
    };

    QPointer<LibraryStore> m_store;
    QPointer<AppState> m_appState;
    QPointer<AppSettings> m_settings;
    MediaKind m_kind = MediaKind::movie;
    SummaryFigures m_figures;
    QString m_summary;
    PosterModel* m_titles;
};
