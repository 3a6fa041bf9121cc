/*
 * Keeps a set of followed series and downloads their missing episodes. check() starts the engine
 * if needed, walk() goes through the store's series, fetchMissing() orders the gaps of one series,
 * and fetchEpisode() searches, picks a release and hands it to the engine. A counter shared by
 * walk() and fetchMissing() caps a run at MaxPerRun additions. A check begins when a series is
 * followed and after each period once startPeriodicCheck() has been called; m_isChecking keeps two
 * from overlapping.
 */
#include "Services/Download/SeriesWatcher.h"

#include "Models/FrenchCount.h"
#include "Persistence/AppSettings.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/EpisodeCoverage.h"
#include "Services/Download/SourceReputation.h"
#include "Store/LibraryStore.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace {

// Inclusive: a source with 2 failures is still used, one with 3 is not.
constexpr int MostFailures = 2;

} // namespace

// load() runs in the initialiser list and reads m_store, so m_store must be declared before
// m_followed.
SeriesWatcher::SeriesWatcher(LibraryStore& store, DownloadEngine& engine, Probe probe,
    const SourceReputation& reputation, AppSettings& settings, Clock& waits, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_engine(engine)
    , m_probe(std::move(probe))
    , m_reputation(reputation)
    , m_settings(settings)
    , m_waits(waits)
    , m_followed(load())
{
}

// The sleeping coroutine shares ownership of the flag, so it can still read it on waking, and then
// ends.
SeriesWatcher::~SeriesWatcher()
{
    if (m_periodic)
        *m_periodic = true;
}

QSet<qint64> SeriesWatcher::load() const
{
    QSet<qint64> followed;
    const std::optional<QString> stored = m_store.database().value(StorageKey);
    const QJsonDocument document = stored ? QJsonDocument::fromJson(stored->toUtf8()) : QJsonDocument();
    for (const QJsonValue& value : document.array()) {
        // One value that is not a whole number (a text, 1.5) discards the entire stored set rather
        // than following part of it.
        if (!value.isDouble() || value.toDouble() != double(value.toInteger()))
            return {};
        followed.insert(value.toInteger());
    }
    return followed;
}

void SeriesWatcher::persist()
{
    QJsonArray ids;
    for (const qint64 id : std::as_const(m_followed))
        ids.append(id);
    const QString text = QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact));
    // The closure keeps the store and the finished text, not the watcher, so it does not need the
    // watcher when the store runs it.
    LibraryStore& store = m_store;
    store.whenWritable([&store, text] { store.database().setValue(text, StorageKey); });
}

void SeriesWatcher::toggleFollow(const LibraryItem& item)
{
    const std::optional<qint64> id = item.media.tmdbID;
    if (!id) {
        m_store.postBanner(
            BannerMessage::Kind::warning, QStringLiteral("Identifiez d'abord la série pour pouvoir la suivre."));
        return;
    }
    const bool following = !m_followed.contains(*id);
    if (following) {
        m_followed.insert(*id);
        m_store.postBanner(BannerMessage::Kind::success,
            QStringLiteral("« %1 » suivie : les nouveaux épisodes seront récupérés.").arg(item.media.title));
    } else {
        m_followed.remove(*id);
        m_store.postBanner(
            BannerMessage::Kind::info, QStringLiteral("Vous ne suivez plus « %1 ».").arg(item.media.title));
    }
    persist();
    Q_EMIT followedChanged();
    // If a check is already under way this one returns 0 at once, but the running walk can still
    // pick the series up when it has not passed it yet.
    if (following)
        (void)check();
}

QCoro::Task<int> SeriesWatcher::check()
{
    if (m_followed.isEmpty() || m_isChecking || !m_engine.locateDaemon())
        co_return 0;
    QPointer<SeriesWatcher> self(this);
    setChecking(true);
    int added = 0;
    if (!m_engine.isRunning()) {
        auto starting = m_engine.start();
        co_await starting;
        if (!self)
            co_return 0;
    }
    if (m_engine.isRunning()) {
        // Taken once per check, in lower case: fetchMissing() uses these names to skip episodes
        // already on their way.
        QStringList pending;
        for (const Torrent& torrent : m_engine.torrents())
            pending.append(torrent.name.toLower());
        auto walking = walk(pending);
        added = co_await walking;
        if (!self)
            co_return added;
    }
    if (added > 0)
        m_store.postBanner(BannerMessage::Kind::success, bannerText(added));
    setChecking(false);
    // Recorded even when the engine did not start or nothing was added.
    m_lastCheck = QDateTime::currentDateTimeUtc();
    Q_EMIT lastCheckChanged();
    co_return added;
}

// The followed set is read again for each series: one unfollowed meanwhile is not examined.
QCoro::Task<int> SeriesWatcher::walk(QStringList pending)
{
    QPointer<SeriesWatcher> self(this);
    auto added = std::make_shared<int>(0);
    // A copy, since the store's list may change while the loop is suspended.
    const QList<LibraryItem> series = m_store.series();
    for (const LibraryItem& item : series) {
        if (!item.media.tmdbID || !m_followed.contains(*item.media.tmdbID))
            continue;
        if (*added >= MaxPerRun)
            break;
        auto fetching = fetchMissing(item, pending, added);
        co_await fetching;
        if (!self)
            co_return *added;
    }
    co_return *added;
}

