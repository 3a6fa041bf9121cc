/*
 * Turns the state of one release search into what the picker sheet displays, and works out the
 * folder and request a chosen release is downloaded under. Services and the pending request come
 * in through setApp and setServices, which also subscribes to settings, library, source and
 * session changes. Those signals lead to changed(), which rebuilds the rows and then emits
 * stateChanged so that bindings read the getters again. The getters start from shown(), the raw
 * list, or from visibleResults(), the same list after preferences and blocked sources are applied.
 * Filtering rules and much of the wording are delegated to ReleasePickerRules.
 */
#include "Views/Downloads/ReleasePicker.h"

#include "App/AppContainer.h"
#include "App/AppState.h"
#include "Models/FrenchCount.h"
#include "Models/FrenchText.h"
#include "Models/Text.h"
#include "Models/TitleMatcher.h"
#include "Persistence/AppSettings.h"
#include "Services/Account/AccountService.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/ReleaseAvailability.h"
#include "Services/Download/ReleaseSearchEngine.h"
#include "Services/Download/SourceReputation.h"
#include "Store/LibraryStore.h"
#include "Views/Downloads/ReleasePickerRules.h"
#include "Views/Downloads/ScheduleChoice.h"

#include <QFileInfo>

ReleasePicker::ReleasePicker(QObject* parent)
    : QObject(parent)
{
}

void ReleasePicker::setApp(AppContainer* app)
{
    if (m_app == app)
        return;
    m_app = app;
    if (app) {
        // The values fill Services by position, so their order has to follow the struct's fields.
        // With no pending download, a default request is passed instead.
        setServices({ &app->availability(), &app->sourceReputation(), app->downloads(), app->store(), app->settings(),
                        app->releaseSearch(), app->appState(), app->sharedDownloads(), app->social(), app->account(),
                        &app->clock() },
            app->appState()->pendingDownload().value_or(PendingDownload {}));
    }
    Q_EMIT servicesChanged();
}

// Can be called again with other services: the steps run from dropping the old subscriptions,
// through storing the new state, to subscribing again and announcing everything.
void ReleasePicker::setServices(Services services, PendingDownload request)
{
    // Without this, a second call would leave the former services still triggering updates, and
    // would connect unchanged ones twice.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_services = services;
    m_request = std::move(request);
    m_manualQuery = m_request.query.title;
    m_searchedFor = m_request.query;
    // Reads both m_services and m_request, so it has to come after they are stored.
    m_owned = findOwned();
    if (AppSettings* settings = m_services.settings) {
        // Both signals share one loop because their member pointers have the same type; a signal
        // with another signature would need its own connect.
        for (const auto signal : { &AppSettings::preferFrenchReleasesChanged, &AppSettings::minimumResolutionChanged })
            m_connections.append(connect(settings, signal, this, &ReleasePicker::changed));
    }
    if (m_services.store) {
        // m_owned is a cached copy of a library item, so it is looked up again before changed()
        // makes the view read ownedTitle and ownedDetail.
        const auto follow = [this] {
            m_owned = findOwned();
            changed();
        };
        m_connections.append(connect(m_services.store, &LibraryStore::itemsChanged, this, follow));
        m_connections.append(connect(m_services.store, &LibraryStore::itemChanged, this, follow));
    }
    if (m_services.search)
        m_connections.append(
            connect(m_services.search, &ReleaseSearchEngine::sourcesChanged, this, &ReleasePicker::changed));
    if (m_services.account)
        m_connections.append(connect(m_services.account, &AccountService::sessionChanged, this, &ReleasePicker::changed));
    Q_EMIT requestChanged();
    Q_EMIT manualQueryChanged();
    changed();
}

// The one way to announce a change of state. Rows are rebuilt before stateChanged is emitted, so a
// binding that reacts to the signal finds a list that agrees with the other properties.
void ReleasePicker::changed()
{
    republish();
    Q_EMIT stateChanged();
}

