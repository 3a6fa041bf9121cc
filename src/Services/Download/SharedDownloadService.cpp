// Downloading with a friend: the service, its lookups, its local records and published values.
#include "Services/Download/SharedDownloadService.h"

#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"
#include "Services/Automation/NetworkWatch.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/SharedDownloadRows.h"

#include <QJsonArray>
#include <QVariantMap>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace SharedDownloadRows;

namespace {

/// A value for QML, or nothing.
QVariant optionalValue(const auto& value)
{
    // An invalid QVariant reaches QML as undefined, which keeps "nothing published" apart from a
    // progress of 0.
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

Q_LOGGING_CATEGORY(lcSharedDownload, "com.vimbo.app.shared-download")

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
        // The handles are looked up in items() and are not part of the rows, so new friends leave
        // the lists equal and publish() would stay silent. The signals are therefore emitted
        // directly to have the values read again.
        Q_EMIT invitationsChanged();
        Q_EMIT upcomingChanged();
        Q_EMIT liveChanged();
    });
}

SharedDownloadService::~SharedDownloadService() = default;

// ---- Lookups

QSet<QString> SharedDownloadService::sharedHashes() const
{
    // Only m_live is read, so a row held solely in another list adds no hash.
    return SharedDownloadRule::hashes(m_live);
}

QStringList SharedDownloadService::busyRows() const
{
    // A QSet has no stable order; sorting gives the same list for the same busy rows.
    QStringList rows = m_busy.values();
    rows.sort();
    return rows;
}

QString SharedDownloadService::handleOf(const QString& userID) const
{
    // The own account is answered from the profile, since it is not looked for among the friends.
    // An unloaded profile or an unknown account gives an empty string.
    if (m_myID && *m_myID == userID)
        return m_social.profile() ? m_social.profile()->handle : QString();
    return friendHandle(userID).value_or(QString());
}

QString SharedDownloadService::shareRefusal(const QString& link) const
{
    // The title does not affect whether a link can be shared, so an empty one will do and the
    // rebuilt link is thrown away. An empty answer means the link can be shared.
    const Result<QString, SharedDownloadRule::Refusal> shared
        = SharedDownloadRule::shareableLink(link, QString(), m_trackers);
    return shared ? QString() : shared.error().text;
}

std::optional<QString> SharedDownloadService::friendHandle(const QString& userID) const
{
    // An account missing from the list gives nullopt, and isFriend rests on that; while the list
    // is empty, nobody counts as a friend.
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
    // Both conditions must hold at the time of the call, so an account kept in the settings is not
    // trusted while the friend list lacks it.
    return m_settings.trustedFriends().contains(userID) && isFriend(userID);
}

std::optional<Torrent> SharedDownloadService::transferOf(const QString& hash) const
{
    for (const Torrent& torrent : m_engine.torrents()) {
        // Hashes may be written in either letter case, so an exact comparison could miss a
        // transfer that is there.
        if (torrent.hash.compare(hash, Qt::CaseInsensitive) == 0)
            return torrent;
    }
    return std::nullopt;
}

std::optional<SharedDownload> SharedDownloadService::rowWithID(const QString& rowID) const
{
    // The first match wins, so a row present in several lists is returned as the earliest of them
    // holds it. A row without an id matches nothing, not even an empty rowID.
    for (const QList<SharedDownload>* list : { &m_invitations, &m_upcoming, &m_live, &m_launchable }) {
        for (const SharedDownload& row : *list) {
            if (row.id == rowID)
                return row;
        }
    }
    return std::nullopt;
}

// ---- Local records

QSet<QString> SharedDownloadService::launchedIDs() const
{
    // Nothing stored reads as an empty set, as on a first run.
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
        // Each entry maps its key to an object with the flags host and cancels. A missing or
        // non-boolean flag reads as false.
        const QJsonObject body = it.value().toObject();
        departures.insert(it.key(), { body.value(u"host").toBool(), body.value(u"cancels").toBool() });
    }
    return departures;
}

