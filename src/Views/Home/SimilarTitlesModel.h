#pragma once

#include "CatalogueModel.h"
#include "Components/LatestLoad.h"
#include "Components/PosterModel.h"
#include "HomeCatalogue.h"
#include "Store/LibraryStore.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("App/AppContainer.h")

class AppContainer;
class AppSettings;
class AppState;
class LibraryStore;

/// The similar titles of a title page: library titles sharing a genre (recomputed whenever the
/// library changes) and the catalogue's recommendations, fetched when the section is made and again
/// whenever the TMDB id changes. A newer fetch always wins: an older one that ends late, or one the
/// section dropped, changes nothing and never leaves the loading line on.
class SimilarTitlesModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(AppContainer* container READ container WRITE setContainer NOTIFY servicesChanged FINAL)
    /// "movie" or "series".
    Q_PROPERTY(QString kind READ kindText WRITE setKindText NOTIFY inputsChanged FINAL)
    /// 0 for none.
    Q_PROPERTY(qint64 tmdbID READ tmdbIDValue WRITE setTmdbIDValue NOTIFY tmdbIDChanged FINAL)
    /// 0 for none.
    Q_PROPERTY(qint64 excluding READ excludingValue WRITE setExcludingValue NOTIFY inputsChanged FINAL)
    Q_PROPERTY(QStringList genres READ genres WRITE setGenres NOTIFY inputsChanged FINAL)
    Q_PROPERTY(QString localID READ localIDText WRITE setLocalIDText NOTIFY inputsChanged FINAL)
    Q_PROPERTY(PosterModel* fromLibrary READ fromLibrary CONSTANT FINAL)
    Q_PROPERTY(QString sharedGenresLabel READ sharedGenresLabelText NOTIFY inputsChanged FINAL)
    Q_PROPERTY(CatalogueModel* entries READ entries CONSTANT FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged FINAL)
    /// The library part's poster width, as every poster row of the home screen.
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY cardWidthChanged FINAL)

public:
    struct Services
    {
        LibraryStore* store = nullptr;
        HomeCatalogue catalogue;
        AppSettings* settings = nullptr;
        AppState* appState = nullptr;
    };

    explicit SimilarTitlesModel(QObject* parent = nullptr);
    ~SimilarTitlesModel() override;

    [[nodiscard]] AppContainer* container() const { return m_container; }
    void setContainer(AppContainer* container);
    void configure(Services services);

    [[nodiscard]] MediaKind kind() const { return m_kind; }
    void setKind(MediaKind kind);
    [[nodiscard]] std::optional<qint64> tmdbID() const { return m_tmdbID; }
    void setTmdbID(std::optional<qint64> tmdbID);
    void setExcluding(std::optional<qint64> excluding);
    [[nodiscard]] const QStringList& genres() const { return m_genres; }
    void setGenres(const QStringList& genres);
    void setLocalID(std::optional<QString> localID);

    [[nodiscard]] PosterModel* fromLibrary() { return &m_fromLibrary; }
    [[nodiscard]] CatalogueModel* entries() { return &m_entries; }
    [[nodiscard]] bool isLoading() const { return m_loads.isLoading(); }
    [[nodiscard]] double cardWidth() const;

    /// The section came on screen: the first fetch. Later ones follow changes of the TMDB id.
    void appear();
    /// The section left the screen: the fetch under way is dropped.
    void disappear();

    void classBegin() override { }
    void componentComplete() override { appear(); }

Q_SIGNALS:
    void servicesChanged();
    void inputsChanged();
    void tmdbIDChanged();
    void loadingChanged();
    void cardWidthChanged();

private:
    [[nodiscard]] QString kindText() const { return rawValue(m_kind); }
    void setKindText(const QString& kind);
    [[nodiscard]] qint64 tmdbIDValue() const { return m_tmdbID.value_or(0); }
    void setTmdbIDValue(qint64 id) { setTmdbID(id > 0 ? std::optional(id) : std::nullopt); }
    [[nodiscard]] qint64 excludingValue() const { return m_excluding.value_or(0); }
    void setExcludingValue(qint64 id) { setExcluding(id > 0 ? std::optional(id) : std::nullopt); }
    [[nodiscard]] QString localIDText() const { return m_localID.value_or(QString()); }
    void setLocalIDText(const QString& id) { setLocalID(id.isEmpty() ? std::nullopt : std::optional(id)); }
    [[nodiscard]] QString sharedGenresLabelText() const;

    void updateLibraryPart();
    [[nodiscard]] QCoro::Task<> load();

    AppContainer* m_container = nullptr; ///< the program's, alive for the whole run
    Services m_services;
    QList<QMetaObject::Connection> m_connections;
    MediaKind m_kind = MediaKind::movie;
    std::optional<qint64> m_tmdbID;
    std::optional<qint64> m_excluding;
    QStringList m_genres;
    std::optional<QString> m_localID;
    PosterModel m_fromLibrary;
    CatalogueModel m_entries;
    LatestLoad m_loads { [this] { Q_EMIT loadingChanged(); } };
    bool m_onScreen = false;
};
