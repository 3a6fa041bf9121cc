#pragma once

#include "Models/HistoryEntry.h"
#include "Models/Media.h"
#include "Models/MediaCollection.h"
#include "Models/PlaybackProgress.h"
#include "Models/ProgressReset.h"
#include "Models/Result.h"
#include "Models/UserData.h"
#include "Models/VideoFile.h"
#include "Persistence/DatabaseError.h"
#include "Persistence/SQLiteDatabase.h"

#include <QMutex>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Clock;

/// The library's SQLite store: titles, files, progress, the account's marks, history, collections
/// and a small key-value table. Made once by the composition root; other services run their own
/// statements on `db()`, which serialises everything under its lock.
class VimboDatabase
{
public:
    /// "vimbo.sqlite" in the program's support folder.
    [[nodiscard]] static QString defaultURL();

    /// Creates the parent folders (private to the user), opens the file (created private) and brings
    /// its schema up to date. Fails when the folder cannot be made, the file cannot be opened, or a
    /// migration step fails (the file then keeps the schema it had before that step); the failure
    /// says so in French for the user and is logged.
    [[nodiscard]] static Result<std::unique_ptr<VimboDatabase>, DatabaseError> open(
        const QString& fileURL, Clock& clock);

    VimboDatabase(const VimboDatabase&) = delete;
    VimboDatabase& operator=(const VimboDatabase&) = delete;

    /// Another connection to the same file, reading for the same account, for a long read on
    /// another thread while this one goes on (WAL lets readers run beside the writer). For one
    /// thread at a time; fails when the database is no file of its own or cannot be opened again.
    [[nodiscard]] Result<std::unique_ptr<VimboDatabase>, SQLiteError> openReader() const;

    [[nodiscard]] SQLiteDatabase& db() { return *m_db; }
    /// The database file's path.
    [[nodiscard]] const QString& fileURL() const { return m_fileURL; }

    /// The signed-in account that user data and collections belong to; "" when signed out.
    [[nodiscard]] QString account() const;
    void setAccount(const QString& account);

    template <typename T> using Outcome = Result<T, SQLiteError>;

    // Lists leave out the rows that do not map to a record; the single lookups give the first
    // row that maps, or none.

    /// Every title, by sort key (bytewise).
    [[nodiscard]] Outcome<QList<Media>> allMedia();
    /// Every title, by sort key, handed over one at a time rather than gathered in a list.
    [[nodiscard]] Outcome<Done> eachMedia(const std::function<void(Media&&)>& visit);
    /// The title owning the file at `path`.
    [[nodiscard]] Outcome<std::optional<Media>> mediaOwningPath(const QString& path);
    /// Inserts the title, or replaces every field of the stored one but its first `addedAt`.
    [[nodiscard]] Outcome<Done> upsert(const Media& media);
    /// Deletes every title, with its files, progress, marks of every account, history and collection
    /// entries, all at once or not at all. Collections and the key-value table stay.
    [[nodiscard]] Outcome<Done> deleteAllMedia();

    [[nodiscard]] Outcome<QList<VideoFile>> allFiles();
    /// Every file, a title at a time: `group` gets all the files of one title (in table order) at
    /// once, so that a reader never holds more than one title's files besides what it keeps.
    [[nodiscard]] Outcome<Done> fileGroups(const std::function<void(QList<VideoFile>&&)>& group);
    [[nodiscard]] Outcome<QList<VideoFile>> filesForMedia(const QString& mediaID);
    [[nodiscard]] Outcome<std::optional<VideoFile>> fileAtPath(const QString& path);
    [[nodiscard]] Outcome<std::optional<VideoFile>> file(const QString& id);
    /// Inserts the file, or replaces every field of the stored one but its first `addedAt`.
    [[nodiscard]] Outcome<Done> upsert(const VideoFile& file);

