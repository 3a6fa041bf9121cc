// Delayed and scheduled starts, the transfers no background step may start, and the user's pauses.
#include "Platform/AppPaths.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Platform/PrivateFile.h"
#include "Services/Download/DownloadEngine.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

namespace {

const QString PausedFile = QStringLiteral("download-paused.json");

QString pausedPath()
{
    return AppPaths::supportDirectory() + QLatin1Char('/') + PausedFile;
}

} // namespace

QCoro::Task<bool> DownloadEngine::schedule(
    ReleaseResult release, ReleaseQuery query, QString destination, QDateTime at, std::optional<QString> posterURL)
{
    if (!m_isRunning) {
        setLastError(QStringLiteral("Le moteur n'est pas démarré."));
        co_return false;
    }
    QPointer<DownloadEngine> self(this);
    if (!co_await hasRoom(release, destination) || !self)
        co_return false;
    const std::optional<QJsonObject> reply = co_await sendAdd(release, destination, true);
    if (!self || !reply)
        co_return false;
    // A release the daemon already holds is scheduled like a new one.
    QJsonObject added = reply->value(QLatin1String("torrent-added")).toObject();
    if (added.isEmpty())
        added = reply->value(QLatin1String("torrent-duplicate")).toObject();
    const QString hash = added.value(QLatin1String("hashString")).toString();
    if (hash.isEmpty()) {
        setLastError(QStringLiteral("Le torrent n'a pas pu être ajouté."));
        co_return false;
    }
    setLabel(hash, DownloadInfo { query.label(), posterURL, release.source, release.isPublicSource });
    setScheduledStart(hash, at);
    qCInfo(lcDownloads).noquote() << QStringLiteral("Programmé pour %1 : %2")
                                         .arg(QLocale(QLocale::French).toString(at.toLocalTime(), QLocale::ShortFormat),
                                             query.label());
    co_await refresh();
    co_return true;
}

std::optional<QDateTime> DownloadEngine::scheduledStart(const Torrent& torrent) const
{
    const auto found = m_scheduledStarts.constFind(torrent.hash);
    return found == m_scheduledStarts.cend() ? std::nullopt : std::optional<QDateTime>(*found);
}

void DownloadEngine::setScheduledStart(const QString& hash, const QDateTime& at)
{
    m_scheduledStarts.insert(hash, at);
    saveScheduledStarts(m_scheduledStarts);
}

// `datesKnown`: the hashes that had a date when the pass asked for its list. A date recorded
// since then may name a transfer the list does not hold yet, and is kept.
QCoro::Task<> DownloadEngine::startDueTorrents(QList<Torrent> torrents, QSet<QString> datesKnown)
{
    if (m_scheduledStarts.isEmpty())
        co_return;
    QPointer<DownloadEngine> self(this);
    const QDateTime now = m_clock.now();
    QSet<QString> forgotten;
    QSet<QString> listed;
    for (const Torrent& torrent : std::as_const(torrents)) {
        listed.insert(torrent.hash);
        const auto date = m_scheduledStarts.constFind(torrent.hash);
        if (date == m_scheduledStarts.cend())
            continue;
        // A paused transfer whose data is being checked has not been started: it keeps its date.
        if (Torrent::isChecking(torrent.status))
            continue;
        if (torrent.status != Torrent::Status::Stopped) {
            forgotten.insert(torrent.hash); // started by other means
        } else if (*date <= now) {
            forgotten.insert(torrent.hash);
            (void)co_await command(QString::fromLatin1("torrent-start"), idsOf(torrent.id));
            if (!self)
                co_return;
            qCInfo(lcDownloads).noquote() << QStringLiteral("Attente écoulée, démarrage : %1").arg(torrent.name);
        }
    }
    for (const QString& hash : std::as_const(datesKnown)) {
        if (!listed.contains(hash))
            forgotten.insert(hash); // the transfer has left the daemon
    }
    qsizetype removed = 0;
    for (const QString& hash : std::as_const(forgotten))
        removed += m_scheduledStarts.remove(hash);
    if (removed > 0)
        saveScheduledStarts(m_scheduledStarts);
}

