// The sync service's runs: when they start, their steps in order, how they end.
#include "Services/Account/SyncService.h"

#include "Models/MediaKey.h"
#include "Persistence/LibraryStore.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Account/SyncRows.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QCoroFuture>
#include <QJsonDocument>
#include <QPointer>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcSync, "com.vimbo.app.sync")

// The whole text must be a decimal number.
std::optional<QDateTime> storedDate(const std::optional<QString>& text)
{
    if (!text || text->isEmpty() || text->trimmed() != *text)
        return std::nullopt;
    bool ok = false;
    const double seconds = text->toDouble(&ok);
    if (!ok || !std::isfinite(seconds))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qRound64(seconds * 1000.0), Qt::UTC);
}

} // namespace

SyncService::SyncService(AccountService& account, LibraryStore& store, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_account(account)
    , m_store(store)
    , m_clock(clock)
    , m_lastSync(storedDate(store.database().value(LastSyncKey)))
{
}

SyncService::~SyncService() = default;

void SyncService::setState(State state, const QString& failure)
{
    if (m_state == state && m_failure == failure)
        return;
    m_state = state;
    m_failure = failure;
    Q_EMIT stateChanged();
}

void SyncService::scheduleSync()
{
    if (!m_account.isSignedIn())
        return;
    (void)debounced(++m_debounceRequest);
}

QCoro::Task<> SyncService::debounced(quint64 request)
{
    const QPointer self(this);
    auto waiting = m_clock.sleep(Debounce);
    co_await waiting;
    if (!self || request != m_debounceRequest)
        co_return;
    auto running = sync();
    co_await running;
}

QCoro::Task<> SyncService::sync()
{
    if (!m_account.isSignedIn())
        co_return;
    std::shared_ptr<QPromise<void>> pending = m_pending;
    if (!pending) {
        pending = std::make_shared<QPromise<void>>();
        pending->start();
        m_pending = pending;
        (void)performSync(); // may end at once, without a backend address
    }
    QFuture<void> running = pending->future();
    co_await running;
}

QCoro::Task<> SyncService::performSync()
{
    const std::shared_ptr<QPromise<void>> pending = m_pending;
    const QPointer self(this);
    setState(State::syncing);
    auto authorizing = m_account.authorized();
    const Result<AccountAccess, AccountError> access = co_await authorizing;
    std::optional<AccountError> failure;
    if (!self) {
        pending->finish();
        co_return;
    }
    if (access) {
        auto steps = runSteps(*access, mediaKeys());
        const Result<Done, AccountError> ran = co_await steps;
        if (!ran) {
            failure = ran.error();
        } else if (self) {
            // The screens show the merged library before the run counts as done.
            auto reloading = m_store.reloadFromDatabase();
            co_await reloading;
        }
    } else {
        failure = access.error();
    }
    if (self) {
        if (failure) {
            setState(State::failed, failure->description());
            qCWarning(lcSync).noquote() << "Synchronisation échouée :" << failure->description();
        } else {
            completed();
        }
        m_pending.reset();
    }
    pending->finish();
}

// Each step awaited before the next; the first failure ends the run.
SyncService::Step SyncService::runSteps(AccountAccess access, Keys keys)
{
    using StepOf = Step (SyncService::*)(const AccountAccess&, const Keys&);
    static constexpr std::array<StepOf, 8> Steps { &SyncService::pushProgress, &SyncService::pushUserData,
        &SyncService::pushCollections, &SyncService::pushHistory, &SyncService::pullProgress,
        &SyncService::pullUserData, &SyncService::pullCollections, &SyncService::pullHistory };
    const QPointer self(this);
    for (const StepOf step : Steps) {
        auto running = (this->*step)(access, keys);
        const Result<Done, AccountError> ran = co_await running;
        if (!self)
            co_return AccountError::notSignedIn();
        if (!ran)
            co_return ran.error();
    }
    co_return Done {};
}

void SyncService::completed()
{
    m_lastSync = m_clock.now();
    m_store.database().setValue(
        QString::number(double(m_lastSync->toMSecsSinceEpoch()) / 1000.0, 'g', QLocale::FloatingPointShortest), LastSyncKey);
    Q_EMIT lastSyncChanged();
    setState(State::idle);
    qCInfo(lcSync) << "Synchronisation terminée";
}

SyncService::Keys SyncService::mediaKeys() const
{
    Keys keys;
    const QList<LibraryItem>& items = m_store.items();
    keys.itemsByKey.reserve(items.size());
    keys.keysByMediaID.reserve(items.size());
    for (const LibraryItem& item : items) {
        const QString key = MediaKey::make(item.media.kind, item.media.tmdbID, item.media.title, item.media.year);
        keys.itemsByKey.insert(key, item);
        keys.keysByMediaID.insert(item.media.id, key);
    }
    return keys;
}

void SyncService::forgetProgress(const LibraryItem& item)
{
    (void)removeProgress(item);
}

QCoro::Task<> SyncService::removeProgress(LibraryItem item)
{
    const QPointer self(this);
    auto authorizing = m_account.authorized();
    const Result<AccountAccess, AccountError> access = co_await authorizing;
    if (!self)
        co_return;
    if (!access) {
        qCWarning(lcSync).noquote() << "Effacement distant impossible :" << access.error().description();
        co_return;
    }
    const QString key = MediaKey::make(item.media.kind, item.media.tmdbID, item.media.title, item.media.year);
    const SupabaseClient::Query filters { { u"user_id"_s, u"eq."_s + access->session.userID },
        { u"media_key"_s, u"eq."_s + key } };
    auto deleting = access->client->deleteRows(u"vimbo_progress"_s, access->session, filters);
    const Result<Done, AccountError> deleted = co_await deleting;
    if (deleted)
        qCInfo(lcSync).noquote() << "Progression effacée du compte :" << item.media.title;
    else
        qCWarning(lcSync).noquote() << "Effacement distant impossible :" << deleted.error().description();
}

void SyncService::rememberDeletion(const MediaCollection& collection)
{
    QJsonArray waiting = deletions();
    CollectionRow row { collection.id, m_store.database().account(), collection.name, collection.note,
        collection.sortIndex, collection.createdAt, m_clock.now(), true };
    waiting.append(row.toJson());
    keepDeletions(waiting);
}

QJsonArray SyncService::deletions() const
{
    const std::optional<QString> stored = m_store.database().value(DeletedCollectionsKey);
    return stored ? QJsonDocument::fromJson(stored->toUtf8()).array() : QJsonArray();
}

void SyncService::forgetDeletions(const QSet<QString>& collectionIDs)
{
    if (collectionIDs.isEmpty())
        return;
    QJsonArray kept;
    for (const QJsonValue waiting : deletions()) {
        if (!collectionIDs.contains(waiting[u"id"_s].toString()))
            kept.append(waiting);
    }
    keepDeletions(kept);
}

void SyncService::keepDeletions(const QJsonArray& deletions)
{
    m_store.database().setValue(deletions.isEmpty()
            ? std::nullopt
            : std::optional<QString>(QString::fromUtf8(QJsonDocument(deletions).toJson(QJsonDocument::Compact))),
        DeletedCollectionsKey);
}
