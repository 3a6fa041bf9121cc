/*
 * Derives a title's file order, viewing state, next file, progress and search text from its stored
 * fields, keeping nothing between calls. `FileOrder` compares files by their row in the list, and
 * `storedProgress` finds a file's record without copying it. `nextUpFile` relies on both, and
 * `resumeProgress` and `currentPart` rely on `nextUpFile`, so a change to its choice reaches them
 * too. Two measures of a started file coexist: `isInProgress` decides what can be resumed, while
 * `isBegunFile` serves `viewing` and accepts a file earlier.
 */
#include "Models/LibraryItem.h"

#include "Models/Hashing.h"
#include "Models/Text.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr double UnknownDurationLimit = 1; // seconds: a duration at most this long is unknown
constexpr double StartedFraction = 0.01;
constexpr double BegunFraction = 0.005; // less is opening a file, not watching it
// From this fraction on a file is no longer in progress, but it is not thereby watched: only the
// record's `watched` flag says so.
constexpr double FinishedFraction = 0.94;
constexpr double StartedPositionWithoutDuration = 60; // seconds
constexpr qsizetype SearchedCastMembers = 12;
constexpr double SecondsPerMinute = 60;

/// Files by season, then episode, then a film's part (absent counts as 0), then composed name in
/// code point order (no locale, no case folding). A name is composed only when two files tie on the
/// numbers, and once.
class FileOrder
{
public:
    // The list is held by reference, so it must outlive this object and stay unchanged while rows
    // are compared. Each row gets one empty name slot.
    explicit FileOrder(const QList<VideoFile>& files)
        : m_files(files)
        , m_names(size_t(files.size()))
    {
    }

    // Not const, because a tie on the numbers fills the name cache. Episode 2 of season 1 gives
    // (1, 2, 0) and comes before (1, 10, 0), whatever the names are. A file without a season ties
    // with one in season 0.
    [[nodiscard]] bool less(qsizetype a, qsizetype b)
    {
        const auto numbers = [this](qsizetype i) {
            const VideoFile& file = m_files[i];
            return std::tuple(file.season.value_or(0), file.episode.value_or(0), file.part.value_or(0));
        };
        if (numbers(a) != numbers(b))
            return numbers(a) < numbers(b);
        return name(a) < name(b);
    }

    /// The first file in this order among those `keep` accepts; equal files keep the list's order.
    template <typename Keep> [[nodiscard]] qsizetype first(Keep keep)
    {
        // One pass without a sort; -1 means that no file was accepted.
        qsizetype found = -1;
        for (qsizetype i = 0; i < m_files.size(); ++i) {
            if (keep(m_files[i]) && (found < 0 || less(i, found)))
                found = i;
        }
        return found;
    }

private:
    // Returns a reference into `m_names`, which never grows after construction, so the first name
    // of a comparison stays valid while the second is being composed. UTF-32 makes `<` compare
    // code points; UTF-16 units would put characters beyond U+FFFF before those from U+E000 to
    // U+FFFF.
    const std::u32string& name(qsizetype i)
    {
        std::optional<std::u32string>& slot = m_names[size_t(i)];
        if (!slot)
            slot = Text::composed(m_files[i].filename).toStdU32String();
        return *slot;
    }

    const QList<VideoFile>& m_files;
    std::vector<std::optional<std::u32string>> m_names;
};

constexpr auto anyFile = [](const VideoFile&) { return true; };

QList<VideoFile> inFileOrder(const QList<VideoFile>& files)
{
    FileOrder order(files);
    // Row numbers are sorted rather than files: the cached names are found by row, and the files
    // are copied once, at the end.
    std::vector<qsizetype> rows(size_t(files.size()));
    std::iota(rows.begin(), rows.end(), 0);
    std::stable_sort(rows.begin(), rows.end(), [&order](qsizetype a, qsizetype b) { return order.less(a, b); });
    QList<VideoFile> sorted;
    sorted.reserve(files.size());
    for (const qsizetype row : rows)
        sorted.append(files[row]);
    return sorted;
}