// Rebuilds all the rows from visibleResults(), in the same order. addRow, scheduleRow and shareRow
// depend on this: they take a row number and look it up in a fresh visibleResults().
void ReleasePicker::republish()
{
    const QList<ReleaseResult> visible = visibleResults();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<ReleaseRowData> rows;
    rows.reserve(visible.size());
    const QSet<QString> troubled = m_services.reputation ? m_services.reputation->troubled() : QSet<QString>();
    // hasBest() filters the whole list again, so it is asked once, before the loop.
    const bool leads = hasBest();
    for (qsizetype at = 0; at < visible.size(); ++at) {
        const ReleaseResult& release = visible[at];
        // Only row 0 can be marked as the best. An empty m_addingID equals no release id, so no
        // row is marked as being added while nothing is under way.
        rows.append(ReleaseListModel::rowFor(
            release, leads && at == 0, m_addingID == release.id, troubled.contains(release.source), now));
    }
    m_releases.show(std::move(rows));
}

// Without a reputation service, no source counts as blocked.
bool ReleasePicker::isBlocked(const QString& source) const
{
    return m_services.reputation && m_services.reputation->isBlocked(source);
}

// Computed anew at each call, never cached, so a changed preference or a newly blocked source
// takes effect at once. Without settings, the filters keep their default values.
QList<ReleaseResult> ReleasePicker::visibleResults() const
{
    ReleasePickerRules::Filters filters { .showBlocked = m_showBlocked,
        .isBlocked = [this](const QString& source) { return isBlocked(source); } };
    if (m_services.settings) {
        filters.preferFrench = m_services.settings->preferFrenchReleases();
        filters.minimumResolution = m_services.settings->minimumResolution();
    }
    return ReleasePickerRules::visible(shown(), filters);
}

bool ReleasePicker::showsApproximate() const
{
    // Judges the raw list, not the filtered one: a relevant release hidden by a preference still
    // makes this false. The emptiness test is needed because none_of is true for an empty list.
    const QList<ReleaseResult>& listed = shown();
    return !m_isSearching && !listed.isEmpty()
        && std::none_of(listed.cbegin(), listed.cend(),
            [this](const ReleaseResult& release) { return ReleaseAvailability::isRelevant(release, m_searchedFor); });
}

// Another film's release is never offered as the best one, not even while the search runs.
std::optional<ReleaseResult> ReleasePicker::best() const
{
    const QList<ReleaseResult> visible = visibleResults();
    // Only the first visible release is judged: if it is irrelevant and the second is relevant,
    // there is still no best. Relevance is measured against m_searchedFor, so after a refined
    // search it is the typed text that counts.
    if (visible.isEmpty() || !ReleaseAvailability::isRelevant(visible.first(), m_searchedFor))
        return std::nullopt;
    return visible.first();
}

QStringList ReleasePicker::blockedHere() const
{
    // Starts from the raw list and ignores m_showBlocked, so the names stay available while the
    // blocked releases are being displayed.
    return ReleasePickerRules::blockedSources(shown(), [this](const QString& source) { return isBlocked(source); });
}

// Looks for the requested title in the library by kind, year and similarity of normalized titles.
// The first item that passes decides the answer, through ownedPart.
std::optional<LibraryItem> ReleasePicker::findOwned() const
{
    if (!m_services.store || m_request.query.title.isEmpty())
        return std::nullopt;
    const ReleaseQuery& query = m_request.query;
    const QString wanted = TitleMatcher::normalize(query.title);
    for (const LibraryItem& item : m_services.store->items()) {
        const Media& media = item.media;
        // A request without a year accepts any year; one with a year rejects an item whose year
        // differs, however close the title.
        if (media.kind != query.kind || (query.year && media.year != query.year))
            continue;
        // The bound is strict: a similarity of exactly 0.9 is not a match.
        if (TitleMatcher::similarityOfNormalized(TitleMatcher::normalize(media.title), wanted) > 0.9)
            return ownedPart(item, query);
    }
    return std::nullopt;
}

