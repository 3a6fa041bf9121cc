// Downloading with a friend: the launch at the agreed time and each side's progress.
#include "Services/Download/SharedDownloadService.h"

#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Services/Account/AccountService.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/MagnetLink.h"
#include "Services/Download/SharedDownloadRows.h"

#include <QPointer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace SharedDownloadRows;

// ---- Launching and progress

QCoro::Task<> SharedDownloadService::launch(SharedDownload row)
{
    const QPointer self(this);
    // Whatever the row says, only the release's hash and title reach the engine.
    const Result<QString, SharedDownloadRule::Refusal> link
        = SharedDownloadRule::shareableLink(row.magnet, row.title, m_trackers);
    // Ends before the id is recorded or the state written, so the row counts as not launched.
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
    // Kept apart from `held`: only a transfer added by this call leads to a notification, while
    // one already there is recorded and marked as running in silence.
    bool added = false;
    if (!held) {
        ReleaseResult release;
        release.title = row.title;
        release.source = row.source.value_or(u"Rendez-vous"_s);
        release.link = *link;
        release.isPublicSource = true;
        ReleaseQuery query;
        query.title = row.title;
        // Only the start of the key decides: one that begins with "series" gives a series,
        // anything else a film.
        query.kind = row.mediaKey.startsWith(u"series"_s) ? MediaKind::series : MediaKind::movie;
        // Films and series alike land in the films folder.
        auto adding = m_engine.add(release, query, m_settings.moviesFolderPath().value_or(QString()), row.posterURL);
        added = co_await adding;
        if (!self)
            co_return;
        // A failed add also leaves the id out of the launched list and the state as it was, so
        // this launch can be tried again.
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
        // Taken out first so that a relaunch evicts nobody: 60 ids including this one become 59,
        // and the loop does not run. With 60 others, one is erased and the insertion brings the
        // list back to 60. A `QSet` has no order, so the one erased is not necessarily the oldest.
        launched.remove(*row.id);
        while (launched.size() >= SharedDownloadRule::LaunchedLimit)
            launched.erase(launched.begin());
        launched.insert(*row.id);
        writeLaunched(launched);
    }
    // Skipped when the row already says "running". The list above is written first, so a refusal
    // here sets `lastError` but does not undo the launch.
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

// `rows` is a copy, so a refresh that replaces the published lists during a wait does not disturb
// the loop. Rows are sent one after the other.
QCoro::Task<> SharedDownloadService::publishProgress(QList<SharedDownload> rows, QString me)
{
    const QPointer self(this);
    for (const SharedDownload& row : rows) {
        const std::optional<QString> hash = hashOf(row);
        if (!row.id || !hash)
            continue;
        const std::optional<Torrent> torrent = transferOf(*hash);
        // Nothing is published while the engine checks the files, nor for a row whose transfer it
        // does not hold; the row keeps its last value.
        if (!torrent || Torrent::isChecking(torrent->status))
            continue;
        // Picks this side's pair of fields, here for the comparison and again in `pushProgress()`
        // for the write. Both must use the same side, or one would overwrite the friend's
        // progress.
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
    // Calls the account directly instead of `authorizedOrTold()` and `writeRows()`: these writes
    // come from no click, so a failure is only logged and does not replace the text in
    // `lastError`.
    auto authorizing = m_account.authorized();
    const Result<AccountAccess, AccountError> access = co_await authorizing;
    if (!self)
        co_return;
    if (!access) {
        qCInfo(lcSharedDownload).noquote() << u"Avancement non publié : %1"_s.arg(access.error().description());
        co_return;
    }
    const SharedDownloadAvancement body { host, value, m_clock.now() };
    auto writing = access->client->update(body, Table, rowAddress(id), access->session);
    // No test of `self` is needed after this wait, since only locals and the log are used from
    // here on. Add one before touching a member.
    const Result<Done, AccountError> written = co_await writing;
    if (!written)
        qCInfo(lcSharedDownload).noquote() << u"Avancement non publié : %1"_s.arg(written.error().description());
}