/// The file's stored progress, read in place: the whole-library passes ask it of every file.
const PlaybackProgress* storedProgress(const LibraryItem& item, const VideoFile& file)
{
    // The returned pointer leads into the map, so it holds only until `item.progress` changes.
    const auto stored = item.progress.constFind(file.id);
    return stored != item.progress.constEnd() ? &*stored : nullptr;
}

bool isWatched(const LibraryItem& item, const VideoFile& file)
{
    const PlaybackProgress* stored = storedProgress(item, file);
    return stored && stored->watched;
}

bool isStartedFile(const LibraryItem& item, const VideoFile& file)
{
    const PlaybackProgress* stored = storedProgress(item, file);
    return stored && LibraryItem::isInProgress(*stored);
}

// Watched, or played past what counts as opening it: a series' one episode begun among hundreds
// counts, though it barely moves the title's mean.
bool isBegunFile(const LibraryItem& item, const VideoFile& file)
{
    const PlaybackProgress* stored = storedProgress(item, file);
    if (!stored)
        return false;
    if (stored->watched)
        return true;
    // No upper bound here, unlike `isInProgress`: an unwatched file at 95 % is still begun. In a
    // file of 2000 s, 10 s is enough, where `isInProgress` asks for more than 20 s.
    if (stored->duration > UnknownDurationLimit)
        return stored->position / stored->duration >= BegunFraction;
    return stored->position > StartedPositionWithoutDuration;
}

double clampedFraction(const PlaybackProgress& progress)
{
    // An unknown duration gives 0, which also avoids dividing by zero; the clamp below holds a
    // position past the end to 1.
    if (progress.duration <= UnknownDurationLimit)
        return 0;
    return std::clamp(progress.position / progress.duration, 0.0, 1.0);
}

qint64 lastPlayedOrDistantPast(const PlaybackProgress& progress)
{
    // A record without a date ranks before the dated ones, so it is chosen only when no dated file
    // is in progress.
    return progress.lastPlayedAt ? progress.lastPlayedAt->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

} // namespace

bool LibraryItem::isInProgress(const PlaybackProgress& progress)
{
    if (progress.watched)
        return false;
    // With a duration of 6000 s, positions above 60 s and below 5640 s count as in progress.
    if (progress.duration > UnknownDurationLimit) {
        const double fraction = progress.position / progress.duration;
        return fraction > StartedFraction && fraction < FinishedFraction;
    }
    return progress.position > StartedPositionWithoutDuration;
}

QList<VideoFile> LibraryItem::sortedFiles() const
{
    return inFileOrder(files);
}

std::optional<VideoFile> LibraryItem::primaryFile() const
{
    const qsizetype first = FileOrder(files).first(anyFile);
    if (first < 0)
        return std::nullopt;
    return files.at(first);
}

QList<qint64> LibraryItem::seasons() const
{
    QSet<qint64> distinct;
    for (const VideoFile& file : files) {
        if (file.season)
            distinct.insert(*file.season);
    }
    QList<qint64> result(distinct.begin(), distinct.end());
    std::sort(result.begin(), result.end());
    return result;
}

QList<VideoFile> LibraryItem::episodes(qint64 season) const
{
    QList<VideoFile> inSeason;
    // A file without a season never equals `season`, so asking for season 0 leaves it out, even
    // though the sort treats both as 0.
    std::copy_if(files.begin(), files.end(), std::back_inserter(inSeason),
        [season](const VideoFile& file) { return file.season == season; });
    return inFileOrder(inSeason);
}

PlaybackProgress LibraryItem::progressFor(const QString& fileID) const
{
    const auto stored = progress.constFind(fileID);
    if (stored != progress.constEnd())
        return *stored;
    // The fresh record is not added to the map; it only carries the two ids.
    return PlaybackProgress { .fileID = fileID, .mediaID = media.id };
}

