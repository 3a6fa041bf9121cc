#pragma once

#include "Models/LibraryItem.h"
#include "Models/ProgressReset.h"
#include "Models/Result.h"
#include "Services/Account/AccountError.h"
#include "Services/Account/SyncRows.h"
#include "Services/Library/SyncPlace.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// What a sync run decides about rows, apart from the service: plain functions on copies of the
// library, so that the tens of thousands of rows of a first sync are read, built and sorted out on
// the thread pool. The service applies what they give to the store as it stands then.

/// The portable key of each title of the library, and the title each key stands for. Ids only: the
/// pulls find the titles in the store as it is when they apply.
struct SyncKeys
{
    QHash<QString, QString> mediaIDsByKey; ///< of titles sharing a key, the later in the library
    QHash<QString, QString> keysByMediaID;

    [[nodiscard]] static SyncKeys of(const QList<LibraryItem>& items);
    /// The key the title has now: it follows its identification.
    [[nodiscard]] static QString keyOf(const Media& media);
};

/// The library's titles as a step read them, found by media id, with the player's reports held
/// back from them and the titles' progress resets; for work off the interface thread, one thread at
/// a time.
class SyncLibrary
{
public:
    explicit SyncLibrary(QList<LibraryItem> items, QHash<QString, PlaybackProgress> heldProgress = {},
        QHash<QString, QDateTime> resets = {});
    /// The first title of that id, or none.
    [[nodiscard]] const LibraryItem* item(const QString& mediaID) const;
    /// The file's progress as `LibraryStore::currentProgress` gives it.
    [[nodiscard]] std::optional<PlaybackProgress> progress(const QString& mediaID, const QString& fileID) const;
    /// The title's latest progress reset, if any.
    [[nodiscard]] std::optional<ProgressReset> resetOf(const QString& mediaID) const;
    /// `SyncMerge::fileFor`, the places of a show's files read once.
    [[nodiscard]] std::optional<VideoFile> fileFor(
        const LibraryItem& item, qint64 season, qint64 episode, std::optional<qint64> part = std::nullopt) const;

private:
    QList<LibraryItem> m_items;
    QHash<QString, PlaybackProgress> m_heldProgress;
    QHash<QString, QDateTime> m_resets;
    QHash<QString, qsizetype> m_rows;
    /// By title, the first of its files at each place, made when first asked.
    mutable QHash<QString, QHash<SyncPlace::Place, qsizetype>> m_places;
};

/// A fetched progress row that lands on a file of the library.
struct ProgressCandidate
{
    QString mediaID;
    QString fileID;
    ProgressRow row;
};

/// A fetched row of marks that lands on a title of the library.
struct UserDataCandidate
{
    QString mediaID;
    UserDataRow row;
};

