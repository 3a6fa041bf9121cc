// Metadata refresh: identification and enrichment of titles in the background, and the user's own
// correction of one title's identification.
#include "Models/FrenchText.h"
#include "Models/MetadataCandidate.h"
#include "Persistence/AppSettings.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Metadata/MetadataService.h"
#include "Services/Metadata/SeriesEpisodes.h"
#include "Store/LibraryStore.h"

#include <QCoroFuture>
#include <QPointer>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// One title's result, written in one transaction. A title deleted while its metadata was on the way
// stays deleted: nothing is written for a row that is gone.
/// A failure for want of a key of one's own, or of a server that would relay without one.
bool wantsKey(const EnrichmentResult& result)
{
    return result.failure == HTTPError::Kind::noServer || result.failure == HTTPError::Kind::unauthorized;
}

Result<Done, SQLiteError> writeEnrichment(VimboDatabase& database, const EnrichmentResult& result)
{
    return database.db().transaction([&]() -> Result<Done, SQLiteError> {
        const Result<QList<Row>, SQLiteError> present
            = database.db().query(u"SELECT 1 FROM media WHERE id = ?;"_s, { SQLValue::text(result.media.id) });
        if (!present)
            return present.error();
        if (present->isEmpty())
            return Done {};
        if (Result<Done, SQLiteError> saved = database.upsert(result.media); !saved)
            return saved;
        for (const VideoFile& file : result.files) {
            if (Result<Done, SQLiteError> saved = database.upsert(file); !saved)
                return saved;
        }
        return Done {};
    });
}

} // namespace

QCoro::Task<> LibraryStore::refreshMetadata(MetadataScope scope)
{
    cancelRefresh();
    const QList<LibraryItem> targets = scope.targets(m_items, m_settings.metadataRefreshDays(), m_clock.now());
    if (targets.isEmpty())
        co_return;
    setPhase(LibraryPhase::enriching(0, targets.size()));
    auto refresh = std::make_shared<Refresh>(Refresh { targets, scope.kind == MetadataScope::Kind::all });
    m_refresh = refresh;
    const QPointer self(this);
    std::vector<QCoro::Task<>> workers;
    for (int worker = 0; worker < MaxConcurrentEnrichments && worker < targets.size(); ++worker)
        workers.push_back(enrichNext(refresh));
    for (QCoro::Task<>& worker : workers)
        co_await std::move(worker);
    if (!self)
        co_return;
    if (!refresh->cancelled)
        applyEnrichments(refresh->held);
    co_await flushWrites();
    // What cancelled it says what the library does next: a scan, another refresh, or nothing.
    if (self && !refresh->cancelled)
        setPhase(LibraryPhase::idle());
}

// One of the refresh's workers: takes the next title while any is left, so that a finished title
// is replaced at once and no more than `MaxConcurrentEnrichments` are in hand. Once no server can
// be asked, every title left fails at once without a request; those failures are held and published
// together at the end, since one change per title made every screen go over the whole library.
QCoro::Task<> LibraryStore::enrichNext(std::shared_ptr<Refresh> refresh)
{
    const QPointer self(this);
    while (!refresh->cancelled && refresh->next < refresh->targets.size()) {
        const LibraryItem& target = refresh->targets.at(refresh->next++);
        const bool force = refresh->force && !target.media.tmdbID;
        EnrichmentResult result = co_await m_metadata->enrich(target.media, target.files, force);
        if (!self || refresh->cancelled)
            co_return;
        if (refresh->serverless) {
            refresh->held.append(std::move(result));
        } else {
            refresh->serverless = result.serviceUnavailable();
            applyEnrichment(result);
        }
        setPhase(LibraryPhase::enriching(++refresh->done, refresh->targets.size()));
    }
}

// An episode that arrives in a show already identified (a weekly show's new one, a daily show's new
// day) takes its details from the show's record at its scan, not at the show's next refresh.
QCoro::Task<> LibraryStore::fillArrivedEpisodes()
{
    const QPointer self(this);
    QList<LibraryItem> waiting;
    for (const LibraryItem& item : std::as_const(m_items)) {
        if (item.media.kind == MediaKind::series && item.media.metadataState == MetadataState::matched
            && std::any_of(item.files.cbegin(), item.files.cend(), &SeriesEpisodes::awaitsDetails))
            waiting.append(item);
    }
    for (const LibraryItem& item : std::as_const(waiting)) {
        const QList<VideoFile> files = co_await m_metadata->fillArrivedEpisodes(item.media, item.files);
        if (!self)
            co_return;
        const qsizetype index = indexOfMedia(item.media.id);
        if (files != item.files && index >= 0)
            applyEnrichment(EnrichmentResult { m_items.at(index).media, files, {} });
    }
    co_await flushWrites();
}

void LibraryStore::cancelRefresh()
{
    if (m_refresh)
        m_refresh->cancelled = true;
}

void LibraryStore::applyEnrichment(const EnrichmentResult& result)
{
    reportIdentificationFailure(result);
    const qsizetype index = indexOfMedia(result.media.id);
    if (index >= 0)
        publishItem(index, enriched(m_items.at(index), result));
    writeLater({ result });
}

