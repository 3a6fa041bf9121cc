/*
 * Works out what a synchronisation sends and what it takes in, for playback progress, user marks
 * and progress resets. On the way out, library items become rows under their media key, reduced to
 * one per key or file place. On the way in, an answer's rows are matched to titles through
 * `SyncKeys`, compared by date with what `SyncLibrary` holds, and returned as candidates or resets
 * for the caller to apply. Nothing here changes the library or talks to the network. The keys may
 * be older than the library they are used with, so each incoming match is checked against the
 * title's present key.
 */
#include "Services/Account/SyncMerge.h"

#include "Models/MediaKey.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Library/FilmParts.h"

// Two items may share a key. `mediaIDsByKey` then keeps the last one, which receives the incoming
// rows, while `keysByMediaID` keeps both, so both are sent and the row builders reduce them to
// one.
SyncKeys SyncKeys::of(const QList<LibraryItem>& items)
{
    SyncKeys keys;
    keys.mediaIDsByKey.reserve(items.size());
    keys.keysByMediaID.reserve(items.size());
    for (const LibraryItem& item : items) {
        const QString key = keyOf(item.media);
        keys.mediaIDsByKey.insert(key, item.media.id);
        keys.keysByMediaID.insert(item.media.id, key);
    }
    return keys;
}

// Computed from the identification, not from the item's id, so it changes when a title is
// identified anew while its id stays the same.
QString SyncKeys::keyOf(const Media& media)
{
    return MediaKey::make(media.kind, media.tmdbID, media.title, media.year);
}

SyncLibrary::SyncLibrary(
    QList<LibraryItem> items, QHash<QString, PlaybackProgress> heldProgress, QHash<QString, QDateTime> resets)
    : m_items(std::move(items))
    , m_heldProgress(std::move(heldProgress))
    , m_resets(std::move(resets))
{
    m_rows.reserve(m_items.size());
    // Filled from the end so that, on a repeated id, the first item overwrites the later ones and
    // is the one found.
    for (qsizetype row = m_items.size() - 1; row >= 0; --row)
        m_rows.insert(m_items.at(row).media.id, row);
}

// The pointer leads into `m_items`: it must not outlive this object.
const LibraryItem* SyncLibrary::item(const QString& mediaID) const
{
    const auto row = m_rows.constFind(mediaID);
    return row == m_rows.cend() ? nullptr : &m_items.at(*row);
}

std::optional<PlaybackProgress> SyncLibrary::progress(const QString& mediaID, const QString& fileID) const
{
    const LibraryItem* title = item(mediaID);
    if (!title)
        return std::nullopt;
    // Held progress takes precedence over what the item itself records, and is looked up by file
    // id alone.
    if (const auto held = m_heldProgress.constFind(fileID); held != m_heldProgress.cend())
        return *held;
    return title->progressFor(fileID);
}

std::optional<ProgressReset> SyncLibrary::resetOf(const QString& mediaID) const
{
    const auto reset = m_resets.constFind(mediaID);
    return reset == m_resets.cend() ? std::nullopt : std::optional(ProgressReset { mediaID, *reset });
}

// `item` must be one of this library's: the cached positions are filed under its media id and
// index into its `files`. This const method fills `m_places` on a title's first lookup, so one
// object must not be used by two threads at once.
std::optional<VideoFile> SyncLibrary::fileFor(
    const LibraryItem& item, qint64 season, qint64 episode, std::optional<qint64> part) const
{
    if (item.media.kind == MediaKind::movie || part)
        return SyncMerge::fileFor(item, season, episode, part);
    auto places = m_places.find(item.media.id);
    if (places == m_places.end()) {
        places = m_places.insert(item.media.id, {});
        // This gives the same file as the front-to-back scan in `SyncMerge::fileFor`, without
        // rescanning the files for each row.
        for (qsizetype index = item.files.size() - 1; index >= 0; --index)
            places->insert(SyncMerge::placeOf(item, item.files.at(index)), index); // the first file wins
    }
    const auto index = places->constFind({ season, episode });
    return index == places->cend() ? std::nullopt : std::optional(item.files.at(*index));
}