qint64 LibraryItem::watchedFileCount() const
{
    return std::count_if(files.begin(), files.end(), [this](const VideoFile& file) { return isWatched(*this, file); });
}

// Uses the resume bounds, not those of `viewing`: a title whose one file stands unwatched at 0.7 %
// is underway there but not partially watched here.
bool LibraryItem::isPartiallyWatched() const
{
    const qint64 watched = watchedFileCount();
    if (!files.isEmpty() && watched == files.size())
        return false;
    if (watched > 0)
        return true;
    return std::any_of(
        files.begin(), files.end(), [this](const VideoFile& file) { return isStartedFile(*this, file); });
}

std::optional<QDateTime> LibraryItem::lastPlayedAt() const
{
    std::optional<QDateTime> latest;
    // Goes through the records, not the files, so a record whose file is not in `files` still
    // counts.
    for (const PlaybackProgress& record : progress) {
        if (record.lastPlayedAt && (!latest || *record.lastPlayedAt > *latest))
            latest = record.lastPlayedAt;
    }
    return latest;
}

std::optional<VideoFile> LibraryItem::nextUpFile() const
{
    FileOrder order(files);
    // The in-progress file played last; of files played at the same moment, the first in file order.
    qsizetype next = -1;
    qint64 nextPlayed = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const PlaybackProgress* stored = storedProgress(*this, files[i]);
        if (!stored || !isInProgress(*stored))
            continue;
        const qint64 played = lastPlayedOrDistantPast(*stored);
        // The test on `next` comes first so that the first candidate is taken whatever its date;
        // the initial 0 in `nextPlayed` is never compared.
        if (next < 0 || played > nextPlayed || (played == nextPlayed && order.less(i, next))) {
            next = i;
            nextPlayed = played;
        }
    }
    // An unwatched file past 94 % can be chosen here, since it is neither in progress nor watched.
    if (next < 0)
        next = order.first([this](const VideoFile& file) { return !isWatched(*this, file); });
    // Reached with everything watched, or with no files, in which case `next` stays -1.
    if (next < 0)
        next = order.first(anyFile);
    if (next < 0)
        return std::nullopt;
    return files.at(next);
}

std::optional<PlaybackProgress> LibraryItem::resumeProgress() const
{
    const std::optional<VideoFile> next = nextUpFile();
    if (!next)
        return std::nullopt;
    PlaybackProgress nextProgress = progressFor(*next);
    // `nextUpFile` may have fallen back to a file that is not in progress; there is then nothing
    // to resume.
    if (!isInProgress(nextProgress))
        return std::nullopt;
    return nextProgress;
}

QList<VideoFile> LibraryItem::parts() const
{
    // Every title is asked on every pass over the library: most have no recorded part, and no sort.
    const auto recorded = std::count_if(files.begin(), files.end(), [](const VideoFile& file) { return file.part; });
    if (media.kind != MediaKind::movie || recorded < 2)
        return {};
    QList<VideoFile> found;
    QSet<qint64> numbers;
    for (const VideoFile& file : sortedFiles()) {
        // Two copies of one part: the first in file order stands for it.
        if (file.part && !numbers.contains(*file.part)) {
            numbers.insert(*file.part);
            found.append(file);
        }
    }
    // `recorded` counted copies too: two copies of part 1 pass the test above but leave a single
    // part, and the film is then not one in parts.
    return found.size() >= 2 ? found : QList<VideoFile> {};
}

// Matches by file id against `parts()`, so a second copy of a part, which that list drops, has no
// successor.
std::optional<VideoFile> LibraryItem::partAfter(const VideoFile& file) const
{
    const QList<VideoFile> inOrder = parts();
    for (qsizetype rank = 0; rank + 1 < inOrder.size(); ++rank) {
        if (inOrder[rank].id == file.id)
            return inOrder[rank + 1];
    }
    return std::nullopt;
}

