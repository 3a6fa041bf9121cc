#pragma once

#include "Models/StrictJson.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The rows two-way sync exchanges with the backend's tables. A title is named by its portable key,
// never by a local id or a path. An empty optional field is written as null, so that a value
// cleared here is cleared on the backend too; missing or null in a fetched row, it reads as empty,
// and columns the program does not know are passed over. Dates travel in the backend's form (whole
// seconds out, any fraction in).

/// `vimbo_progress`: how far one file of a title has been watched. The parts of a film stored as
/// several files, from the second on, travel in `vimbo_progress_parts` with their part: a program
/// that knows nothing of parts reads the first part's row as the film's.
struct ProgressRow
{
    QString userID;
    QString mediaKey;
    qint64 season = 0; ///< 0 for a film; an episode known by its air date stands at its day (`SyncPlace`)
    qint64 episode = 0;
    double position = 0; ///< seconds
    double duration = 0; ///< seconds
    bool watched = false;
    qint64 playCount = 0;
    std::optional<QDateTime> lastPlayedAt;
    QDateTime updatedAt; ///< which side is newer
    std::optional<qint64> part; ///< a film's part after the first; the key is left out without one

    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ProgressRow&) const = default;
};
void readFields(StrictJson::FieldReader& in, ProgressRow& out);

/// `vimbo_progress_resets`: when a title's progress was last reset. The backend then drops the
/// title's progress written until that moment, and refuses any sent again from before it.
struct ResetRow
{
    QString userID;
    QString mediaKey;
    QDateTime resetAt;

    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ResetRow&) const = default;
};
void readFields(StrictJson::FieldReader& in, ResetRow& out);

/// `vimbo_user_data`: the user's marks on one title.
struct UserDataRow
{
    QString userID;
    QString mediaKey;
    bool favorite = false;
    std::optional<bool> disliked;
    std::optional<qint64> rating;
    std::optional<QString> comment;
    QDateTime updatedAt;

    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const UserDataRow&) const = default;
};
void readFields(StrictJson::FieldReader& in, UserDataRow& out);

/// `vimbo_history`: one viewing event. An episode known by its air date stands at its day, as in
/// `vimbo_progress` (`SyncPlace`).
struct HistoryEventRow
{
    QString userID;
    QString mediaKey;
    qint64 season = 0;
    qint64 episode = 0;
    QDateTime playedAt;
    double position = 0;
    double duration = 0;
    QString event; ///< "started", "progress" or "finished"

    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const HistoryEventRow&) const = default;
};
void readFields(StrictJson::FieldReader& in, HistoryEventRow& out);

/// `vimbo_collections`: one user collection. A deleted one stays as a tombstone, so that no
/// machine that still holds it brings it back.
struct CollectionRow
{
    QString id; ///< the same on every machine
    QString userID;
    QString name;
    std::optional<QString> note;
    qint64 sortIndex = 0;
    QDateTime createdAt;
    QDateTime updatedAt;
    bool deleted = false;

    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const CollectionRow&) const = default;
};
void readFields(StrictJson::FieldReader& in, CollectionRow& out);

/// `vimbo_collection_items`: one title in one collection.
struct CollectionItemRow
{
    QString userID;
    QString collectionID;
    QString mediaKey;
    QDateTime addedAt;

    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const CollectionItemRow&) const = default;
};
void readFields(StrictJson::FieldReader& in, CollectionItemRow& out);

namespace SyncRows {

/// Requests carry at most this many rows.
constexpr qsizetype ChunkSize = 400;

/// One element per key, in the order keys first appear. A later element with a key already seen
/// replaces the kept one unless `keep(kept, later)` says otherwise; it takes the kept one's place.
template <typename T, typename KeyOf, typename Keep>
[[nodiscard]] QList<T> dedupliquer(const QList<T>& elements, KeyOf keyOf, Keep keep)
{
    QHash<QString, qsizetype> places;
    QList<T> kept;
    for (const T& element : elements) {
        const QString key = keyOf(element);
        const auto found = places.constFind(key);
        if (found == places.cend()) {
            places.insert(key, kept.size());
            kept.append(element);
        } else if (!keep(kept.at(*found), element)) {
            kept[*found] = element;
        }
    }
    return kept;
}

/// Consecutive slices of `size` elements, the last holding the rest; below 1, one slice of all.
/// No slice for no element.
template <typename T> [[nodiscard]] QList<QList<T>> chunked(const QList<T>& elements, qsizetype size)
{
    QList<QList<T>> slices;
    if (elements.isEmpty())
        return slices;
    if (size < 1)
        return { elements };
    for (qsizetype start = 0; start < elements.size(); start += size)
        slices.append(elements.mid(start, size));
    return slices;
}

/// The parts of a merge key joined by "|".
[[nodiscard]] QString key(const QStringList& parts);
/// A history event's identity as the backend keeps it: its time to the whole second sent, so that
/// two events a fraction apart never reach one upsert together.
[[nodiscard]] QString historyKey(const HistoryEventRow& row);

} // namespace SyncRows