// What the library holds of what is asked: a whole title, or one episode's files. A season asked
// for comes from the episodes the library lacks, and is never said to be there.
std::optional<LibraryItem> ReleasePicker::ownedPart(LibraryItem item, const ReleaseQuery& query)
{
    if (!query.season)
        return item;
    if (!query.episode)
        return std::nullopt;
    // The item was passed by value, so removing files leaves the library's own copy alone. For
    // season 2, episode 5, an item holding only episodes 4 and 6 of that season ends up with no
    // files and counts as not owned.
    item.files.removeIf([&](const VideoFile& file) {
        return file.season != qint64(*query.season) || file.episode != qint64(*query.episode);
    });
    return item.files.isEmpty() ? std::nullopt : std::optional(std::move(item));
}

// The folder shown on the sheet, chosen from the request's kind alone. folderFor also weighs the
// release's title, so the two can differ for a given release.
QString ReleasePicker::destination() const
{
    // A preferred folder that no longer exists is passed over in favour of the engine's default.
    if (m_request.preferredFolder && QFileInfo::exists(*m_request.preferredFolder))
        return *m_request.preferredFolder;
    return m_services.engine ? m_services.engine->defaultDestination(m_request.query.kind) : QString();
}

QString ReleasePicker::downloadFolder(const QString& releaseTitle) const
{
    return folderFor(m_request, releaseTitle);
}

QString ReleasePicker::folderFor(const PendingDownload& request, const QString& releaseTitle) const
{
    if (request.preferredFolder && QFileInfo::exists(*request.preferredFolder))
        return *request.preferredFolder;
    // The kind comes from the release title together with the requested kind, and it picks which
    // default folder applies.
    const MediaKind kind = ReleasePickerRules::destinationKind(releaseTitle, request.query.kind);
    return m_services.engine ? m_services.engine->defaultDestination(kind) : QString();
}

// Compares with m_request.query, not m_searchedFor: a release found by a refined search is still
// filed under the original request when it matches it.
PendingDownload ReleasePicker::requestFor(const ReleaseResult& release) const
{
    if (ReleaseAvailability::isRelevant(release, m_request.query))
        return m_request;
    PendingDownload named = m_request;
    named.query = ReleasePickerRules::queryOfRelease(release, m_request.query.kind);
    // Folder and poster belong to the requested title. With the folder cleared, folderFor falls
    // through to the engine's default for the release's kind.
    named.preferredFolder.reset();
    named.posterURL.reset();
    return named;
}

void ReleasePicker::setManualQuery(const QString& text)
{
    // Setting the same text again emits nothing, which keeps a two-way binding with the text field
    // from echoing.
    if (m_manualQuery == text)
        return;
    m_manualQuery = text;
    Q_EMIT manualQueryChanged();
}

QString ReleasePicker::trimmedQuery() const
{
    return Text::trimmedOfBlanks(m_manualQuery).toString();
}

QString ReleasePicker::filterSummary() const
{
    if (!m_services.settings)
        return {};
    return ReleasePickerRules::filterSummary(
        m_services.settings->preferFrenchReleases(), m_services.settings->minimumResolution());
}

bool ReleasePicker::hasSources() const
{
    return m_services.settings && m_services.search
        && m_services.settings->hasSearchSources(m_services.search->sources());
}

// The tests run in order and the first that holds wins, so a missing engine hides a missing
// source, and both hide the search itself.
ReleasePicker::Content ReleasePicker::content() const
{
    if (!m_services.engine || !m_services.engine->locateDaemon())
        return Content::engineMissing;
    if (!hasSources())
        return Content::noSource;
    if (m_isSearching && shown().isEmpty())
        return Content::searching;
    // While a search runs, a list whose releases are all filtered out still counts as a list. With
    // 5 releases found and 0 visible, this gives list during the search and nothing once it ends.
    if (m_isSearching || !visibleResults().isEmpty())
        return Content::list;
    return Content::nothing;
}

