/*
 * Compares the files of one series with its known episodes and hands the gaps to the view as
 * finished texts and maps. The services and the media id are set first; the series is then looked
 * up in the store at each use, so changes there are picked up. load() starts runLoad(), which
 * fills the gaps, the error and the loading flags, and the body, subtitle and season list are all
 * derived from these. Searches leave through request() as a pending download on the app state,
 * while following is left to the watcher.
 */
#include "Views/Downloads/MissingEpisodes.h"

#include "App/AppContainer.h"
#include "App/AppState.h"
#include "Design/Format.h"
#include "Models/FrenchCount.h"
#include "Models/VideoFile.h"
#include "Services/Download/SeriesWatcher.h"
#include "Services/Metadata/MissingEpisodesService.h"
#include "Store/LibraryStore.h"

#include <QFileInfo>

MissingEpisodes::MissingEpisodes(QObject* parent)
    : QObject(parent)
{
}

void MissingEpisodes::setApp(AppContainer* app)
{
    if (m_app == app)
        return;
    m_app = app;
    // The values are matched by position, so they must keep the order of the fields in Services:
    // service, appState, store, watcher.
    if (app)
        setServices({ &app->missingEpisodes(), app->appState(), app->store(), app->seriesWatcher() });
    Q_EMIT servicesChanged();
}

void MissingEpisodes::setServices(Services services)
{
    // Without this, signals from the former store or watcher would still reach the block, and
    // setting the same services twice would make each change signal twice.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_services = services;
    if (m_services.watcher)
        m_connections.append(
            connect(m_services.watcher, &SeriesWatcher::followedChanged, this, &MissingEpisodes::followChanged));
    // The series may get its TMDB id while the page stays open.
    if (m_services.store) {
        m_connections.append(
            connect(m_services.store, &LibraryStore::itemsChanged, this, &MissingEpisodes::followChanged));
        m_connections.append(
            connect(m_services.store, &LibraryStore::itemChanged, this, &MissingEpisodes::followChanged));
    }
    Q_EMIT stateChanged();
    // followed() depends on both the watcher and the store, so the button must be read again once
    // either is replaced.
    Q_EMIT followChanged();
}

void MissingEpisodes::setMediaID(const QString& mediaID)
{
    if (m_mediaID == mediaID)
        return;
    m_mediaID = mediaID;
    Q_EMIT servicesChanged();
    // followed() is worked out from the current series, so a new id can change the follow button
    // too.
    Q_EMIT followChanged();
}

std::optional<LibraryItem> MissingEpisodes::item() const
{
    return m_services.store ? m_services.store->item(m_mediaID) : std::nullopt;
}

// The order of the tests decides: loading hides an earlier error or result, and an error comes
// before the gaps, so a failed refresh shows the error even if older gaps are still held.
// m_hasLoaded cannot reveal a failure, as it is set after one too.
MissingEpisodes::Body MissingEpisodes::body() const
{
    if (m_isLoading)
        return Body::loading;
    if (m_errorText)
        return Body::error;
    if (!m_hasLoaded)
        return Body::notChecked;
    return totalMissing() == 0 ? Body::complete : Body::gaps;
}

int MissingEpisodes::totalMissing() const
{
    int total = 0;
    for (const SeasonGap& gap : m_gaps)
        total += int(gap.missing.size());
    return total;
}

QString MissingEpisodes::subtitle() const
{
    if (!m_hasLoaded)
        return QStringLiteral("Comparer avec la liste TMDB");
    // A first comparison that failed knows nothing yet: it does not claim that nothing is missing.
    if (m_errorText && m_gaps.isEmpty())
        return QStringLiteral("Comparaison impossible");
    const int total = totalMissing();
    if (total == 0)
        return QStringLiteral("Rien ne manque");
    // arg() replaces both places marked %2 at once, so noun and adjective agree: 3 gives "3
    // épisodes absents du disque".
    return QStringLiteral("%1 épisode%2 absent%2 du disque").arg(total).arg(FrenchCount::pluralS(total));
}

QString MissingEpisodes::episodeCode(int season, int episode)
{
    // The optional is read without a test, which relies on a file with both season and episode set
    // having a code.
    return *VideoFile { .season = season, .episode = episode }.episodeCode();
}

// Flattens one season into a map for QML; an episode without a title or air date gets a substitute
// text, so the view has no null to handle.
QVariantMap MissingEpisodes::seasonMap(const SeasonGap& gap) const
{
    QVariantList episodes;
    for (const MissingEpisode& episode : gap.missing) {
        const QString code = episodeCode(episode.season, episode.episode);
        episodes.append(QVariantMap { { QStringLiteral("season"), episode.season },
            { QStringLiteral("episode"), episode.episode }, { QStringLiteral("code"), code },
            { QStringLiteral("title"), episode.title.value_or(QStringLiteral("Titre inconnu")) },
            { QStringLiteral("airDate"), Format::airDate(episode.airDate).value_or(QString()) },
            { QStringLiteral("help"), QStringLiteral("Chercher ") + code } });
    }
    const int missing = int(gap.missing.size());
    // With 8 episodes owned of 10 expected, "counts" reads "8/10". The expanded flag comes from
    // m_expanded, which is kept apart from the gaps and so outlives a new comparison.
    return { { QStringLiteral("season"), gap.season },
        { QStringLiteral("title"), QStringLiteral("Saison %1").arg(gap.season) },
        { QStringLiteral("counts"), QStringLiteral("%1/%2").arg(gap.owned).arg(gap.expected) },
        { QStringLiteral("missingText"),
            QStringLiteral("%1 manquant%2").arg(missing).arg(FrenchCount::pluralS(missing)) },
        { QStringLiteral("expanded"), m_expanded.contains(gap.season) }, { QStringLiteral("episodes"), episodes } };
}

