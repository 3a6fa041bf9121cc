#pragma once

#include "App/AppContainer.h"
#include "Models/LibraryItem.h"
#include "Services/Metadata/SeasonGap.h"

#include <QCoroTask>
#include <QMetaEnum>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AppState;
class LibraryStore;
class MissingEpisodesService;
class SeriesWatcher;

/// The missing-episodes block of a series page: on request, compares the series' files with TMDB's
/// aired episodes, lists the gaps season by season, and turns one episode or a whole season into a
/// release search. Nothing is asked of TMDB until the user asks; the state lives with the block.
class MissingEpisodes : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppContainer* app READ app WRITE setApp NOTIFY servicesChanged FINAL)
    Q_PROPERTY(QString mediaID READ mediaID WRITE setMediaID NOTIFY servicesChanged FINAL)
    Q_PROPERTY(Body body READ body NOTIFY stateChanged FINAL)
    /// The same as its case name, for the view.
    Q_PROPERTY(QString bodyName READ bodyName NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsRefresh READ showsRefresh NOTIFY stateChanged FINAL)
    Q_PROPERTY(QVariantList seasons READ seasons NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool followed READ followed NOTIFY followChanged FINAL)
    Q_PROPERTY(QString followTitle READ followTitle NOTIFY followChanged FINAL)
    Q_PROPERTY(QString followSymbol READ followSymbol NOTIFY followChanged FINAL)

public:
    enum class Body { loading, error, notChecked, complete, gaps };
    Q_ENUM(Body)

    struct Services
    {
        MissingEpisodesService* service = nullptr;
        AppState* appState = nullptr;
        LibraryStore* store = nullptr;
        /// Keeps the followed series; the follow button does nothing without it.
        SeriesWatcher* watcher = nullptr;
    };

    explicit MissingEpisodes(QObject* parent = nullptr);

    [[nodiscard]] AppContainer* app() const { return m_app; }
    void setApp(AppContainer* app);
    void setServices(Services services);
    [[nodiscard]] QString mediaID() const { return m_mediaID; }
    void setMediaID(const QString& mediaID);

    [[nodiscard]] Body body() const;
    [[nodiscard]] QString bodyName() const
    {
        return QString::fromLatin1(QMetaEnum::fromType<Body>().valueToKey(int(body())));
    }
    [[nodiscard]] int totalMissing() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QString errorText() const { return m_errorText.value_or(QString()); }
    [[nodiscard]] bool showsRefresh() const { return m_hasLoaded && !m_isLoading; }
    /// The seasons with missing episodes, each a map: "season", "title", "counts", "missingText",
    /// "expanded" and "episodes" (maps of "season", "episode", "code", "title", "airDate", "help").
    [[nodiscard]] QVariantList seasons() const;
    [[nodiscard]] const QList<SeasonGap>& gaps() const { return m_gaps; }
    [[nodiscard]] const QSet<int>& expandedSeasons() const { return m_expanded; }
    /// Where the series' downloads go: its library folder when it exists, else its first file's folder.
    [[nodiscard]] QString seriesFolder() const;
    /// Whether the watcher follows the series: never for a series without a TMDB id.
    [[nodiscard]] bool followed() const;
    [[nodiscard]] QString followTitle() const
    {
        return followed() ? QStringLiteral("Série suivie") : QStringLiteral("Suivre");
    }
    [[nodiscard]] QString followSymbol() const
    {
        return followed() ? QStringLiteral("bell.fill") : QStringLiteral("bell");
    }
    /// "S01E05".
    [[nodiscard]] static QString episodeCode(int season, int episode);

    /// "Vérifier ce qui manque" (false) and the refresh button (true).
    Q_INVOKABLE void load(bool force);
    Q_INVOKABLE void toggleSeason(int season);
    /// The download button of a missing episode.
    Q_INVOKABLE void searchEpisode(int season, int episode);
    /// "Tout récupérer" of a season.
    Q_INVOKABLE void downloadSeason(int season);
    /// The follow button: the watcher follows the series or stops, and says so in its banner.
    Q_INVOKABLE void toggleFollow();

    /// The comparison behind `load`, for tests that await its end.
    [[nodiscard]] QCoro::Task<> runLoad(bool force);

Q_SIGNALS:
    void servicesChanged();
    void stateChanged();
    void followChanged();

private:
    [[nodiscard]] std::optional<LibraryItem> item() const;
    void request(std::optional<int> season, std::optional<int> episode);
    [[nodiscard]] QVariantMap seasonMap(const SeasonGap& gap) const;

    QPointer<AppContainer> m_app;
    Services m_services;
    QList<QMetaObject::Connection> m_connections;
    QString m_mediaID;
    QList<SeasonGap> m_gaps;
    bool m_isLoading = false;
    std::optional<QString> m_errorText;
    bool m_hasLoaded = false;
    QSet<int> m_expanded;
};