QString ReleasePicker::searchingText() const
{
    const QString summary = m_services.settings && m_services.search
        ? m_services.settings->searchSourceSummary(m_services.search->sources())
        : QString();
    return QStringLiteral("Interrogation de ") + summary + QStringLiteral("…");
}

QString ReleasePicker::emptySymbol() const
{
    // The wifi symbol needs both an empty raw list and no answering source; a list emptied by the
    // filters keeps the magnifying glass.
    return shown().isEmpty() && m_sources.noneAnswered() ? QStringLiteral("wifi.exclamationmark")
                                                         : QStringLiteral("magnifyingglass");
}

QString ReleasePicker::emptyTitle() const
{
    if (!shown().isEmpty())
        return QStringLiteral("Tout est filtré");
    return m_sources.noneAnswered() ? QStringLiteral("Aucune source n'a répondu")
                                    : QStringLiteral("Aucune publication");
}

QString ReleasePicker::emptyMessage() const
{
    if (!shown().isEmpty())
        return ReleasePickerRules::filteredOutMessage(shown().size());
    // An error text left by the search takes precedence over the general message built from the
    // source tally.
    return m_errorText.value_or(ReleasePickerRules::nothingFoundMessage(m_sources));
}

QString ReleasePicker::unreachableNotice() const
{
    // Says nothing when no release was found, since emptyMessage then speaks for the sources.
    if (m_isSearching || shown().isEmpty() || m_sources.unreachable.isEmpty())
        return {};
    return ReleasePickerRules::unreachableNotice(m_sources.unreachable);
}

QString ReleasePicker::ownedTitle() const
{
    if (!m_owned)
        return {};
    // The files of an episode asked for name it.
    const std::optional<QString> episode
        = m_request.query.episode ? m_owned->files.first().episodeCode() : std::nullopt;
    return FrenchText::quoted(m_owned->media.title) + (episode ? QLatin1Char(' ') + *episode : QString())
        + QStringLiteral(" est déjà dans votre médiathèque");
}

QString ReleasePicker::ownedDetail() const
{
    if (!m_owned)
        return {};
    // For an episode request, m_owned was already cut down by ownedPart, so this counts that
    // episode's files and not the whole series.
    const qsizetype files = m_owned->files.size();
    return QStringLiteral("%1 fichier%2 sur votre disque. Ne téléchargez à nouveau que pour changer de version.")
        .arg(files)
        .arg(FrenchCount::pluralS(files));
}

QString ReleasePicker::blockedTitle() const
{
    const QStringList names = blockedHere();
    return names.isEmpty() ? QString() : QStringLiteral("Résultats masqués : ") + names.join(QStringLiteral(", "));
}

QString ReleasePicker::blockedExplanation() const
{
    return ReleasePickerRules::blockedExplanation(blockedHere().size());
}

// Gives the visible count beside the raw one, so the footer can reflect what the filters hide.
QString ReleasePicker::footerCount() const
{
    if (shown().isEmpty())
        return {};
    return ReleasePickerRules::footerCount(visibleResults().size(), shown().size());
}

QString ReleasePicker::bestHelp() const
{
    const std::optional<ReleaseResult> release = best();
    return release ? ReleasePickerRules::bestHelp(*release) : QString();
}

// The labels double as identifiers: scheduleRow hands the chosen one back to
// ScheduleChoice::dateFor, so the view has to return it unchanged.
QStringList ReleasePicker::scheduleChoices() const
{
    QStringList labels;
    for (const ScheduleChoice& choice : ScheduleChoice::all())
        labels.append(choice.label);
    return labels;
}

void ReleasePicker::toggleShowBlocked()
{
    m_showBlocked = !m_showBlocked;
    changed();
}

void ReleasePicker::forgiveBlockedSources()
{
    if (m_services.reputation) {
        // blockedHere() returns a separate list, so forgiving a source does not disturb the loop
        // that is walking it.
        for (const QString& source : blockedHere())
            m_services.reputation->forgive(source);
    }
    m_showBlocked = true;
    changed();
}
