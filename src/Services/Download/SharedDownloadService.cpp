#include "Services/Download/SharedDownloadService.h"

#include "Models/MediaKey.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Automation/NetworkWatch.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/MagnetLink.h"
#include "Services/Metadata/ForeignPoster.h"

#include <QCoroSignal>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

Q_LOGGING_CATEGORY(lcSharedDownload, "com.vimbo.app.shared-download")

namespace {

const QString SharedDownloadServiceTable = u"vimbo_shared_downloads"_s;
const QString Accepted = u"accepted"_s;
const QString Running = u"running"_s;
const QString Pending = u"pending"_s;

SupabaseClient::Query rowAddress(const QString& id)
{
    return { { u"id"_s, u"eq."_s + id } };
}

std::optional<QString> hashOf(const SharedDownload& row)
{
    return MagnetLink::bittorrentHash(row.magnet);
}

QVariant sharedDownloadServiceOptionalValue(const auto& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

SharedDownloadService::SharedDownloadService(AccountService& account, SocialService& social, DownloadEngine& engine,
    AppSettings& settings, NetworkWatch& network, UserDefaults& defaults, Clock& clock, QStringList trackers,
    QObject* parent)
    : QObject(parent)
    , m_account(account)
    , m_social(social)
    , m_engine(engine)
    , m_settings(settings)
    , m_network(network)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_trackers(std::move(trackers))
{
    // The other side's handle shows once the friends are known.
    connect(&m_social, &SocialService::friendsChanged, this, [this] {
        Q_EMIT invitationsChanged();
        Q_EMIT upcomingChanged();
        Q_EMIT liveChanged();
    });
}

SharedDownloadService::~SharedDownloadService() = default;

// ---- Lookups

QSet<QString> SharedDownloadService::sharedHashes() const
{
    return SharedDownloadRule::hashes(m_live);
}

QStringList SharedDownloadService::busyRows() const
{
    QStringList rows = m_busy.values();
    rows.sort();
    return rows;
}

QString SharedDownloadService::handleOf(const QString& userID) const
{
    if (m_myID && *m_myID == userID)
        return m_social.profile() ? m_social.profile()->handle : QString();
    return friendHandle(userID).value_or(QString());
}

QString SharedDownloadService::shareRefusal(const QString& link) const
{
    const Result<QString, SharedDownloadRule::Refusal> shared
        = SharedDownloadRule::shareableLink(link, QString(), m_trackers);
    return shared ? QString() : shared.error().text;
}

std::optional<QString> SharedDownloadService::friendHandle(const QString& userID) const
{
    for (const Friend& person : m_social.friends()) {
        if (person.profile.userID == userID)
            return person.profile.handle;
    }
    return std::nullopt;
}

bool SharedDownloadService::isFriend(const QString& userID) const
{
    return friendHandle(userID).has_value();
}

// Trust is given to an account, not to a handle someone else may hold later, and only while it
// is a friend.
bool SharedDownloadService::isTrusted(const QString& userID) const
{
    return m_settings.trustedFriends().contains(userID) && isFriend(userID);
}

std::optional<Torrent> SharedDownloadService::transferOf(const QString& hash) const
{
    for (const Torrent& torrent : m_engine.torrents()) {
        if (torrent.hash.compare(hash, Qt::CaseInsensitive) == 0)
            return torrent;
    }
    return std::nullopt;
}

std::optional<SharedDownload> SharedDownloadService::rowWithID(const QString& rowID) const
{
    for (const QList<SharedDownload>* list : { &m_invitations, &m_upcoming, &m_live, &m_launchable }) {
        for (const SharedDownload& row : *list) {
            if (row.id == rowID)
                return row;
        }
    }
    return std::nullopt;
}

// ---- The loop

void SharedDownloadService::start()
{
    (void)loop(++m_generation);
}

void SharedDownloadService::windowCameForward()
{
    setForeground(true);
    (void)refresh();
}

void SharedDownloadService::windowWentBack()
{
    setForeground(false);
}

QCoro::Task<> SharedDownloadService::loop(quint64 generation)
{
    const QPointer self(this);
    Clock& clock = m_clock;
    while (self && m_generation == generation) {
        auto turn = pass();
        co_await turn;
        if (!self || m_generation != generation)
            co_return;
        auto waiting = clock.sleep(
            m_isForeground ? SharedDownloadRule::ForegroundInterval : SharedDownloadRule::BackgroundInterval);
        co_await waiting;
    }
}

QCoro::Task<> SharedDownloadService::pass()
{
    const QPointer self(this);
    auto refreshing = refresh();
    co_await refreshing;
    if (!self)
        co_return;
    auto launching = launchDue();
    co_await launching;
}

QCoro::Task<> SharedDownloadService::refresh()
{
    if (m_refreshing) {
        m_refreshAgain = true;
        auto settled = qCoro(this, &SharedDownloadService::refreshesSettled);
        co_await settled;
        co_return;
    }
    const QPointer self(this);
    m_refreshing = true;
    do {
        m_refreshAgain = false;
        auto once = refreshOnce();
        co_await once;
        if (!self)
            co_return;
    } while (m_refreshAgain);
    m_refreshing = false;
    Q_EMIT refreshesSettled();
}

QCoro::Task<> SharedDownloadService::refreshOnce()
{
    if (!m_account.isSignedIn())
        co_return;
    const QPointer self(this);
    auto authorizing = m_account.authorized();
    const Result<AccountAccess, AccountError> access = co_await authorizing;
    if (!self)
        co_return;
    if (!access) {
        qCCritical(lcSharedDownload).noquote() << u"Rendez‑vous : %1"_s.arg(access.error().description());
        co_return;
    }
    auto reading = access->client->select<SharedDownload>(SharedDownloadServiceTable,
        { { u"state"_s, u"in.("_s + SharedDownloadRule::liveStates().join(u',') + u")"_s } }, access->session);
    const Result<QList<SharedDownload>, AccountError> read = co_await reading;
    if (!self)
        co_return;
    if (!read) {
        qCCritical(lcSharedDownload).noquote() << u"Rendez‑vous : %1"_s.arg(read.error().description());
        co_return;
    }
    const QString me = access->session.userID;
    m_myID = me;
    // Only the account's own rows are acted upon, whatever the backend answered. The host wrote
    // the poster's address.
    QList<SharedDownload> rows;
    for (SharedDownload row : *read) {
        if (!row.involves(me))
            continue;
        if (!row.hostedBy(me))
            row.posterURL = ForeignPoster::kept(row.posterURL);
        rows.append(std::move(row));
    }
    // A departure the backend has not taken yet counts here as made; the rows were read before
    // it is sent again.
    const QHash<QString, SharedDownloadDepart> departures = pendingDepartures();
    auto resending = resendDepartures(rows);
    co_await resending;
    if (!self)
        co_return;
    for (SharedDownload& row : rows) {
        if (row.id && departures.contains(*row.id))
            (row.hostedBy(me) ? row.hostLeft : row.guestLeft) = true;
    }

    QList<SharedDownload> invitationsRead;
    QList<SharedDownload> accepted;
    QList<SharedDownload> launchable;
    for (const SharedDownload& row : std::as_const(rows)) {
        if (row.state == Pending && row.guestID == me && isFriend(row.hostID))
            invitationsRead.append(row);
        if (row.state == Accepted)
            accepted.append(row);
        if (row.state == Accepted || row.state == Running)
            launchable.append(row);
    }
    publish(&SharedDownloadService::m_upcoming, SharedDownloadRule::byStart(accepted),
        &SharedDownloadService::upcomingChanged);
    publish(&SharedDownloadService::m_launchable, SharedDownloadRule::byStart(launchable),
        &SharedDownloadService::launchableChanged);
    QList<SharedDownload> live = m_launchable;
    live.removeIf([](const SharedDownload& row) { return row.eitherLeft(); });
    publish(&SharedDownloadService::m_live, live, &SharedDownloadService::liveChanged);
    if (!rows.isEmpty()) {
        const QString counts = u"lu:%1/%2/%3"_s.arg(rows.size()).arg(m_launchable.size()).arg(invitationsRead.size());
        if (!m_announced.contains(counts)) {
            m_announced.insert(counts);
            qCInfo(lcSharedDownload).noquote()
                << u"Rendez‑vous lus : %1 — à lancer : %2, en attente : %3"_s.arg(rows.size())
                       .arg(m_launchable.size())
                       .arg(invitationsRead.size());
        }
    }
    announceAcceptances(me);
    auto accepting = acceptTrusted(invitationsRead);
    QList<SharedDownload> remaining = co_await accepting;
    if (!self)
        co_return;
    publish(&SharedDownloadService::m_invitations, std::move(remaining), &SharedDownloadService::invitationsChanged);
    auto publishing = publishProgress(m_launchable, me);
    co_await publishing;
}

void SharedDownloadService::announceAcceptances(const QString& me)
{
    for (const SharedDownload& row : std::as_const(m_upcoming)) {
        if (!row.hostedBy(me))
            continue;
        const QString key = u"ok:"_s + row.key();
        if (m_announced.contains(key))
            continue;
        m_announced.insert(key);
        notify(SharedDownloadRule::accepted(row, friendHandle(row.guestID), m_clock.now()));
        qCInfo(lcSharedDownload).noquote() << u"Acceptation annoncée : %1"_s.arg(row.title);
    }
}

QCoro::Task<QList<SharedDownload>> SharedDownloadService::acceptTrusted(QList<SharedDownload> invitations)
{
    using Kind = SharedDownloadRule::AutoAnswer::Kind;
    const QPointer self(this);
    QList<SharedDownload> remaining;
    if (m_settings.trustedFriends().isEmpty() || invitations.isEmpty()) {
        remaining = invitations;
    } else {
        const NetworkPlace place = m_network.refresh(false);
        const QStringList usual = m_settings.usualNetworks().keys();
        for (const SharedDownload& row : invitations) {
            // A failed acceptance waits for the user for the rest of this run.
            const SharedDownloadRule::AutoAnswer answer = m_refusedAcceptance.contains(row.key())
                ? SharedDownloadRule::AutoAnswer {}
                : SharedDownloadRule::autoAnswer(isTrusted(row.hostID), place, usual);
            if (answer.kind == Kind::holdBack && !m_announced.contains(row.key())) {
                m_announced.insert(row.key());
                qCInfo(lcSharedDownload).noquote() << u"Pas d'automatisme : %1"_s.arg(answer.reason);
            }
            if (answer.kind != Kind::accept || !markBusy(row.key())) {
                remaining.append(row);
                continue;
            }
            auto writing = writeState(row, Accepted, std::nullopt);
            const bool written = co_await writing;
            if (!self)
                co_return remaining;
            clearBusy(row.key());
            if (!written) {
                m_refusedAcceptance.insert(row.key());
                qCWarning(lcSharedDownload).noquote() << u"Acceptation d'office refusée : %1"_s.arg(row.title);
                remaining.append(row);
                continue;
            }
            qCInfo(lcSharedDownload).noquote() << u"Accepté d'office : %1"_s.arg(row.title);
            notify(SharedDownloadRule::acceptedForYou(row, friendHandle(row.hostID).value_or(QString())));
        }
    }
    for (const SharedDownload& row : std::as_const(remaining)) {
        const QString key = u"vu:"_s + row.key();
        if (m_announced.contains(key))
            continue;
        m_announced.insert(key);
        notify(SharedDownloadRule::proposed(row, friendHandle(row.hostID)));
    }
    co_return remaining;
}

QCoro::Task<> SharedDownloadService::launchDue()
{
    if (m_launchable.isEmpty())
        co_return;
    const QPointer self(this);
    const QDateTime now = m_clock.now();
    const QSet<QString> launched = launchedIDs();
    const QString me = m_myID.value_or(QString());
    for (const SharedDownload& row : QList(m_launchable)) {
        if (!row.id || row.ownSideLeft(me))
            continue;
        const bool already = launched.contains(*row.id);
        if (!already && SharedDownloadRule::isDue(row.startsAt, now)) {
            if (!markBusy(row.key()))
                continue;
            auto launching = launch(row);
            co_await launching;
            if (!self)
                co_return;
            clearBusy(row.key());
            continue;
        }
        const QString key = u"attente:"_s + *row.id;
        if (m_announced.contains(key))
            continue;
        m_announced.insert(key);
        qCInfo(lcSharedDownload).noquote() << u"Pas encore : %1 — départ %2, déjà lancé ici : %3"_s.arg(
            row.title, row.startsAt.toString(Qt::ISODate), already ? u"1"_s : u"0"_s);
    }
}

// ---- Launching and progress

QCoro::Task<> SharedDownloadService::launch(SharedDownload row)
{
    const QPointer self(this);
    // Whatever the row says, only the release's hash and title reach the engine.
    const Result<QString, SharedDownloadRule::Refusal> link
        = SharedDownloadRule::shareableLink(row.magnet, row.title, m_trackers);
    if (!link) {
        qCWarning(lcSharedDownload).noquote() << u"Rendez‑vous non lancé : %1 — lien refusé"_s.arg(row.title);
        setLastError(link.error().text);
        co_return;
    }
    if (!m_engine.isRunning()) {
        auto starting = m_engine.start();
        co_await starting;
        if (!self)
            co_return;
    }
    const QString hash = MagnetLink::infoHash(*link).value_or(QString());
    // A transfer the engine already holds (added by hand, or before a restart) is this launch.
    const bool held = transferOf(hash).has_value();
    bool added = false;
    if (!held) {
        ReleaseResult release;
        release.title = row.title;
        release.source = row.source.value_or(u"Rendez-vous"_s);
        release.link = *link;
        release.isPublicSource = true;
        ReleaseQuery query;
        query.title = row.title;
        query.kind = row.mediaKey.startsWith(u"series"_s) ? MediaKind::series : MediaKind::movie;
        // Films and series alike land in the films folder.
        auto adding = m_engine.add(release, query, m_settings.moviesFolderPath().value_or(QString()), row.posterURL);
        added = co_await adding;
        if (!self)
            co_return;
        if (!added) {
            qCCritical(lcSharedDownload).noquote() << u"Rendez‑vous non lancé : %1 — %2"_s.arg(
                row.title, m_engine.lastError().value_or(u"raison inconnue"_s));
            setLastError(m_engine.lastError());
            co_return;
        }
    }
    if (row.id) {
        // A full list makes room for this id: dropped, it would be launched again.
        QSet<QString> launched = launchedIDs();
        launched.remove(*row.id);
        while (launched.size() >= SharedDownloadRule::LaunchedLimit)
            launched.erase(launched.begin());
        launched.insert(*row.id);
        writeLaunched(launched);
    }
    if (row.state != Running) {
        auto marking = writeState(row, Running, std::nullopt);
        (void)co_await marking;
        if (!self)
            co_return;
    }
    qCInfo(lcSharedDownload).noquote()
        << (held ? u"Rendez‑vous déjà présent : %1"_s : u"Rendez‑vous lancé : %1"_s).arg(row.title);
    if (added)
        notify(SharedDownloadRule::launched(row));
}

QCoro::Task<> SharedDownloadService::publishProgress(QList<SharedDownload> rows, QString me)
{
    const QPointer self(this);
    for (const SharedDownload& row : rows) {
        const std::optional<QString> hash = hashOf(row);
        if (!row.id || !hash)
            continue;
        const std::optional<Torrent> torrent = transferOf(*hash);
        if (!torrent || Torrent::isChecking(torrent->status) || row.ownSideLeft(me))
            continue;
        const bool host = row.hostedBy(me);
        if (!SharedDownloadRule::shouldPublish(host ? row.hostProgress : row.guestProgress,
                host ? row.hostSeenAt : row.guestSeenAt, torrent->percentDone, m_clock.now()))
            continue;
        auto pushing = pushProgress(*row.id, host, torrent->percentDone);
        co_await pushing;
        if (!self)
            co_return;
    }
}

QCoro::Task<> SharedDownloadService::pushProgress(QString id, bool host, double value)
{
    const QPointer self(this);
    auto authorizing = m_account.authorized();
    const Result<AccountAccess, AccountError> access = co_await authorizing;
    if (!self)
        co_return;
    if (!access) {
        qCInfo(lcSharedDownload).noquote() << u"Avancement non publié : %1"_s.arg(access.error().description());
        co_return;
    }
    const SharedDownloadAvancement body { host, value, m_clock.now() };
    auto writing = access->client->update(body, SharedDownloadServiceTable, rowAddress(id), access->session);
    const Result<Done, AccountError> written = co_await writing;
    if (!written)
        qCInfo(lcSharedDownload).noquote() << u"Avancement non publié : %1"_s.arg(written.error().description());
}

// ---- Proposing

QCoro::Task<bool> SharedDownloadService::invite(
    Friend person, ReleaseResult release, ReleaseQuery query, std::optional<QString> posterURL, QDateTime at)
{
    if (!m_social.profile())
        co_return false;
    const QString title = query.label();
    const Result<QString, SharedDownloadRule::Refusal> link
        = SharedDownloadRule::shareableLink(release.link, title, m_trackers);
    if (!link) {
        setLastError(link.error().text);
        co_return false;
    }
    const QPointer self(this);
    auto authorizing = m_account.authorized();
    const Result<AccountAccess, AccountError> access = co_await authorizing;
    if (!self)
        co_return false;
    if (!access) {
        setLastError(access.error().description());
        co_return false;
    }
    SharedDownload row;
    row.hostID = access->session.userID;
    row.guestID = person.profile.userID;
    row.mediaKey = MediaKey::make(
        query.kind, std::nullopt, query.title, query.year ? std::optional<qint64>(*query.year) : std::nullopt);
    row.title = title;
    row.posterURL = std::move(posterURL);
    row.magnet = *link;
    row.source = release.source;
    row.startsAt = at;
    row.state = Pending;
    auto inserting = access->client->insert(QList { row }, SharedDownloadServiceTable, access->session);
    const Result<Done, AccountError> inserted = co_await inserting;
    if (!self)
        co_return false;
    if (!inserted) {
        setLastError(inserted.error().description());
        co_return false;
    }
    auto refreshing = refresh();
    co_await refreshing;
    if (!self)
        co_return true;
    qCInfo(lcSharedDownload).noquote() << u"Rendez‑vous proposé à %1"_s.arg(person.profile.handle);
    co_return true;
}

// ---- Actions

QCoro::Task<bool> SharedDownloadService::writeState(
    SharedDownload row, QString state, std::optional<QDateTime> startingAt)
{
    if (!row.id)
        co_return false;
    const QPointer self(this);
    auto authorizing = m_account.authorized();
    const Result<AccountAccess, AccountError> access = co_await authorizing;
    if (!self)
        co_return false;
    if (!access) {
        setLastError(access.error().description());
        co_return false;
    }
    auto writing = access->client->update(
        SharedDownloadPatch { state, startingAt }, SharedDownloadServiceTable, rowAddress(*row.id), access->session);
    const Result<Done, AccountError> written = co_await writing;
    if (!self)
        co_return false;
    if (!written) {
        setLastError(written.error().description());
        co_return false;
    }
    co_return true;
}

QCoro::Task<> SharedDownloadService::setState(
    SharedDownload row, QString state, std::optional<QDateTime> startingAt, bool refreshing)
{
    const QString key = row.key();
    if (!markBusy(key))
        co_return;
    const QPointer self(this);
    auto writing = writeState(row, std::move(state), startingAt);
    const bool written = co_await writing;
    if (!self)
        co_return;
    clearBusy(key);
    if (written && refreshing) {
        auto again = refresh();
        co_await again;
    }
}

QCoro::Task<> SharedDownloadService::acceptAndStart(SharedDownload row)
{
    const QString key = row.key();
    if (!markBusy(key))
        co_return;
    const QPointer self(this);
    auto writing = writeState(row, Accepted, m_clock.now());
    const bool written = co_await writing;
    if (!self)
        co_return;
    if (written) {
        auto refreshing = refresh();
        co_await refreshing;
        if (!self)
            co_return;
    }
    SharedDownload now = row;
    now.startsAt = m_clock.now();
    now.state = Accepted;
    auto launching = launch(now);
    co_await launching;
    if (self)
        clearBusy(key);
}

QCoro::Task<> SharedDownloadService::startNow(SharedDownload row)
{
    const QString key = row.key();
    if (!markBusy(key))
        co_return;
    const QPointer self(this);
    auto writing = writeState(row, Accepted, m_clock.now());
    (void)co_await writing;
    if (!self)
        co_return;
    SharedDownload now = row;
    now.startsAt = m_clock.now();
    auto launching = launch(now);
    co_await launching;
    if (!self)
        co_return;
    clearBusy(key);
    auto refreshing = refresh();
    co_await refreshing;
}

QCoro::Task<> SharedDownloadService::leave(SharedDownload row, bool deletingData)
{
    if (!row.id || !m_myID || !markBusy(*row.id))
        co_return;
    const QString id = *row.id;
    const QPointer self(this);
    if (const std::optional<QString> hash = hashOf(row)) {
        if (const std::optional<Torrent> torrent = transferOf(*hash)) {
            auto removing = m_engine.remove(*torrent, deletingData);
            co_await removing;
            if (!self)
                co_return;
        }
    }
    QSet<QString> launched = launchedIDs();
    launched.remove(id);
    writeLaunched(launched);
    const SharedDownloadDepart departure = SharedDownloadDepart::of(row, *m_myID);
    auto writing = writeDeparture(id, departure);
    const bool written = co_await writing;
    if (!self)
        co_return;
    if (written) {
        qCInfo(lcSharedDownload).noquote() << u"Partage quitté : %1"_s.arg(row.title);
    } else {
        // Kept so that no pass launches it again, and sent again at the next refreshes.
        QHash<QString, SharedDownloadDepart> departures = pendingDepartures();
        departures.insert(id, departure);
        writeDepartures(departures);
    }
    clearBusy(id);
    auto refreshing = refresh();
    co_await refreshing;
}

QCoro::Task<bool> SharedDownloadService::writeDeparture(QString id, SharedDownloadDepart body)
{
    const QPointer self(this);
    auto authorizing = m_account.authorized();
    const Result<AccountAccess, AccountError> access = co_await authorizing;
    if (!self)
        co_return false;
    if (!access) {
        setLastError(access.error().description());
        co_return false;
    }
    auto writing = access->client->update(body, SharedDownloadServiceTable, rowAddress(id), access->session);
    const Result<Done, AccountError> written = co_await writing;
    if (!self)
        co_return false;
    if (!written) {
        setLastError(written.error().description());
        co_return false;
    }
    co_return true;
}

QCoro::Task<> SharedDownloadService::resendDepartures(QList<SharedDownload> rows)
{
    QHash<QString, SharedDownloadDepart> departures = pendingDepartures();
    if (departures.isEmpty())
        co_return;
    const QPointer self(this);
    QHash<QString, SharedDownloadDepart> kept;
    for (const SharedDownload& row : rows) {
        // A row no longer read (cancelled, declined) needs no departure.
        if (!row.id || !departures.contains(*row.id))
            continue;
        auto writing = writeDeparture(*row.id, departures.value(*row.id));
        const bool written = co_await writing;
        if (!self)
            co_return;
        if (written)
            qCInfo(lcSharedDownload).noquote() << u"Partage quitté : %1"_s.arg(row.title);
        else
            kept.insert(*row.id, departures.value(*row.id));
    }
    writeDepartures(kept);
}

void SharedDownloadService::act(const QString& rowID, const std::function<QCoro::Task<>(SharedDownload)>& action)
{
    if (const std::optional<SharedDownload> row = rowWithID(rowID))
        (void)action(*row);
}

void SharedDownloadService::acceptRow(const QString& rowID)
{
    act(rowID, [this](SharedDownload row) { return setState(std::move(row), Accepted, std::nullopt, true); });
}

void SharedDownloadService::declineRow(const QString& rowID)
{
    act(rowID, [this](SharedDownload row) { return setState(std::move(row), u"declined"_s, std::nullopt, true); });
}

void SharedDownloadService::acceptAndStartRow(const QString& rowID)
{
    act(rowID, [this](SharedDownload row) { return acceptAndStart(std::move(row)); });
}

void SharedDownloadService::startNowRow(const QString& rowID)
{
    act(rowID, [this](SharedDownload row) { return startNow(std::move(row)); });
}

void SharedDownloadService::leaveRow(const QString& rowID, bool deletingData)
{
    act(rowID, [this, deletingData](SharedDownload row) { return leave(std::move(row), deletingData); });
}

void SharedDownloadService::refreshNow()
{
    (void)refresh();
}

// ---- Local records

QSet<QString> SharedDownloadService::launchedIDs() const
{
    const QStringList ids = m_defaults.stringListValue(LaunchedKey).value_or(QStringList());
    return QSet<QString>(ids.begin(), ids.end());
}

void SharedDownloadService::writeLaunched(const QSet<QString>& ids)
{
    QStringList kept = ids.values();
    kept.sort();
    kept = kept.mid(0, SharedDownloadRule::LaunchedLimit);
    m_defaults.setValue(LaunchedKey, QJsonArray::fromStringList(kept));
}

QHash<QString, SharedDownloadDepart> SharedDownloadService::pendingDepartures() const
{
    QHash<QString, SharedDownloadDepart> departures;
    const QJsonObject stored = m_defaults.dictionaryValue(DeparturesKey).value_or(QJsonObject());
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const QJsonObject body = it.value().toObject();
        departures.insert(it.key(), { body.value(u"host").toBool(), body.value(u"cancels").toBool() });
    }
    return departures;
}

void SharedDownloadService::writeDepartures(const QHash<QString, SharedDownloadDepart>& departures)
{
    if (departures.isEmpty()) {
        m_defaults.remove(DeparturesKey);
        return;
    }
    QJsonObject stored;
    for (auto it = departures.begin(); it != departures.end(); ++it)
        stored.insert(it.key(), QJsonObject { { u"host"_s, it->host }, { u"cancels"_s, it->cancels } });
    m_defaults.setValue(DeparturesKey, stored);
}

bool SharedDownloadService::markBusy(const QString& rowID)
{
    if (m_busy.contains(rowID))
        return false;
    m_busy.insert(rowID);
    Q_EMIT busyRowsChanged();
    return true;
}

void SharedDownloadService::clearBusy(const QString& rowID)
{
    if (m_busy.remove(rowID))
        Q_EMIT busyRowsChanged();
}

void SharedDownloadService::notify(const SharedDownloadRule::Notice& notice) const
{
    if (m_notify)
        m_notify(notice.title, notice.body);
}

// ---- Published values

void SharedDownloadService::publish(QList<SharedDownload> SharedDownloadService::*list, QList<SharedDownload> rows,
    void (SharedDownloadService::*changed)())
{
    if (this->*list == rows)
        return;
    this->*list = std::move(rows);
    Q_EMIT(this->*changed)();
}

void SharedDownloadService::setLastError(const std::optional<QString>& text)
{
    if (m_lastError == text)
        return;
    m_lastError = text;
    Q_EMIT lastErrorChanged();
}

void SharedDownloadService::setForeground(bool foreground)
{
    if (m_isForeground == foreground)
        return;
    m_isForeground = foreground;
    Q_EMIT isForegroundChanged();
}

QVariantList SharedDownloadService::items(const QList<SharedDownload>& rows) const
{
    QVariantList list;
    for (const SharedDownload& row : rows) {
        const bool host = m_myID && row.hostedBy(*m_myID);
        list.append(QVariantMap { { u"id"_s, row.id.value_or(QString()) }, { u"hostID"_s, row.hostID },
            { u"guestID"_s, row.guestID }, { u"mediaKey"_s, row.mediaKey }, { u"title"_s, row.title },
            { u"posterURL"_s, row.posterURL.value_or(QString()) }, { u"source"_s, row.source.value_or(QString()) },
            { u"startsAt"_s, row.startsAt }, { u"state"_s, row.state }, { u"isHost"_s, host },
            { u"friendHandle"_s, friendHandle(host ? row.guestID : row.hostID).value_or(QString()) },
            { u"hostProgress"_s, sharedDownloadServiceOptionalValue(row.hostProgress) },
            { u"guestProgress"_s, sharedDownloadServiceOptionalValue(row.guestProgress) },
            { u"hostSeenAt"_s, sharedDownloadServiceOptionalValue(row.hostSeenAt) },
            { u"guestSeenAt"_s, sharedDownloadServiceOptionalValue(row.guestSeenAt) },
            { u"hostLeft"_s, row.hostLeft.value_or(false) }, { u"guestLeft"_s, row.guestLeft.value_or(false) } });
    }
    return list;
}
