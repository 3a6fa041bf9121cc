#pragma once

#include "Models/HeldFiles.h"
#include "Models/LibraryItem.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class AppSettings;
class Clock;
class LibraryStore;
class VideoTrash;

/// Sends to the Trash the video files the program itself downloaded, with their subtitle files,
/// once their title was watched to the end, is not a favourite and was last played more days ago
/// than the setting says (0 turns it off). A ledger of finished downloads ("downloaded-ledger.json")
/// keeps files the user brought out of reach. A file is only ever trashed when it is still the very
/// file recorded (same device, inode, size and modification time), a plain file, and not held by the
/// download engine; the ledger follows a file the library renamed or moved on the same disk. Lives on
/// the GUI thread.
class StorageJanitor : public QObject
{
    Q_OBJECT

public:
    /// A recorded download: when it was recorded and which file it was.
    struct Entry
    {
        QDateTime recordedAt;
        qint64 size = 0;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 modifiedNs = 0; ///< last modification, nanoseconds since 1970: a reused inode differs

        bool operator==(const Entry&) const = default;
    };
    /// What one pass freed.
    struct Outcome
    {
        int count = 0; ///< titles of which at least one file went to the Trash
        qint64 bytes = 0;

        bool operator==(const Outcome&) const = default;
    };
    /// What the download engine's transfers still hold.
    using HeldPaths = std::function<HeldFiles()>;

    /// Reads the ledger from `ledgerPath` (missing or damaged: empty).
    StorageJanitor(LibraryStore& store, AppSettings& settings, Clock& clock, HeldPaths heldPaths,
        QString ledgerPath = defaultLedgerPath(), QObject* parent = nullptr);

    StorageJanitor(const StorageJanitor&) = delete;
    StorageJanitor& operator=(const StorageJanitor&) = delete;

    [[nodiscard]] static QString defaultLedgerPath();
    [[nodiscard]] const QHash<QString, Entry>& ledger() const { return m_ledger; }

    /// Records one finished video file; a path already recorded keeps its first date.
    void remember(const QString& path);
    /// The titles due for clean-up at `now`, in the store's order; changes nothing.
    [[nodiscard]] QList<LibraryItem> candidates(const QDateTime& now) const;
    /// One clean-up pass: the due titles' recorded files go to the Trash, off the interface thread
    /// (`VideoTrash::inTurn`), a banner says so.
    QCoro::Task<Outcome> run(QDateTime now);

    /// The banner of a pass that cleaned `count` titles, `days` being the setting.
    [[nodiscard]] static QString bannerText(int count, qint64 days, qint64 bytes);

private:
    /// A title due for clean-up and its recorded files, each with the path it is recorded under.
    struct Due
    {
        LibraryItem item;
        QList<std::pair<VideoFile, QString>> recorded;
    };

    /// What a pass freed of one title: the ledger entries of its files gone, and their bytes with
    /// their subtitle files'.
    struct Freed
    {
        QStringList entries;
        qint64 bytes = 0;
    };

    [[nodiscard]] QList<Due> due(const QDateTime& now) const;
    /// Every file watched, not a favourite, last played on or before `cutoff`.
    [[nodiscard]] static bool isOldAndWatched(const LibraryItem& item, const QDateTime& cutoff);
    /// The ledger path under which this library file is recorded: its own, or the one it had before
    /// the library renamed or moved it; none when the file is not the recorded one.
    [[nodiscard]] std::optional<QString> recordedPathOf(const VideoFile& file) const;
    /// Moves the titles' files; reads nothing of the janitor's.
    [[nodiscard]] static QList<Freed> trashAll(const QList<Due>& titles, const HeldFiles& held);
    /// The bytes freed, or none when the file stays.
    [[nodiscard]] static std::optional<qint64> trash(
        const VideoFile& file, const QString& recordedPath, VideoTrash& videoTrash);
    Outcome settle(const QList<Freed>& freed);
    static void logFailure(const QString& path);
    void saveLedger();
    /// Entries whose file is gone are looked for among the library's files (renamed or moved).
    void followOrForget();

    LibraryStore& m_store;
    AppSettings& m_settings;
    Clock& m_clock;
    HeldPaths m_heldPaths;
    const QString m_ledgerPath;
    QHash<QString, Entry> m_ledger;
};
