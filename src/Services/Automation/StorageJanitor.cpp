/*
 * Keeps a ledger of file identities by path and lets only videos matching it go to the Trash. A
 * pass runs through `due`, which picks the titles and pairs their files with ledger entries, then
 * `trashAll`, which works away from the GUI thread on copies, then `settle`, which drops the
 * entries of the moved files and reports. Each save first compares the ledger with the disk, so
 * that entries follow renamed files and the others that no longer match are forgotten.
 */
#include "Services/Automation/StorageJanitor.h"

#include "Models/FrenchCount.h"
#include "Models/JsonDate.h"
#include "Persistence/AppSettings.h"
#include "Platform/AppPaths.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Platform/PrivateFile.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Library/VideoTrash.h"
#include "Store/LibraryStore.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <chrono>
#include <sys/stat.h>

namespace {

/// The identity of a plain file at `path` (a link or a folder has none).
std::optional<StorageJanitor::Entry> identityOf(const QString& path)
{
    struct stat info
    {
    };
    // `lstat` does not follow a symbolic link, so a link is judged as itself and refused, whatever
    // it points to.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // The date stays empty here: the callers that record an entry fill it in.
    return StorageJanitor::Entry { {}, qint64(info.st_size), quint64(info.st_dev), quint64(info.st_ino),
        qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec };
}

bool sameFile(const StorageJanitor::Entry& a, const StorageJanitor::Entry& b)
{
    // `recordedAt` is left out on purpose: an identity just read from the disk has none, so `==`
    // on the entries would not match.
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modifiedNs == b.modifiedNs;
}

QJsonObject encode(const StorageJanitor::Entry& entry)
{
    // JSON numbers are read back as doubles, exact only up to 2^53 (about 9.0e15). A modification
    // time is around 1.7e18 ns and would be rounded, and the file would no longer match; hence the
    // strings. A size stays far below that limit.
    return { { "date", JsonDate::toJson(entry.recordedAt) }, { "size", double(entry.size) },
        { "device", QString::number(entry.device) }, { "inode", QString::number(entry.inode) },
        { "modified", QString::number(entry.modifiedNs) } };
}

// A value of an older ledger is the bare date: the file then found at the path is taken as recorded.
std::optional<StorageJanitor::Entry> decode(const QString& path, const QJsonValue& value)
{
    if (value.isDouble()) {
        std::optional<StorageJanitor::Entry> entry = identityOf(path);
        const std::optional<QDateTime> recordedAt = JsonDate::fromJson(value);
        if (!entry || !recordedAt)
            return std::nullopt;
        entry->recordedAt = *recordedAt;
        return entry;
    }
    const QJsonObject object = value.toObject();
    const std::optional<QDateTime> recordedAt = JsonDate::fromJson(object.value("date"));
    bool deviceOk = false;
    bool inodeOk = false;
    bool modifiedOk = false;
    StorageJanitor::Entry entry { recordedAt.value_or(QDateTime()), qint64(object.value("size").toDouble(-1)),
        object.value("device").toString().toULongLong(&deviceOk),
        object.value("inode").toString().toULongLong(&inodeOk),
        object.value("modified").toString().toLongLong(&modifiedOk) };
    // A missing size reads as -1 and a missing or malformed number leaves its flag false, so a
    // damaged entry is dropped whole instead of passing with zeros in its identity.
    if (!recordedAt || entry.size < 0 || !deviceOk || !inodeOk || !modifiedOk)
        return std::nullopt;
    return entry;
}

QHash<QString, StorageJanitor::Entry> loadLedger(const QString& path)
{
    QHash<QString, StorageJanitor::Entry> ledger;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ledger;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!QDir::isAbsolutePath(it.key()))
            continue;
        // Keys are cleaned as in `remember` and `recordedPathOf`; otherwise a lookup by cleaned
        // path would miss them.
        if (const std::optional<StorageJanitor::Entry> entry = decode(it.key(), it.value()))
            ledger.insert(QDir::cleanPath(it.key()), *entry);
    }
    return ledger;
}

} // namespace