bool DownloadEngine::setMembership(QSet<QString>& hashes, const QString& hash, bool member)
{
    if (hashes.contains(hash) == member)
        return false;
    if (member)
        hashes.insert(hash);
    else
        hashes.remove(hash);
    return true;
}

bool DownloadEngine::isHeld(const Torrent& torrent) const
{
    return m_scheduledStarts.contains(torrent.hash) || m_pausedByUser.contains(torrent.hash);
}

// A transfer that has left the daemon has no pause to remember.
void DownloadEngine::forgetPausesOfGone(const QList<Torrent>& torrents)
{
    QSet<QString> listed;
    for (const Torrent& torrent : torrents)
        listed.insert(torrent.hash);
    const qsizetype before = m_pausedByUser.size();
    m_pausedByUser.intersect(listed);
    if (m_pausedByUser.size() != before)
        savePausedByUser(m_pausedByUser);
}

void DownloadEngine::setPausedByUser(const QString& hash, bool paused)
{
    if (setMembership(m_pausedByUser, hash, paused))
        savePausedByUser(m_pausedByUser);
}

void DownloadEngine::watchPause(const Torrent& torrent)
{
    m_pauseWatches.insert(
        torrent.hash, PauseWatch { torrent.id, m_passesStarted, Torrent::isChecking(torrent.status) });
}

void DownloadEngine::forgetPauseWatches(const QJsonArray& startedIDs)
{
    m_pauseWatches.removeIf([&](PauseWatches::iterator watch) { return startedIDs.contains(watch->id); });
}

// transmission-daemon 3.00 forgets a stop that comes while the transfer is checked, and starts the
// transfer once the check is over: a pause of the user's undone that way is sent again, once. A
// transfer seen stopped before any check kept its pause; one seen stopped after the check may be
// in the moment before the daemon starts it again, so a second look decides.
QCoro::Task<> DownloadEngine::restoreDroppedPauses(QList<Torrent> torrents)
{
    m_pauseWatches.removeIf([this](PauseWatches::iterator watch) { return !m_pausedByUser.contains(watch.key()); });
    QList<Torrent> undone;
    for (const Torrent& torrent : std::as_const(torrents)) {
        const auto watch = m_pauseWatches.find(torrent.hash);
        if (watch == m_pauseWatches.end() || watch->afterPass >= m_passesStarted)
            continue;
        if (Torrent::isChecking(torrent.status)) {
            watch->checked = true;
        } else if (torrent.status == Torrent::Status::Stopped) {
            if (!watch->checked || std::exchange(watch->stoppedAfterCheck, true))
                m_pauseWatches.erase(watch);
        } else if (watch->checked) {
            undone.append(torrent);
            m_pauseWatches.erase(watch);
        }
    }
    if (undone.isEmpty())
        co_return;
    for (const Torrent& torrent : std::as_const(undone))
        qCInfo(lcDownloads).noquote() << QStringLiteral("Pause rétablie après la vérification : %1").arg(torrent.name);
    (void)co_await command(QString::fromLatin1("torrent-stop"), idsOf(undone));
}

QSet<QString> DownloadEngine::loadPausedByUser()
{
    QFile file(pausedPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> hashes;
    for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).array()) {
        if (value.isString())
            hashes.insert(value.toString());
    }
    return hashes;
}

// Whole, atomic and private, like the other state files; a failed write is not reported.
void DownloadEngine::savePausedByUser(const QSet<QString>& hashes)
{
    QJsonArray array;
    for (const QString& hash : hashes)
        array.append(hash);
    (void)PrivateFile::write(pausedPath(), QJsonDocument(array).toJson(QJsonDocument::Compact));
}