// Needs an item with a tmdbID, which walk() has checked: it is dereferenced here without a test.
QCoro::Task<> SeriesWatcher::fetchMissing(LibraryItem item, QStringList pending, std::shared_ptr<int> added)
{
    if (!m_missingEpisodes)
        co_return;
    QPointer<SeriesWatcher> self(this);
    auto asking = m_missingEpisodes(*item.media.tmdbID, item.files);
    std::optional<QList<Missing>> missing = co_await asking;
    if (!self || !missing)
        co_return;
    // Latest first, so the run's cap is spent on the newest episodes: S03E02, S03E01, then S02E10.
    std::stable_sort(missing->begin(), missing->end(), [](const Missing& a, const Missing& b) {
        return a.season != b.season ? a.season > b.season : a.episode > b.episode;
    });
    for (const Missing& episode : std::as_const(*missing)) {
        if (*added >= MaxPerRun)
            co_return;
        if (EpisodeCoverage::isAlreadyComing(
                episode.season, EpisodeCoverage::code(episode.season, episode.episode), pending))
            continue;
        auto fetching = fetchEpisode(item, episode);
        const bool handed = co_await fetching;
        if (!self)
            co_return;
        *added += handed ? 1 : 0;
    }
}

QCoro::Task<bool> SeriesWatcher::fetchEpisode(LibraryItem item, Missing episode)
{
    QPointer<SeriesWatcher> self(this);
    const Media& media = item.media;
    ReleaseQuery query { media.title, media.originalTitle };
    query.year = media.year ? std::optional<int>(int(*media.year)) : std::nullopt;
    query.season = episode.season;
    query.episode = episode.episode;
    query.kind = MediaKind::series;
    auto probing = m_probe(query);
    const Availability found = co_await probing;
    if (!self)
        co_return false;
    const QString code = EpisodeCoverage::code(episode.season, episode.episode);
    const std::optional<ReleaseResult> chosen
        = pick(found.results, code, m_settings.preferFrenchReleases(), m_reputation);
    if (!chosen)
        co_return false;
    // The series' own path is used only if it still exists on disk; otherwise the engine's default
    // for series applies.
    const QString destination = !media.libraryKey.isEmpty() && QFileInfo::exists(media.libraryKey)
        ? media.libraryKey
        : m_engine.defaultDestination(MediaKind::series);
    auto adding = m_engine.add(*chosen, query, destination, media.posterURL);
    const bool added = co_await adding;
    if (self && added)
        qCInfo(lcSeriesWatcher).noquote()
            << QStringLiteral("Épisode récupéré automatiquement : %1 %2").arg(media.title, code);
    co_return added;
}

std::optional<ReleaseResult> SeriesWatcher::pick(
    const QList<ReleaseResult>& results, const QString& code, bool preferFrench, const SourceReputation& reputation)
{
    // A release without a seeder count is left out like one with 0. The order of the results is
    // kept, so the first one kept is the earliest in the list.
    QList<ReleaseResult> kept;
    for (const ReleaseResult& release : results) {
        if (EpisodeCoverage::mentions(release.title, code) && release.seeders && *release.seeders >= 1
            && reputation.failures(release.source) <= MostFailures)
            kept.append(release);
    }
    if (kept.isEmpty())
        return std::nullopt;
    // A preference, not a filter: without a French release the first one kept is still returned.
    if (preferFrench) {
        const auto french = std::find_if(kept.begin(), kept.end(), [](const ReleaseResult& r) { return r.isFrench(); });
        if (french != kept.end())
            return *french;
    }
    return kept.first();
}

// One arg() call replaces both %2 marks, so the noun and the participle take the same ending.
QString SeriesWatcher::bannerText(int added)
{
    return QStringLiteral("%1 épisode%2 de vos séries suivies ajouté%2 au téléchargement.")
        .arg(added)
        .arg(FrenchCount::pluralS(added));
}

void SeriesWatcher::startPeriodicCheck()
{
    if (m_periodic)
        return;
    m_periodic = std::make_shared<bool>(false);
    (void)periodic(m_periodic);
}

QCoro::Task<> SeriesWatcher::periodic(std::shared_ptr<bool> cancelled)
{
    QPointer<SeriesWatcher> self(this);
    // The watcher may be gone after a pass: the loop then reads only the shared flag, which the
    // destructor has set, and this local reference avoids going through the member.
    Clock& waits = m_waits;
    while (!*cancelled) {
        co_await waits.sleep(Period);
        if (*cancelled || !self)
            co_return;
        auto pass = check();
        (void)co_await pass;
    }
}

void SeriesWatcher::setChecking(bool checking)
{
    if (m_isChecking == checking)
        return;
    m_isChecking = checking;
    Q_EMIT isCheckingChanged();
}