namespace SyncMerge {

/// A row counts only when it is more than a second newer than what this side holds: the wire
/// drops the fraction of the times it carries.
[[nodiscard]] bool newer(const QDateTime& remote, const std::optional<QDateTime>& local);
/// The local record with the row's values; the greater play count stays.
[[nodiscard]] PlaybackProgress merged(PlaybackProgress local, const ProgressRow& row);
/// The local marks replaced by the row's: a newer row can clear them.
[[nodiscard]] UserData merged(UserData local, const UserDataRow& row);

/// The file a row of (season, episode) lands on: a film's primary file whatever the row says, unless
/// that file is a later part (the first part is gone here); the series' first file at that place
/// (`SyncPlace`); or none. A row of a film's later part lands on the film's file of that part, and
/// nowhere else.
[[nodiscard]] std::optional<VideoFile> fileFor(
    const LibraryItem& item, qint64 season, qint64 episode, std::optional<qint64> part = std::nullopt);
/// Where a title's file stands in the rows (`SyncPlace`).
[[nodiscard]] SyncPlace::Place placeOf(const LibraryItem& item, const VideoFile& file);
/// Whether what happened to the file at `moment` happened at the place it holds (`place`, its
/// place now): a day is the same day whenever; a number is, unless this computer gave it by its
/// place (or any number it did not hold) since, the number being another file's, or none, before.
/// Rows keyed by the number are sent and taken only then; by the second, as for `newer`.
[[nodiscard]] bool heldItsPlaceAt(
    const VideoFile& file, const SyncPlace::Place& place, const std::optional<QDateTime>& moment);

/// The candidates newer than the records `localOf` gives them (none: the title is gone), merged
/// into those records; of several landing on one record, the last.
template <typename Record, typename Candidate, typename LocalOf>
[[nodiscard]] QList<Record> toApply(const QList<Candidate>& candidates, const LocalOf& localOf);

/// The rows of the answer that land on the library and are newer than its records as `library`
/// holds them and than the title's last reset, in the order received.
[[nodiscard]] Result<QList<ProgressCandidate>, AccountError> progressCandidates(
    const QByteArray& answer, const SyncLibrary& library, const SyncKeys& keys);
[[nodiscard]] Result<QList<UserDataCandidate>, AccountError> userDataCandidates(
    const QByteArray& answer, const SyncLibrary& library, const SyncKeys& keys);

/// Every file's progress worth sending (played or watched), one row per key, but a film's later
/// parts: of a film's files, which all stand at 0/0, the furthest of those that are no later part
/// (a film in parts: its first part; none once only later parts are left).
[[nodiscard]] QList<ProgressRow> progressRows(
    const QList<LibraryItem>& items, const SyncKeys& keys, const QString& userID, const QDateTime& now);
/// The progress worth sending of films' parts from the second on, each with its part (recorded by
/// the scan, else named by the file's name).
[[nodiscard]] QList<ProgressRow> laterPartRows(
    const QList<LibraryItem>& items, const SyncKeys& keys, const QString& userID, const QDateTime& now);
/// Each title's last progress reset, one row per key (the latest).
[[nodiscard]] QList<ResetRow> resetRows(
    const QHash<QString, QDateTime>& resets, const SyncKeys& keys, const QString& userID);
/// The resets of the answer that land on a title of the library later than its last reset there,
/// one per title (the latest).
[[nodiscard]] Result<QList<ProgressReset>, AccountError> resetsToApply(
    const QByteArray& answer, const SyncLibrary& library, const SyncKeys& keys);
/// The marks of every title that has some, or whose marks carry a change date (cleared ones too:
/// other computers would otherwise keep them); of titles sharing a key, the newest.
[[nodiscard]] QList<UserDataRow> userDataRows(
    const QList<LibraryItem>& items, const SyncKeys& keys, const QString& userID, const QDateTime& now);

namespace Detail {

inline const std::optional<QDateTime>& changedAt(const PlaybackProgress& record)
{
    return record.lastPlayedAt;
}
inline const std::optional<QDateTime>& changedAt(const UserData& record)
{
    return record.updatedAt;
}
inline const QString& recordOf(const ProgressCandidate& candidate)
{
    return candidate.fileID;
}
inline const QString& recordOf(const UserDataCandidate& candidate)
{
    return candidate.mediaID;
}

} // namespace Detail

template <typename Record, typename Candidate, typename LocalOf>
QList<Record> toApply(const QList<Candidate>& candidates, const LocalOf& localOf)
{
    QHash<QString, qsizetype> places;
    QList<Record> records;
    for (const Candidate& candidate : candidates) {
        const std::optional<Record> local = localOf(candidate);
        if (!local || !newer(candidate.row.updatedAt, Detail::changedAt(*local)))
            continue;
        const auto place = places.constFind(Detail::recordOf(candidate));
        if (place != places.cend()) {
            records[*place] = merged(*local, candidate.row);
        } else {
            places.insert(Detail::recordOf(candidate), records.size());
            records.append(merged(*local, candidate.row));
        }
    }
    return records;
}

} // namespace SyncMerge