namespace SyncMerge {

namespace {

/// The part a film's file is when it is not the first: the one the scan recorded, else the one its
/// name names, so that what is left of a film once its first part is gone never passes for the film.
std::optional<qint64> laterPartOf(const LibraryItem& item, const VideoFile& file)
{
    if (item.media.kind != MediaKind::movie)
        return std::nullopt;
    const std::optional<int> part = FilmParts::partOf(file);
    // Part 1 and no part at all both give nothing: such a file stands for the film itself. Part 2
    // gives 2.
    return part && *part > 1 ? std::optional<qint64>(*part) : std::nullopt;
}

/// The rows of every file worth sending, those of films' later parts with their part.
QList<ProgressRow> everyProgressRow(
    const QList<LibraryItem>& items, const SyncKeys& keys, const QString& userID, const QDateTime& now)
{
    QList<ProgressRow> rows;
    for (const LibraryItem& item : items) {
        const auto key = keys.keysByMediaID.constFind(item.media.id);
        if (key == keys.keysByMediaID.cend())
            continue; // added since the run began
        for (const VideoFile& file : item.files) {
            const auto record = item.progress.constFind(file.id);
            // A file at position 0 is still sent if it was watched; one neither started nor
            // watched has nothing to tell.
            if (record == item.progress.cend() || (!(record->position > 0) && !record->watched))
                continue;
            const SyncPlace::Place place = placeOf(item, file);
            if (!heldItsPlaceAt(file, place, record->lastPlayedAt))
                continue; // told under the number it had then, never under this one
            const auto [season, episode] = place;
            // An undated record is sent as updated `now`. It gets this far only if the file has no
            // `numberedAt` or its place is a day, since `heldItsPlaceAt` refuses it otherwise.
            rows.append(ProgressRow { userID, *key, season, episode, record->position, record->duration,
                record->watched, record->playCount, record->lastPlayedAt, record->lastPlayedAt.value_or(now),
                laterPartOf(item, file) });
        }
    }
    return rows;
}

/// One row per file place (title, season, episode, part): the furthest, the first on equal positions.
QList<ProgressRow> furthestPerPlace(const QList<ProgressRow>& rows)
{
    // Two copies of one episode at positions 300 and 900 leave the row at 900.
    return SyncRows::dedupliquer(
        rows,
        [](const ProgressRow& row) {
            QStringList parts { row.mediaKey, QString::number(row.season), QString::number(row.episode) };
            // Added only when there is one, so a film's row and its second part's never compete.
            if (row.part)
                parts.append(QString::number(*row.part));
            return SyncRows::key(parts);
        },
        [](const ProgressRow& kept, const ProgressRow& later) { return kept.position >= later.position; });
}

/// The title a row's key stands for, as the library holds it: none once it was identified anew
/// since the keys were taken, the row being another title's then.
const LibraryItem* titleOf(const QString& mediaKey, const SyncLibrary& library, const SyncKeys& keys)
{
    const auto mediaID = keys.mediaIDsByKey.constFind(mediaKey);
    const LibraryItem* title = mediaID == keys.mediaIDsByKey.cend() ? nullptr : library.item(*mediaID);
    // The id was found by the key of the run's start; computing the key again from the present
    // media is what reveals a new identification.
    return title && SyncKeys::keyOf(title->media) == mediaKey ? title : nullptr;
}

} // namespace

// The remote date must be more than one second later: against 10:00:00, 10:00:01 is not newer and
// 10:00:02 is. Close dates therefore count as equal and leave the local value in place. Without a
// local date the remote one wins.
bool newer(const QDateTime& remote, const std::optional<QDateTime>& local)
{
    return !local || remote > local->addSecs(1);
}

// The position is replaced even by a smaller one, so going back in a film carries over. The play
// count never goes down: 3 here and 2 in the row stay 3. The date check belongs to the caller;
// none is made here.
PlaybackProgress merged(PlaybackProgress local, const ProgressRow& row)
{
    local.position = row.position;
    // A row with a duration of 1 or less says nothing useful about the length, so the local one
    // stays.
    if (row.duration > 1)
        local.duration = row.duration;
    local.watched = row.watched;
    local.playCount = std::max(local.playCount, row.playCount);
    local.lastPlayedAt = row.lastPlayedAt.value_or(row.updatedAt);
    return local;
}

// Rating and comment are overwritten even when the row has none, which is how a mark removed
// elsewhere disappears here. A row without `disliked` counts as not disliked.
UserData merged(UserData local, const UserDataRow& row)
{
    local.favorite = row.favorite;
    local.disliked = row.disliked.value_or(false);
    local.rating = row.rating;
    local.comment = row.comment;
    local.updatedAt = row.updatedAt;
    return local;
}

SyncPlace::Place placeOf(const LibraryItem& item, const VideoFile& file)
{
    return SyncPlace::of(item.media.kind, file);
}

// Tells whether progress dated `moment` can belong to the number the file has now. With a file
// numbered at 12:00:00, a moment of 11:00:00 is refused and 12:00:02 accepted; the one-second
// margin of `newer` applies. A missing moment is refused once the file has a numbering date. Day
// places are exempt.
bool heldItsPlaceAt(const VideoFile& file, const SyncPlace::Place& place, const std::optional<QDateTime>& moment)
{
    return SyncPlace::isDay(place) || !file.numberedAt || (moment && newer(*moment, file.numberedAt));
}

// Season and episode count only for a title that is not a film, and only when no part is given. A
// part asked of such a title finds nothing, as `laterPartOf` gives none for its files.
std::optional<VideoFile> fileFor(const LibraryItem& item, qint64 season, qint64 episode, std::optional<qint64> part)
{
    if (part) {
        if (*part < 2)
            return std::nullopt; // the first part travels as the film
        const QList<VideoFile> files = item.sortedFiles();
        const auto found = std::find_if(
            files.begin(), files.end(), [&](const VideoFile& file) { return laterPartOf(item, file) == part; });
        return found == files.end() ? std::nullopt : std::optional(*found);
    }
    if (item.media.kind == MediaKind::movie) {
        // A film whose first part is gone here takes no film's row: it is another part's.
        const std::optional<VideoFile> primary = item.primaryFile();
        return primary && !laterPartOf(item, *primary) ? primary : std::nullopt;
    }
    for (const VideoFile& file : item.files) {
        if (placeOf(item, file) == SyncPlace::Place(season, episode))
            return file;
    }
    return std::nullopt;
}

// A row becomes a candidate if its title and file are found, it is dated after the file took its
// number, no known reset covers it, and it is newer than the local progress. The others are
// dropped silently, but a row that cannot be read fails the whole answer.
Result<QList<ProgressCandidate>, AccountError> progressCandidates(
    const QByteArray& answer, const SyncLibrary& library, const SyncKeys& keys)
{
    const Result<QList<ProgressRow>, AccountError> rows = SupabaseClient::rowsOf<ProgressRow>(answer);
    if (!rows)
        return rows.error();
    QList<ProgressCandidate> candidates;
    for (const ProgressRow& row : *rows) {
        const LibraryItem* item = titleOf(row.mediaKey, library, keys);
        const std::optional<VideoFile> file
            = item ? library.fileFor(*item, row.season, row.episode, row.part) : std::nullopt;
        // The date tested is the row's `updatedAt`: a row written before the file was renumbered
        // speaks of another episode.
        if (!file || !heldItsPlaceAt(*file, { row.season, row.episode }, row.updatedAt))
            continue;
        const std::optional<ProgressReset> reset = library.resetOf(item->media.id);
        // Without the reset test, progress erased here would come back from the older row. The
        // dereference relies on `progress` having a value for a title and file just found in this
        // library.
        if ((!reset || !reset->covers(row.updatedAt))
            && newer(row.updatedAt, library.progress(item->media.id, file->id)->lastPlayedAt))
            candidates.append(ProgressCandidate { item->media.id, file->id, row });
    }
    return candidates;
}

Result<QList<UserDataCandidate>, AccountError> userDataCandidates(
    const QByteArray& answer, const SyncLibrary& library, const SyncKeys& keys)
{
    const Result<QList<UserDataRow>, AccountError> rows = SupabaseClient::rowsOf<UserDataRow>(answer);
    if (!rows)
        return rows.error();
    QList<UserDataCandidate> candidates;
    for (const UserDataRow& row : *rows) {
        const LibraryItem* item = titleOf(row.mediaKey, library, keys);
        // Marks belong to the title, so neither a file nor a reset is consulted. A title whose
        // marks have no date accepts the row.
        if (item && newer(row.updatedAt, item->userData.updatedAt))
            candidates.append(UserDataCandidate { item->media.id, row });
    }
    return candidates;
}

// Rows without a part; `laterPartRows` gives the remaining ones, so the two calls together cover
// each row once.
QList<ProgressRow> progressRows(
    const QList<LibraryItem>& items, const SyncKeys& keys, const QString& userID, const QDateTime& now)
{
    QList<ProgressRow> rows = everyProgressRow(items, keys, userID, now);
    rows.removeIf([](const ProgressRow& row) { return row.part.has_value(); });
    return furthestPerPlace(rows);
}

QList<ProgressRow> laterPartRows(
    const QList<LibraryItem>& items, const SyncKeys& keys, const QString& userID, const QDateTime& now)
{
    QList<ProgressRow> rows = everyProgressRow(items, keys, userID, now);
    rows.removeIf([](const ProgressRow& row) { return !row.part.has_value(); });
    return furthestPerPlace(rows);
}

// Titles without a key in this run are left out. When two titles share a key, the latest reset is
// kept, whatever order the hash yields them in.
QList<ResetRow> resetRows(const QHash<QString, QDateTime>& resets, const SyncKeys& keys, const QString& userID)
{
    QList<ResetRow> rows;
    for (auto reset = resets.cbegin(); reset != resets.cend(); ++reset) {
        if (const auto key = keys.keysByMediaID.constFind(reset.key()); key != keys.keysByMediaID.cend())
            rows.append(ResetRow { userID, *key, reset.value() });
    }
    return SyncRows::dedupliquer(
        rows, [](const ResetRow& row) { return row.mediaKey; },
        [](const ResetRow& kept, const ResetRow& later) { return kept.resetAt >= later.resetAt; });
}

Result<QList<ProgressReset>, AccountError> resetsToApply(
    const QByteArray& answer, const SyncLibrary& library, const SyncKeys& keys)
{
    const Result<QList<ResetRow>, AccountError> rows = SupabaseClient::rowsOf<ResetRow>(answer);
    if (!rows)
        return rows.error();
    // Position in `resets` of each title already listed, so that a second row for it updates the
    // entry instead of adding one: resets at 10:00 and 11:00 leave a single one at 11:00.
    QHash<QString, qsizetype> places;
    QList<ProgressReset> resets;
    for (const ResetRow& row : *rows) {
        const LibraryItem* item = titleOf(row.mediaKey, library, keys);
        const std::optional<ProgressReset> known = item ? library.resetOf(item->media.id) : std::nullopt;
        // A reset already covered by the one known here would change nothing and is skipped.
        if (!item || (known && known->covers(row.resetAt)))
            continue;
        const ProgressReset reset { item->media.id, row.resetAt };
        if (const auto place = places.constFind(reset.mediaID); place == places.cend()) {
            places.insert(reset.mediaID, resets.size());
            resets.append(reset);
        } else if (resets.at(*place).at < reset.at) {
            resets[*place] = reset;
        }
    }
    return resets;
}

QList<UserDataRow> userDataRows(
    const QList<LibraryItem>& items, const SyncKeys& keys, const QString& userID, const QDateTime& now)
{
    QList<UserDataRow> rows;
    for (const LibraryItem& item : items) {
        const UserData& marks = item.userData;
        const bool marked
            = marks.favorite || marks.disliked || marks.rating || (marks.comment && !marks.comment->isEmpty());
        // A title with no marks but a date is still sent: its marks were removed, and the other
        // devices learn it from this row. One with neither is skipped.
        if (!marked && !marks.updatedAt)
            continue;
        const auto key = keys.keysByMediaID.constFind(item.media.id);
        if (key == keys.keysByMediaID.cend())
            continue;
        // Undated marks are sent as of `now`, which also lets them win over dated ones in the
        // reduction below.
        rows.append(UserDataRow {
            userID, *key, marks.favorite, marks.disliked, marks.rating, marks.comment, marks.updatedAt.value_or(now) });
    }
    // For titles sharing a key the most recent marks are kept, the first on equal dates.
    return SyncRows::dedupliquer(
        rows, [](const UserDataRow& row) { return row.mediaKey; },
        [](const UserDataRow& kept, const UserDataRow& later) { return kept.updatedAt >= later.updatedAt; });
}

} // namespace SyncMerge