    [[nodiscard]] Outcome<QList<PlaybackProgress>> allProgress();
    /// The progress of those files that have some.
    [[nodiscard]] Outcome<QList<PlaybackProgress>> progressOfFiles(const QStringList& fileIDs);
    /// Every progress row, a title at a time, like `fileGroups`.
    [[nodiscard]] Outcome<Done> progressGroups(const std::function<void(QList<PlaybackProgress>&&)>& group);
    /// Inserts or replaces the progress of the file (which must exist).
    [[nodiscard]] Outcome<Done> save(const PlaybackProgress& progress);
    /// The same, except over a record played at the same time or later: a record that comes late
    /// (from another computer) never replaces what was played here since.
    [[nodiscard]] Outcome<Done> saveUnlessNewer(const PlaybackProgress& progress);

    /// The current account's marks.
    [[nodiscard]] Outcome<QList<UserData>> allUserData();
    /// Inserts or replaces the current account's marks on the title; marks without a change date are
    /// stamped with the current time.
    [[nodiscard]] Outcome<Done> save(const UserData& data);
    /// The same for `account`, whoever is signed in when it runs.
    [[nodiscard]] Outcome<Done> save(const UserData& data, const QString& account);
    /// The same for `account`, except over marks changed at the same time or later.
    [[nodiscard]] Outcome<Done> saveUnlessNewer(const UserData& data, const QString& account);

    /// At most `limit` viewing events, newest first (a negative limit gives them all).
    [[nodiscard]] Outcome<QList<HistoryEntry>> history(qint64 limit);

    /// Forgets the title's progress the reset covers and keeps the title's latest reset, in one
    /// transaction.
    [[nodiscard]] Outcome<Done> applyReset(const ProgressReset& reset);
    /// Each title's latest progress reset, by media id.
    [[nodiscard]] Outcome<QHash<QString, QDateTime>> progressResets();

    /// The current account's collections by sort index then creation date, each with its titles in
    /// the order they were added.
    [[nodiscard]] Outcome<QList<MediaCollection>> allCollections();
    /// Inserts the collection for the current account, or renames, re-notes, re-sorts it and moves it
    /// to the current account, keeping its creation date and titles.
    [[nodiscard]] Outcome<Done> save(const MediaCollection& collection);
    /// The same for `account`, whoever is signed in when it runs.
    [[nodiscard]] Outcome<Done> save(const MediaCollection& collection, const QString& account);
    /// Adds the title at the end of the collection; adding it again changes nothing.
    [[nodiscard]] Outcome<Done> addToCollection(const QString& collectionID, const QString& mediaID);

    /// The value stored under `key`, or none (also when it cannot be read).
    [[nodiscard]] std::optional<QString> value(const QString& key);
    /// Stores `value` under `key`; none removes the key. A failure leaves the table as it was.
    void setValue(const std::optional<QString>& value, const QString& key);

    /// Bytes on disk of the database: the main file, its write-ahead log and the log's index; 0 when
    /// none can be read.
    [[nodiscard]] qint64 databaseSize() const;
    /// Rewrites the file without its free pages, on a connection of its own: this one's readers are
    /// never held, its writers wait for the end. Blocks for a time that grows with the file: for
    /// the thread pool.
    [[nodiscard]] Outcome<Done> compact() const;

private:
    /// The records of a statement's rows; `wholeTable` names the table when every row of it is read.
    template <typename Record, typename Decode>
    [[nodiscard]] Outcome<QList<Record>> records(
        const QString& sql, const QList<SQLValue>& parameters, Decode decode, const QString& wholeTable = {});
    /// Rows ordered by title, decoded and handed over one title's worth at a time.
    template <typename Record, typename Decode>
    [[nodiscard]] Outcome<Done> groups(
        const QString& sql, Decode decode, const std::function<void(QList<Record>&&)>& group);
    /// Every collection's titles (of every account), oldest entry first.
    [[nodiscard]] Outcome<QHash<QString, QStringList>> collectionEntries();

    VimboDatabase(QString fileURL, std::unique_ptr<SQLiteDatabase> db, Clock& clock);

    std::unique_ptr<SQLiteDatabase> m_db;
    QString m_fileURL;
    Clock& m_clock;
    mutable QMutex m_accountLock;
    QString m_account;
};
