// The sync service's runs: when they start, their steps in order, how they end.
#include "Services/Account/SyncService.h"

#include "Persistence/VimboDatabase.h"
#include "Platform/Background.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Platform/OneShot.h"
#include "Services/Account/SupabaseClient.h"
#include "Store/LibraryStore.h"

#include <QCoroFuture>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <array>
#include <cmath>
#include <span>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcSync, "com.vimbo.app.sync")

constexpr int MissingTableStatus = 404; // the REST layer's answer for a table it does not have

bool missingTable(const AccountError& error)
{
    return error.kind == AccountError::Kind::server && error.status == MissingTableStatus;
}

const QString ProgressTable = u"vimbo_progress"_s;
const QString PartProgressTable = u"vimbo_progress_parts"_s;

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

QCoro::Task<> fireAt(Clock& clock, std::chrono::milliseconds deadline, std::shared_ptr<OneShot> shot)
{
    auto sleeping = clock.sleepUntil(deadline);
    co_await sleeping;
    shot->fire();
}

} // namespace

SyncService::SyncService(AccountService& account, LibraryStore& store, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_account(account)
    , m_store(store)
    , m_clock(clock)
    , m_lastSync(storedDate(store.database().value(LastSyncKey)))
    , m_signedInUser(account.userID())
{
    connect(&m_account, &AccountService::sessionChanged, this, &SyncService::followAccount);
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

// A renewed session is the same account; a sign-out, or a sign-in of any account, is not.
void SyncService::followAccount()
{
    const std::optional<QString> user = m_account.userID();
    if (user == m_signedInUser)
        return;
    m_signedInUser = user;
    ++m_accountChanges;
}

void SyncService::scheduleSync(LibraryStore::UserDataChange change)
{
    if (!m_account.isSignedIn() || m_quitting)
        return;
    ++m_changes;
    const std::chrono::milliseconds due
        = m_clock.monotonic() + (change == LibraryStore::UserDataChange::playback ? PlaybackDebounce : Debounce);
    if (m_dueAt && *m_dueAt <= due)
        return;
    m_dueAt = due;
    (void)runWhenDue(++m_debounceRequest, due);
}

QCoro::Task<> SyncService::runWhenDue(quint64 request, std::chrono::milliseconds due)
{
    const QPointer self(this);
    auto waiting = m_clock.sleepUntil(due);
    co_await waiting;
    if (!self || request != m_debounceRequest)
        co_return; // a sooner request, or a run that began since, took the change
    m_dueAt.reset();
    // The run under way may have read the library before the change.
    if (const std::shared_ptr<QPromise<void>> running = m_pending) {
        QFuture<void> ending = running->future();
        co_await ending;
        if (!self)
            co_return;
    }
    auto syncing = sync();
    co_await syncing;
}

// A run of the account signed in before ends at its next step without serving this one's caller,
// who waits for it and then gets a run of their own.
QCoro::Task<> SyncService::sync()
{
    const QPointer self(this);
    if (m_quitting)
        co_return;
    // Asked from another listener of the same sign-in, before this service heard of it: the run is
    // the new account's, not one that the news would end at once.
    followAccount();
    while (m_account.isSignedIn() && m_pending && m_pendingAccount != m_accountChanges) {
        QFuture<void> ending = m_pending->future();
        co_await ending;
        if (!self)
            co_return;
    }
    if (!m_account.isSignedIn())
        co_return;
    std::shared_ptr<QPromise<void>> pending = m_pending;
    if (!pending) {
        pending = std::make_shared<QPromise<void>>();
        pending->start();
        m_pending = pending;
        m_pendingAccount = m_accountChanges;
        (void)performSync(); // may end at once, without a backend address
    }
    QFuture<void> running = pending->future();
    co_await running;
}

QCoro::Task<> SyncService::performSync()
{
    const std::shared_ptr<QPromise<void>> pending = m_pending;
    const QPointer self(this);
    // This run takes every change asked for so far.
    m_dueAt.reset();
    ++m_debounceRequest;
    setState(State::syncing);
    auto beginning = begin(m_accountChanges);
    const std::optional<Run> run = co_await beginning;
    if (self && run) {
        auto steps = runSteps(*run);
        const Result<Done, AccountError> ran = co_await steps;
        if (self && ran && current(*run)) {
            // The screens show the merged library before the run counts as done.
            auto reloading = m_store.reloadFromDatabase();
            co_await reloading;
        }
        if (self)
            ended(*run, ran);
    }
    if (self)
        m_pending.reset();
    pending->finish();
}

// The session and the keys; none when the session cannot be had or another account signed in
// meanwhile (the run has ended then).
QCoro::Task<std::optional<SyncService::Run>> SyncService::begin(quint64 account)
{
    const QPointer self(this);
    auto authorizing = m_account.authorized();
    const Result<AccountAccess, AccountError> access = co_await authorizing;
    if (!self)
        co_return std::nullopt;
    Run run { access ? *access : AccountAccess {}, {}, account };
    if (!access || !current(run)) {
        ended(run, access ? Result<Done, AccountError>(Done {}) : access.error());
        co_return std::nullopt;
    }
    QFuture<SyncKeys> keying = Background::run([items = m_store.items()] { return SyncKeys::of(items); });
    run.keys = co_await keying;
    if (!self)
        co_return std::nullopt;
    co_return run;
}

// Each step awaited before the next; the first failure ends the steps, and so does another account.
SyncService::Step SyncService::runEach(const Run& run, std::span<const StepOf> steps)
{
    const QPointer self(this);
    for (const StepOf step : steps) {
        auto running = (this->*step)(run);
        const Result<Done, AccountError> ran = co_await running;
        if (!self || !current(run))
            co_return AccountError::notSignedIn();
        if (!ran)
            co_return ran.error();
    }
    co_return Done {};
}

// A reset goes before the progress it covers, both ways.
SyncService::Step SyncService::runPushes(const Run& run)
{
    static constexpr std::array<StepOf, 6> Pushes { &SyncService::pushResets, &SyncService::pushProgress,
        &SyncService::pushPartProgress, &SyncService::pushUserData, &SyncService::pushCollections,
        &SyncService::pushHistory };
    const QPointer self(this);
    const quint64 changes = m_changes;
    auto pushing = runEach(run, Pushes);
    const Result<Done, AccountError> pushed = co_await pushing;
    if (pushed && self)
        m_sentChanges = std::max(m_sentChanges, changes);
    co_return pushed;
}

SyncService::Step SyncService::runSteps(Run run)
{
    static constexpr std::array<StepOf, 6> Pulls { &SyncService::pullResets, &SyncService::pullProgress,
        &SyncService::pullPartProgress, &SyncService::pullUserData, &SyncService::pullCollections,
        &SyncService::pullHistory };
    const QPointer self(this);
    auto pushing = runPushes(run);
    const Result<Done, AccountError> pushed = co_await pushing;
    if (!pushed || !self)
        co_return pushed;
    auto pulling = runEach(run, Pulls);
    co_return co_await pulling;
}

// A backend whose operator has not yet added a table answers 404 for it: the rest syncs, and the
// log says so once.
SyncService::Step SyncService::unlessMissing(Step step, bool SyncService::*told, const char* consequence)
{
    const QPointer self(this);
    const Result<Done, AccountError> ran = co_await step;
    if (ran || !missingTable(ran.error()) || !self)
        co_return ran;
    if (!std::exchange(this->*told, true))
        qCWarning(lcSync).noquote() << QString::fromUtf8(consequence);
    co_return Done {};
}

SyncService::Step SyncService::unlessPartsMissing(Step step)
{
    return unlessMissing(std::move(step), &SyncService::m_partsMissingTold,
        "Le serveur n'a pas la table des parties de films : la progression des parties après la première reste sur "
        "cet ordinateur");
}

SyncService::Step SyncService::unlessResetsMissing(Step step)
{
    return unlessMissing(std::move(step), &SyncService::m_resetsMissingTold,
        "Le serveur n'a pas la table des réinitialisations : une progression réinitialisée ici n'est effacée que du "
        "compte, et un autre ordinateur qui la garde peut la renvoyer");
}

void SyncService::ended(const Run& run, const Result<Done, AccountError>& outcome)
{
    if (!current(run)) {
        setState(State::idle);
        qCInfo(lcSync) << "Synchronisation interrompue : le compte connecté a changé";
    } else if (!outcome) {
        setState(State::failed, outcome.error().description());
        qCWarning(lcSync).noquote() << "Synchronisation échouée :" << outcome.error().description();
    } else {
        completed();
    }
}

void SyncService::completed()
{
    m_lastSync = m_clock.now();
    m_store.database().setValue(
        QString::number(double(m_lastSync->toMSecsSinceEpoch()) / 1000.0, 'g', QLocale::FloatingPointShortest),
        LastSyncKey);
    Q_EMIT lastSyncChanged();
    setState(State::idle);
    qCInfo(lcSync) << "Synchronisation terminée";
}

// The quit waits for the pushes or for its allowance, whichever ends first. What is still on its
// way then is left to the process's end: the next launch's run sends it again.
void SyncService::sendBeforeQuit()
{
    m_quitting = true;
    ++m_debounceRequest; // no run scheduled before starts during the wait
    m_dueAt.reset();
    if (!m_account.isSignedIn() || m_sentChanges == m_changes)
        return;
    const auto done = std::make_shared<OneShot>();
    (void)sendUnsent(done);
    (void)fireAt(m_clock, m_clock.monotonic() + QuitAllowance, done);
    if (done->hasFired())
        return;
    QEventLoop waiting;
    connect(done.get(), &OneShot::fired, &waiting, &QEventLoop::quit);
    waiting.exec();
}

QCoro::Task<> SyncService::sendUnsent(std::shared_ptr<OneShot> done)
{
    const QPointer self(this);
    followAccount();
    auto beginning = begin(m_accountChanges);
    const std::optional<Run> run = co_await beginning;
    if (self && run) {
        auto pushing = runPushes(*run);
        const Result<Done, AccountError> pushed = co_await pushing;
        if (!pushed)
            qCWarning(lcSync).noquote() << "Envoi avant la fermeture impossible :" << pushed.error().description();
        else
            qCInfo(lcSync) << "Changements envoyés avant la fermeture";
    }
    done->fire();
}

void SyncService::forgetProgress(const LibraryItem& item, const ProgressReset& reset)
{
    (void)tellReset(item, reset);
}

// A backend without the table of resets drops the title's progress as earlier programs had it do.
QCoro::Task<> SyncService::tellReset(LibraryItem item, ProgressReset reset)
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
    const QString key = SyncKeys::keyOf(item.media);
    auto telling = access->client->upsert(
        QList<ResetRow> { { access->session.userID, key, reset.at } }, ResetsTable, access->session);
    Result<Done, AccountError> told = co_await telling;
    if (!told && self && missingTable(told.error())) {
        auto deleting = deleteProgress(*access, key);
        told = co_await deleting;
    }
    if (told)
        qCInfo(lcSync).noquote() << "Progression effacée du compte :" << item.media.title;
    else
        qCWarning(lcSync).noquote() << "Effacement distant impossible :" << told.error().description();
}

SyncService::Step SyncService::deleteProgress(AccountAccess access, QString key)
{
    const SupabaseClient::Query filters { { u"user_id"_s, u"eq."_s + access.session.userID },
        { u"media_key"_s, u"eq."_s + key } };
    auto deleting = access.client->deleteRows(ProgressTable, access.session, filters);
    Result<Done, AccountError> deleted = co_await deleting;
    if (!deleted)
        co_return deleted;
    auto deletingParts = access.client->deleteRows(PartProgressTable, access.session, filters);
    deleted = co_await deletingParts;
    if (!deleted && missingTable(deleted.error()))
        co_return Done {};
    co_return deleted;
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