void LibraryStore::applyEnrichments(const QList<EnrichmentResult>& results)
{
    if (results.isEmpty())
        return;
    for (const EnrichmentResult& result : results)
        reportIdentificationFailure(result);
    QList<LibraryItem> items = m_items;
    for (const EnrichmentResult& result : results) {
        const qsizetype index = indexOfMedia(result.media.id);
        if (index < 0)
            continue;
        items[index] = enriched(items.at(index), result);
    }
    publishItems(std::move(items));
    writeLater(results);
}

// Sync finds a title's progress by its identification: what it brought while the title was another
// film is that film's, and goes with the identification it came through.
LibraryItem LibraryStore::enriched(LibraryItem item, const EnrichmentResult& result)
{
    const bool reidentified = item.media.tmdbID && result.media.tmdbID != item.media.tmdbID;
    item.media = result.media;
    item.files = result.files;
    if (reidentified)
        dropPulledProgress(item);
    return item;
}

void LibraryStore::writeLater(QList<EnrichmentResult> results)
{
    // Started after a compaction: a write waiting for it on the pool would hold the connection.
    whenWritable([this, results = std::move(results)] {
        VimboDatabase* database = &m_database;
        m_pendingWrites.append(onDatabase([database, results] {
            for (const EnrichmentResult& result : results) {
                if (Result<Done, SQLiteError> written = writeEnrichment(*database, result); !written)
                    qCWarning(lcLibrary).noquote()
                        << "Écriture métadonnées impossible:" << written.error().description();
            }
        }));
    });
}

QCoro::Task<> LibraryStore::flushWrites()
{
    const QList<QFuture<void>> writes = std::exchange(m_pendingWrites, {});
    for (const QFuture<void>& write : writes)
        co_await write;
}

QCoro::Task<> LibraryStore::rematch(LibraryItem item, MetadataCandidate candidate)
{
    const QPointer self(this);
    setPhase(LibraryPhase::enriching(0, 1));
    Media media = item.media;
    media.tmdbID = candidate.id;
    EnrichmentResult result = co_await m_metadata->enrich(media, item.files, false);
    if (!self)
        co_return;
    result.media.manualMatch = true;
    applyEnrichment(result);
    co_await flushWrites();
    if (!self)
        co_return;
    setPhase(LibraryPhase::idle());
    postRematchBanner(result.media);
}

// A failure that every title meets alike is said once, with the way to the settings page where a
// key of one's own goes, not once per title: without the backend's relay, every identification
// needs the user's own valid TMDB key; with it, a relay that refuses or fails leaves that key as the
// way out. The first title identification answers again takes the warning back, in every window,
// and a later failure is said anew.
void LibraryStore::reportIdentificationFailure(const EnrichmentResult& result)
{
    if (wantsKey(result))
        reportMissingKey();
    else if (result.failure == HTTPError::Kind::relayUnavailable)
        reportRelayUnavailable();
    else if (!result.failure)
        withdrawIdentificationWarning();
}

void LibraryStore::reportRelayUnavailable()
{
    if (std::exchange(m_toldRelayUnavailable, true))
        return;
    qCWarning(lcLibrary).noquote() << RelayUnavailableText;
    const BannerMessage warning(BannerMessage::Kind::warning, RelayUnavailableText, MissingKeyAction, MissingKeyPage);
    m_identificationWarning = warning.id();
    postBanner(warning);
}

void LibraryStore::reportMissingKey()
{
    if (std::exchange(m_toldMissingKey, true))
        return;
    const QString text = missingKeyText(!m_settings.tmdbKey().isEmpty(), hasMetadataRelay());
    qCWarning(lcLibrary).noquote() << text;
    const BannerMessage warning(BannerMessage::Kind::warning, text, MissingKeyAction, MissingKeyPage);
    m_identificationWarning = warning.id();
    postBanner(warning);
}

void LibraryStore::withdrawIdentificationWarning()
{
    m_toldMissingKey = false;
    m_toldRelayUnavailable = false;
    if (const std::optional<QUuid> warning = std::exchange(m_identificationWarning, std::nullopt))
        withdrawBanner(*warning);
}

QString LibraryStore::missingKeyText(bool hasOwnKey, bool hasRelay)
{
    const QString start = u"Vos titres ne peuvent pas être identifiés : "_s;
    if (!hasOwnKey)
        return start
            + u"sans serveur configuré, Vimbo a besoin de votre propre clé TMDB, gratuite sur themoviedb.org. "
              u"Saisissez‑la dans les Réglages."_s;
    if (hasRelay)
        return start + u"TMDB refuse votre clé. Vérifiez‑la dans les Réglages."_s;
    return start
        + u"TMDB refuse votre clé, et aucun serveur n'est configuré pour prendre le relais. Vérifiez‑la dans les "
          u"Réglages."_s;
}

void LibraryStore::postRematchBanner(const Media& media)
{
    const QString title = FrenchText::quoted(media.title);
    if (media.metadataState == MetadataState::matched)
        postBanner(BannerMessage::Kind::success, title + u" a été réidentifié."_s);
    else
        postBanner(BannerMessage::Kind::error,
            title + u" n'a pas pu être réidentifié : "_s + media.metadataError.value_or(QString()));
}