std::optional<PartPlace> LibraryItem::currentPart() const
{
    if (isAllWatched())
        return std::nullopt;
    const QList<VideoFile> inOrder = parts();
    const std::optional<VideoFile> next = nextUpFile();
    // No place is found when the next file is a dropped copy or has no part number, even in a film
    // in parts. The second of three parts gives rank 2 and count 3.
    for (qsizetype rank = 0; next && rank < inOrder.size(); ++rank) {
        if (inOrder[rank].id == next->id)
            return PartPlace { inOrder[rank], rank + 1, inOrder.size() };
    }
    return std::nullopt;
}

bool LibraryItem::isAllWatched() const
{
    return !files.isEmpty() && watchedFileCount() == files.size();
}

LibraryItem::Viewing LibraryItem::viewing() const
{
    // Tested first, because watched files also count as begun and would make a finished title
    // underway.
    if (isAllWatched())
        return Viewing::seen;
    const bool begun
        = std::any_of(files.begin(), files.end(), [this](const VideoFile& file) { return isBegunFile(*this, file); });
    return begun ? Viewing::underway : Viewing::unseen;
}

double LibraryItem::displayProgress() const
{
    // A film without parts falls back to its primary file, so its other copies do not dilute the
    // result. With two parts, one watched and one at half, the result is (1 + 0.5) / 2 = 0.75.
    QList<VideoFile> counted = media.kind == MediaKind::movie ? parts() : files;
    if (counted.isEmpty() && media.kind == MediaKind::movie) {
        if (const std::optional<VideoFile> primary = primaryFile())
            counted.append(*primary);
    }
    if (counted.isEmpty())
        return 0;
    double seen = 0;
    for (const VideoFile& file : std::as_const(counted)) {
        const PlaybackProgress fileProgress = progressFor(file);
        seen += fileProgress.watched ? 1.0 : clampedFraction(fileProgress);
    }
    return std::min(seen / static_cast<double>(counted.size()), 1.0);
}

SearchSource LibraryItem::searchSource() const
{
    // Filled by position, so the order must follow the fields of `SearchSource`; swapping two
    // lists of the same type would still compile.
    return { media.title, media.originalTitle, media.genres, media.directors, media.creators, media.cast, media.year,
        userData.comment };
}

QString SearchSource::folded() const
{
    QStringList parts { title, originalTitle.value_or(QString()) };
    parts << genres << directors << creators;
    // `first` requires a count no larger than the list, hence the minimum for short casts.
    for (const CastMember& member : cast.first(std::min(cast.size(), SearchedCastMembers)))
        parts << member.name;
    if (year)
        parts << QString::number(*year);
    if (comment)
        parts << *comment;
    return Text::folded(parts.join(u' '));
}

qint64 LibraryItem::watchedMinutes() const
{
    double seconds = 0;
    for (const VideoFile& file : files) {
        const PlaybackProgress fileProgress = progressFor(file);
        // An unwatched file adds its current position only; its play count is not used.
        if (!fileProgress.watched) {
            seconds += fileProgress.position;
            continue;
        }
        // A watched file without a duration falls back to its own runtime, then the title's, both
        // in minutes. A runtime of 45 and a play count of 2 give 5400 s, or 90 minutes; a count of
        // 0 still adds one viewing.
        const double once = fileProgress.duration > 0
            ? fileProgress.duration
            : static_cast<double>(file.runtime.value_or(media.runtime.value_or(0))) * SecondsPerMinute;
        seconds += once * static_cast<double>(std::max<qint64>(fileProgress.playCount, 1));
    }
    // Truncated only after the sum, so two files at 30 s make one minute instead of none.
    return static_cast<qint64>(std::trunc(seconds / SecondsPerMinute));
}

size_t qHash(const LibraryItem& item, size_t seed)
{
    // The progress map compares irrespective of order, so its entries hash commutatively.
    size_t progressHash = 0;
    for (auto entry = item.progress.constBegin(); entry != item.progress.constEnd(); ++entry)
        progressHash += Hashing::combine(seed, entry.key(), entry.value());
    return Hashing::combine(seed, item.media, item.files, item.userData) ^ progressHash;
}