QVariantList MissingEpisodes::seasons() const
{
    QVariantList list;
    for (const SeasonGap& gap : m_gaps) {
        // Complete seasons may be present in m_gaps, but they are not listed.
        if (!gap.missing.isEmpty())
            list.append(seasonMap(gap));
    }
    return list;
}

// Tries the library key as a path, then the folder of the primary file. If neither serves, the key
// is returned although nothing exists there; an unknown series gives an empty string.
QString MissingEpisodes::seriesFolder() const
{
    const std::optional<LibraryItem> series = item();
    if (!series)
        return {};
    const QString key = series->media.libraryKey;
    if (QFileInfo::exists(key))
        return key;
    if (const std::optional<VideoFile> first = series->primaryFile())
        return QFileInfo(first->path).absolutePath();
    return key;
}

void MissingEpisodes::load(bool force)
{
    (void)runLoad(force);
}

// Publishes the loading state, waits for the service, then stores either the gaps or an error
// text.
QCoro::Task<> MissingEpisodes::runLoad(bool force)
{
    // The block can be destroyed during the wait, for instance when its page closes; this pointer
    // tells the code after it.
    const QPointer<MissingEpisodes> self(this);
    const QPointer<MissingEpisodesService> service = m_services.service;
    const std::optional<LibraryItem> series = item();
    // Leaves before any state is touched, so the view is not left loading.
    if (!service || !series)
        co_return;
    m_isLoading = true;
    // The old error goes now, but the old gaps stay until a new result replaces them, so a failed
    // refresh does not lose them.
    m_errorText.reset();
    Q_EMIT stateChanged();
    const std::optional<qint64> tmdbID = series->media.tmdbID;
    // Must come before gaps(), so that a forced comparison does not start from what the service
    // held for this id.
    if (force && tmdbID)
        service->forget(*tmdbID);
    auto comparing = service->gaps(tmdbID, ownedEpisodeKeys(series->files));
    const auto result = co_await comparing;
    // No member may be touched between the wait and this test.
    if (!self)
        co_return;
    if (result.ok()) {
        m_gaps = result.value();
        // Opens the first season that lacks something: with season 1 complete and season 2 short,
        // season 2 opens. It only adds to the set, so seasons the user opened stay open after a
        // refresh.
        for (const SeasonGap& gap : m_gaps) {
            if (!gap.missing.isEmpty()) {
                m_expanded.insert(gap.season);
                break;
            }
        }
    } else {
        m_errorText = MissingEpisodesService::description(result.error());
    }
    // Set after a failure as well, which lets showsRefresh() offer another try.
    m_hasLoaded = true;
    m_isLoading = false;
    Q_EMIT stateChanged();
}

void MissingEpisodes::toggleSeason(int season)
{
    // remove() returns whether the season was in the set, so one call both tests and closes it.
    if (!m_expanded.remove(season))
        m_expanded.insert(season);
    Q_EMIT stateChanged();
}

// A season without an episode asks for the whole season. The series folder goes along as the
// destination, and without a series or an app state nothing is posted.
void MissingEpisodes::request(std::optional<int> season, std::optional<int> episode)
{
    const std::optional<LibraryItem> series = item();
    if (!series || !m_services.appState)
        return;
    const Media& media = series->media;
    ReleaseQuery query { .title = media.title,
        .year = media.year ? std::optional<int>(int(*media.year)) : std::nullopt,
        .season = season,
        .episode = episode,
        .kind = MediaKind::series };
    m_services.appState->setPendingDownload(PendingDownload::make(std::move(query), seriesFolder(), media.posterURL));
}

void MissingEpisodes::searchEpisode(int season, int episode)
{
    request(season, episode);
}

void MissingEpisodes::downloadSeason(int season)
{
    request(season, std::nullopt);
}

// A series the store does not know, or one with no TMDB id, counts as not followed.
bool MissingEpisodes::followed() const
{
    if (!m_services.watcher)
        return false;
    const std::optional<LibraryItem> series = item();
    return series && series->media.tmdbID && m_services.watcher->isFollowed(*series->media.tmdbID);
}

// Nothing is signalled here: the button is updated through the watcher's followedChanged,
// connected in setServices().
void MissingEpisodes::toggleFollow()
{
    if (!m_services.watcher)
        return;
    if (const std::optional<LibraryItem> series = item())
        m_services.watcher->toggleFollow(*series);
}