void SharedDownloadService::writeDepartures(const QHash<QString, SharedDownloadDepart>& departures)
{
    // Removing the key reads back as an empty hash, so no empty object needs to be stored.
    if (departures.isEmpty()) {
        m_defaults.remove(DeparturesKey);
        return;
    }
    QJsonObject stored;
    // Stores the two flags as they are instead of the body from SharedDownloadDepart::toJson,
    // whose column names differ by side and which pendingDepartures could not read back.
    for (auto it = departures.begin(); it != departures.end(); ++it)
        stored.insert(it.key(), QJsonObject { { u"host"_s, it->host }, { u"cancels"_s, it->cancels } });
    m_defaults.setValue(DeparturesKey, stored);
}

bool SharedDownloadService::markBusy(const QString& rowID)
{
    // False means work on this row is already under way, and the caller must leave it alone. After
    // true, the mark stays until clearBusy is called with the same id, so each way out of the work
    // has to reach that call.
    if (m_busy.contains(rowID))
        return false;
    m_busy.insert(rowID);
    Q_EMIT busyRowsChanged();
    return true;
}

void SharedDownloadService::clearBusy(const QString& rowID)
{
    // Clearing a row that is not marked does nothing and emits no signal.
    if (m_busy.remove(rowID))
        Q_EMIT busyRowsChanged();
}

void SharedDownloadService::notify(const SharedDownloadRule::Notice& notice) const
{
    // Without a handler set, the notice is dropped.
    if (m_notify)
        m_notify(notice.title, notice.body);
}

// ---- Published values

void SharedDownloadService::publish(QList<SharedDownload> SharedDownloadService::*list, QList<SharedDownload> rows,
    void (SharedDownloadService::*changed)())
{
    // Takes the list and its signal as member pointers, so one guard serves several lists; the two
    // must belong together. The comparison covers each field and the order, so a mere reordering
    // is published too, while a refresh that brings the same rows leaves the views undisturbed.
    if (this->*list == rows)
        return;
    // Assigned before the signal, so that whoever reacts to it reads the new rows.
    this->*list = std::move(rows);
    Q_EMIT(this->*changed)();
}

void SharedDownloadService::setLastError(const std::optional<QString>& text)
{
    // The same text twice emits once; nullopt clears the error.
    if (m_lastError == text)
        return;
    m_lastError = text;
    Q_EMIT lastErrorChanged();
}

void SharedDownloadService::setFriendsUnread(const std::optional<QString>& text)
{
    // Kept apart from the last error, so clearing one does not clear the other.
    if (m_friendsUnread == text)
        return;
    m_friendsUnread = text;
    Q_EMIT friendsUnreadChanged();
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
        // While the own account is unknown, host is false and the friend shown is the row's host.
        // Otherwise the friend is the opposite side: for a row hosted by this account, the guest.
        const bool host = m_myID && row.hostedBy(*m_myID);
        // Absent texts become empty strings and absent departures false, but progress and dates
        // stay undefined, since 0 would be a real progress.
        list.append(QVariantMap { { u"id"_s, row.id.value_or(QString()) }, { u"hostID"_s, row.hostID },
            { u"guestID"_s, row.guestID }, { u"mediaKey"_s, row.mediaKey }, { u"title"_s, row.title },
            { u"posterURL"_s, row.posterURL.value_or(QString()) }, { u"source"_s, row.source.value_or(QString()) },
            { u"startsAt"_s, row.startsAt }, { u"state"_s, row.state }, { u"isHost"_s, host },
            { u"friendHandle"_s, friendHandle(host ? row.guestID : row.hostID).value_or(QString()) },
            { u"hostProgress"_s, optionalValue(row.hostProgress) },
            { u"guestProgress"_s, optionalValue(row.guestProgress) },
            { u"hostSeenAt"_s, optionalValue(row.hostSeenAt) },
            { u"guestSeenAt"_s, optionalValue(row.guestSeenAt) },
            { u"hostLeft"_s, row.hostLeft.value_or(false) }, { u"guestLeft"_s, row.guestLeft.value_or(false) } });
    }
    return list;
}