// `m_ledger` is loaded through `m_ledgerPath`, which must stay declared before it: members are
// initialised in the order of their declaration.
StorageJanitor::StorageJanitor(
    LibraryStore& store, AppSettings& settings, Clock& clock, HeldPaths heldPaths, QString ledgerPath, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_settings(settings)
    , m_clock(clock)
    , m_heldPaths(std::move(heldPaths))
    , m_ledgerPath(std::move(ledgerPath))
    , m_ledger(loadLedger(m_ledgerPath))
{
}

QString StorageJanitor::defaultLedgerPath()
{
    return QDir(AppPaths::supportDirectory()).filePath(QStringLiteral("downloaded-ledger.json"));
}

void StorageJanitor::remember(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    if (m_ledger.contains(clean) || !QDir::isAbsolutePath(clean))
        return;
    std::optional<Entry> entry = identityOf(clean);
    if (!entry)
        return; // nothing there, or not a plain file: nothing the clean-up could ever take
    entry->recordedAt = m_clock.now();
    m_ledger.insert(clean, *entry);
    saveLedger();
}

QList<LibraryItem> StorageJanitor::candidates(const QDateTime& now) const
{
    QList<LibraryItem> items;
    for (const Due& title : due(now))
        items.append(title.item);
    return items;
}

QList<StorageJanitor::Due> StorageJanitor::due(const QDateTime& now) const
{
    QList<Due> due;
    const qint64 days = m_settings.autoCleanupDays();
    if (days < 1)
        return due;
    // Days count as 24 hours each: a setting of 30 puts the cutoff 2,592,000 s before `now`.
    const QDateTime cutoff = now.addSecs(-std::chrono::seconds(std::chrono::days(days)).count());
    for (const LibraryItem& item : m_store.items()) {
        if (!isOldAndWatched(item, cutoff))
            continue;
        Due title { item, {} };
        for (const VideoFile& file : item.files) {
            if (std::optional<QString> recorded = recordedPathOf(file))
                title.recorded.append({ file, std::move(*recorded) });
        }
        // A title with some recorded files is due for those alone; one with none is left out.
        if (!title.recorded.isEmpty())
            due.append(std::move(title));
    }
    return due;
}

bool StorageJanitor::isOldAndWatched(const LibraryItem& item, const QDateTime& cutoff)
{
    if (!item.isAllWatched() || item.userData.favorite)
        return false;
    const std::optional<QDateTime> lastPlayed = item.lastPlayedAt();
    // A title without a known last play is not due, even with all its files watched.
    return lastPlayed && *lastPlayed <= cutoff;
}

std::optional<QString> StorageJanitor::recordedPathOf(const VideoFile& file) const
{
    const std::optional<Entry> identity = identityOf(file.path);
    if (!identity)
        return std::nullopt;
    const QString path = QDir::cleanPath(file.path);
    // An entry under the file's own path decides alone: if another file has taken that path, the
    // answer is none and no other entry is tried.
    if (const auto own = m_ledger.constFind(path); own != m_ledger.cend())
        return sameFile(*own, *identity) ? std::optional(path) : std::nullopt;
    // The file may have been renamed since the last save. With `a.mkv` recorded and now named
    // `b.mkv`, this answers the path of `a.mkv`, the key `settle` has to remove.
    for (auto it = m_ledger.cbegin(); it != m_ledger.cend(); ++it) {
        if (sameFile(it.value(), *identity))
            return it.key();
    }
    return std::nullopt;
}

QCoro::Task<StorageJanitor::Outcome> StorageJanitor::run(QDateTime now)
{
    const QList<Due> titles = due(now);
    if (titles.isEmpty())
        co_return Outcome {};
    // The held files are asked for here, before the work leaves this thread, and the closure owns
    // its copies: it must not touch the janitor, which may be destroyed meanwhile.
    QFuture<QList<Freed>> moving = VideoTrash::inTurn(
        [titles, held = m_heldPaths ? m_heldPaths() : HeldFiles()] { return trashAll(titles, held); });
    const QPointer self(this);
    const QList<Freed> freed = co_await moving;
    // Without the janitor there is no ledger to settle, so the outcome is empty even if files were
    // moved.
    if (!self)
        co_return Outcome {};
    co_return settle(freed);
}

StorageJanitor::Outcome StorageJanitor::settle(const QList<Freed>& freed)
{
    Outcome outcome;
    for (const Freed& title : freed) {
        for (const QString& entry : title.entries)
            m_ledger.remove(entry);
        // Titles whose files all stayed are in the list too, with no entries: of three titles with
        // one held by the engine, two are counted.
        outcome.count += title.entries.isEmpty() ? 0 : 1;
        outcome.bytes += title.bytes;
    }
    // Saved even when nothing was moved, since saving also brings the ledger in line with the
    // disk.
    saveLedger();
    if (outcome.count > 0) {
        m_store.postBanner(
            BannerMessage::Kind::info, bannerText(outcome.count, m_settings.autoCleanupDays(), outcome.bytes));
        qCInfo(lcJanitor).noquote() << QStringLiteral("Ménage : %1, %2")
                                           .arg(FrenchCount::counted(outcome.count, u"titre"),
                                               FrenchCount::counted(outcome.bytes, u"octet"));
    }
    return outcome;
}

QList<StorageJanitor::Freed> StorageJanitor::trashAll(const QList<Due>& titles, const HeldFiles& held)
{
    VideoTrash videoTrash(held);
    // A link to a file trashed earlier in the pass was found under that file's entry, now gone.
    QSet<QString> gone;
    QList<Freed> freed;
    for (const Due& title : titles) {
        Freed done;
        for (const auto& [file, recordedPath] : title.recorded) {
            // Two hard links to one file can share an entry. The first one moved claims it and the
            // other stays; if the first fails, the second is still tried.
            const std::optional<qint64> bytes
                = gone.contains(recordedPath) ? std::nullopt : trash(file, recordedPath, videoTrash);
            if (!bytes)
                continue;
            gone.insert(recordedPath);
            done.entries.append(recordedPath);
            done.bytes += *bytes;
        }
        freed.append(done);
    }
    return freed;
}

// A file the engine still seeds stays; a failure keeps the entry for the next launch. The video's
// subtitle files go with it: the bytes freed count them.
std::optional<qint64> StorageJanitor::trash(const VideoFile& file, const QString& recordedPath, VideoTrash& videoTrash)
{
    const HeldFiles& held = videoTrash.held();
    // Both paths are checked because they differ after a rename, and the engine may hold the file
    // under either.
    if (held.isHeld(file.path) || held.isHeld(recordedPath))
        return std::nullopt;
    const VideoTrash::Outcome moved = videoTrash.move(file.path);
    for (const TrashFailure& left : moved.companionsLeft)
        logFailure(left.path);
    // Only the video decides: a subtitle file left behind is logged, but the video still counts as
    // gone and its entry is removed.
    if (moved.stayed) {
        logFailure(file.path);
        return std::nullopt;
    }
    // A video of 1,000,000 bytes with two moved subtitle files of 500 each gives 1,001,000.
    qint64 freed = file.size;
    for (const DirectoryEntry& companion : moved.companionsMoved)
        freed += companion.size;
    return freed;
}

void StorageJanitor::logFailure(const QString& path)
{
    qCWarning(lcJanitor).noquote() << QStringLiteral("Ménage impossible : %1").arg(QFileInfo(path).fileName());
}

QString StorageJanitor::bannerText(int count, qint64 days, qint64 bytes)
{
    const bool plural = FrenchCount::isPlural(count);
    // Each `arg` fills every occurrence of the lowest marker left, so one call serves both `%2`
    // and the order of the calls must follow the numbers.
    return QStringLiteral("Ménage : %1 film%2 vu%2 il y a plus de %3 %4 à la corbeille — %5 regagnés.")
        .arg(count)
        .arg(FrenchCount::pluralS(count))
        .arg(FrenchCount::counted(days, u"jour"))
        .arg(plural ? QStringLiteral("sont partis") : QStringLiteral("est parti"))
        .arg(DownloadEngine::frenchFileSize(bytes));
}

void StorageJanitor::saveLedger()
{
    // This may insert and erase entries, so no iterator into `m_ledger` may be kept across a save.
    followOrForget();
    QJsonObject object;
    for (auto it = m_ledger.cbegin(); it != m_ledger.cend(); ++it)
        object.insert(it.key(), encode(it.value()));
    (void)PrivateFile::write(m_ledgerPath, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void StorageJanitor::followOrForget()
{
    QHash<QString, Entry> gone;
    for (auto it = m_ledger.begin(); it != m_ledger.end();) {
        const std::optional<Entry> identity = identityOf(it.key());
        if (identity && sameFile(*identity, it.value())) {
            ++it;
            continue;
        }
        // Copied before the erase, which destroys the entry; the copy keeps the recording date for
        // a file found again below.
        gone.insert(it.key(), it.value());
        it = m_ledger.erase(it);
    }
    // The search below reads the disk once for each library file, so it runs only when an entry
    // has lost its file.
    if (gone.isEmpty())
        return;
    for (const LibraryItem& item : m_store.items()) {
        for (const VideoFile& file : item.files) {
            const std::optional<Entry> identity = identityOf(file.path);
            // A path still in the ledger has just matched its own entry and must not claim
            // another.
            if (!identity || m_ledger.contains(file.path))
                continue;
            for (auto it = gone.begin(); it != gone.end(); ++it) {
                if (sameFile(*identity, it.value())) {
                    // The entry moves to the new path with its first date. It leaves `gone` so
                    // that no second file can claim it, and the loop stops because `it` is then
                    // invalid. Entries still in `gone` at the end are forgotten.
                    m_ledger.insert(QDir::cleanPath(file.path), it.value());
                    gone.erase(it);
                    break;
                }
            }
        }
    }
}
