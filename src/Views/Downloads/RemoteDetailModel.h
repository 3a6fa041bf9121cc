#pragma once

#include "Models/Media.h"
#include "Services/Download/Availability.h"
#include "Services/Download/ReleaseQuery.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

Q_MOC_INCLUDE("App/AppContainer.h")

class AppContainer;
class AppState;
class LibraryStore;
class ReleaseAvailability;

/// The page of a catalogue title known by its TMDB id and the kind its route carries: it fetches
/// the record, shows it, then asks the indexers what they have for it. Every load restarts from
/// nothing and carries a number: the answers of a load that a newer one replaced (the page came
/// back on screen, retried, or was given another title or kind) change nothing. What the library
/// and the wish list say of the title is read from the store each time, so it follows them.
class RemoteDetailModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer* container READ container WRITE setContainer NOTIFY servicesChanged FINAL)
    Q_PROPERTY(qint64 tmdbID READ tmdbID WRITE setTmdbID NOTIFY routeChanged FINAL)
    /// "movie" or "series".
    Q_PROPERTY(QString kind READ kindText WRITE setKindText NOTIFY routeChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY stateChanged FINAL)
    /// The failure block's message.
    Q_PROPERTY(QString failureText READ failureText NOTIFY stateChanged FINAL)
    /// The record's title once it is there, "Chargement…" before and after a failure.
    Q_PROPERTY(QString columnTitle READ columnTitle NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString backdropURL READ backdropURL NOTIFY stateChanged FINAL)
    Q_PROPERTY(QVariantMap hero READ hero NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString overview READ overview NOTIFY stateChanged FINAL)
    Q_PROPERTY(QVariantList cast READ cast NOTIFY stateChanged FINAL)
    /// The record's TMDB id; 0 without one.
    Q_PROPERTY(qint64 recordTmdbID READ recordTmdbID NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasTrailer READ hasTrailer NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString trailerURL READ trailerURL NOTIFY stateChanged FINAL)
    /// Empty when no address can be made.
    Q_PROPERTY(QString tmdbAddress READ tmdbAddress NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasAvailability READ hasAvailability NOTIFY availabilityChanged FINAL)
    Q_PROPERTY(QString downloadLabel READ downloadLabel NOTIFY availabilityChanged FINAL)
    /// { label, value } cells of the information card.
    Q_PROPERTY(QVariantList infoRows READ infoRows NOTIFY availabilityChanged FINAL)
    Q_PROPERTY(bool owned READ owned NOTIFY libraryChanged FINAL)
    Q_PROPERTY(QString ownedSentence READ ownedSentence NOTIFY libraryChanged FINAL)
    Q_PROPERTY(bool wished READ wished NOTIFY libraryChanged FINAL)
    Q_PROPERTY(QString wishLabel READ wishLabel NOTIFY libraryChanged FINAL)
    Q_PROPERTY(QString wishSymbol READ wishSymbol NOTIFY libraryChanged FINAL)
    /// The trailer sheet is up.
    Q_PROPERTY(bool showsTrailer MEMBER m_showsTrailer NOTIFY showsTrailerChanged FINAL)

public:
    /// Where the record and the availability come from; the program's are the library store's
    /// catalogue and release availability, tests give their own.
    struct Sources
    {
        /// The title's complete record; none when it cannot be had.
        std::function<QCoro::Task<std::optional<Media>>(MediaKind, qint64)> record;
        /// The kept outcome of a recent search; never searches.
        std::function<std::optional<Availability>(const ReleaseQuery&)> cached;
        std::function<QCoro::Task<Availability>(ReleaseQuery)> probe;

        /// Both must outlive every load started through the result.
        [[nodiscard]] static Sources of(LibraryStore& store, ReleaseAvailability& availability);
    };

    struct Services
    {
        LibraryStore* store = nullptr;
        AppState* appState = nullptr;
        Sources sources;
    };

    static inline const QString FailureText = QStringLiteral("Impossible de récupérer la fiche depuis TMDB.");

    explicit RemoteDetailModel(QObject* parent = nullptr);
    ~RemoteDetailModel() override;

    [[nodiscard]] AppContainer* container() const { return m_container; }
    void setContainer(AppContainer* container);
    void configure(Services services);

    [[nodiscard]] qint64 tmdbID() const { return m_tmdbID; }
    void setTmdbID(qint64 tmdbID);
    [[nodiscard]] MediaKind kind() const { return m_kind; }
    void setKind(MediaKind kind);

    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool hasRecord() const { return m_record.has_value(); }
    [[nodiscard]] const std::optional<Media>& record() const { return m_record; }
    [[nodiscard]] const std::optional<QString>& errorText() const { return m_errorText; }
    [[nodiscard]] const std::optional<Availability>& availability() const { return m_availability; }
    [[nodiscard]] QString failureText() const;
    [[nodiscard]] QString columnTitle() const;
    [[nodiscard]] QString backdropURL() const;
    [[nodiscard]] QVariantMap hero() const;
    [[nodiscard]] QString overview() const;
    [[nodiscard]] QVariantList cast() const;
    [[nodiscard]] qint64 recordTmdbID() const;
    [[nodiscard]] bool hasTrailer() const;
    [[nodiscard]] QString trailerURL() const;
    [[nodiscard]] QString tmdbAddress() const;
    [[nodiscard]] bool hasAvailability() const { return m_availability.has_value(); }
    [[nodiscard]] QString downloadLabel() const;
    [[nodiscard]] QVariantList infoRows() const;
    [[nodiscard]] bool owned() const;
    [[nodiscard]] QString ownedSentence() const;
    [[nodiscard]] bool wished() const;
    [[nodiscard]] QString wishLabel() const;
    [[nodiscard]] QString wishSymbol() const;
    /// The release query of the shown record; none before it is there.
    [[nodiscard]] std::optional<ReleaseQuery> releaseQuery() const;

    /// The page came on screen: a new load.
    Q_INVOKABLE void appeared();
    /// The page left the screen; the load under way still stores what it gets.
    Q_INVOKABLE void disappeared() { m_onScreen = false; }
    /// "Réessayer": the whole load again, whether or not the page is on screen.
    Q_INVOKABLE void retry();

    /// Asks the main window for the release picker, whatever the indexers said.
    Q_INVOKABLE void download() const;
    Q_INVOKABLE void toggleWish() const;
    /// Opens the library's page of the title above this one.
    Q_INVOKABLE void openLibraryPage() const;
    Q_INVOKABLE void openTMDB() const;
    Q_INVOKABLE void openPerson(qint64 personID, const QString& name) const;

Q_SIGNALS:
    void servicesChanged();
    void routeChanged();
    void stateChanged();
    void availabilityChanged();
    void libraryChanged();
    void showsTrailerChanged();

private:
    [[nodiscard]] QString kindText() const { return rawValue(m_kind); }
    void setKindText(const QString& kind);
    void routeChangedWhileShown();
    void setAvailability(std::optional<Availability> availability);
    QCoro::Task<> load();

    AppContainer* m_container = nullptr; ///< the program's, alive for the whole run
    Services m_services;
    QList<QMetaObject::Connection> m_connections;
    qint64 m_tmdbID = 0;
    MediaKind m_kind = MediaKind::movie;
    std::optional<Media> m_record;
    std::optional<Availability> m_availability;
    bool m_isLoading = true;
    std::optional<QString> m_errorText;
    bool m_showsTrailer = false;
    bool m_onScreen = false;
    quint64 m_load = 0; ///< the number of the latest load; an older one's answers are dropped
};
