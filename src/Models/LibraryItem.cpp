#include "Models/LibraryItem.h"

#include "Models/Hashing.h"
#include "Models/Text.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <tuple>

namespace {

constexpr double UnknownDurationLimit = 1; // seconds: a duration at most this long is unknown
constexpr double StartedFraction = 0.01;
constexpr double FinishedFraction = 0.94;
constexpr double StartedPositionWithoutDuration = 60; // seconds
constexpr qsizetype SearchedCastMembers = 12;
constexpr double SecondsPerMinute = 60;

struct FileOrderKey
{
    qint64 season = 0;
    qint64 episode = 0;
    std::u32string name; // code points of the composed name: no locale, no case folding

    bool operator<(const FileOrderKey& other) const
    {
        return std::tie(season, episode, name) < std::tie(other.season, other.episode, other.name);
    }
};

QList<VideoFile> inFileOrder(const QList<VideoFile>& files)
{
    std::vector<FileOrderKey> keys;
    keys.reserve(files.size());
    for (const VideoFile& file : files)
        keys.push_back(
            { file.season.value_or(0), file.episode.value_or(0), Text::composed(file.filename).toStdU32String() });
    std::vector<qsizetype> order(files.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    QList<VideoFile> sorted;
    sorted.reserve(files.size());
    for (const qsizetype index : order)
        sorted.append(files[index]);
    return sorted;
}

double clampedFraction(const PlaybackProgress& progress)
{
    if (progress.duration <= UnknownDurationLimit)
        return 0;
    return std::clamp(progress.position / progress.duration, 0.0, 1.0);
}

qint64 lastPlayedOrDistantPast(const PlaybackProgress& progress)
{
    return progress.lastPlayedAt ? progress.lastPlayedAt->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

} // namespace

bool LibraryItem::isInProgress(const PlaybackProgress& progress)
{
    if (progress.watched)
        return false;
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
    const QList<VideoFile> sorted = sortedFiles();
    if (sorted.isEmpty())
        return std::nullopt;
    return sorted.first();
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
    std::copy_if(files.begin(), files.end(), std::back_inserter(inSeason),
        [season](const VideoFile& file) { return file.season == season; });
    return inFileOrder(inSeason);
}

PlaybackProgress LibraryItem::progressFor(const QString& fileID) const
{
    const auto stored = progress.constFind(fileID);
    if (stored != progress.constEnd())
        return *stored;
    return PlaybackProgress { .fileID = fileID, .mediaID = media.id };
}

qint64 LibraryItem::watchedFileCount() const
{
    return std::count_if(
        files.begin(), files.end(), [this](const VideoFile& file) { return progressFor(file).watched; });
}

bool LibraryItem::isPartiallyWatched() const
{
    const qint64 watched = watchedFileCount();
    if (!files.isEmpty() && watched == files.size())
        return false;
    if (watched > 0)
        return true;
    return std::any_of(
        files.begin(), files.end(), [this](const VideoFile& file) { return isInProgress(progressFor(file)); });
}

std::optional<QDateTime> LibraryItem::lastPlayedAt() const
{
    std::optional<QDateTime> latest;
    for (const PlaybackProgress& record : progress) {
        if (record.lastPlayedAt && (!latest || *record.lastPlayedAt > *latest))
            latest = record.lastPlayedAt;
    }
    return latest;
}

std::optional<VideoFile> LibraryItem::nextUpFile() const
{
    const QList<VideoFile> sorted = sortedFiles();
    if (sorted.isEmpty())
        return std::nullopt;
    QList<VideoFile> started;
    std::copy_if(sorted.begin(), sorted.end(), std::back_inserter(started),
        [this](const VideoFile& file) { return isInProgress(progressFor(file)); });
    std::stable_sort(started.begin(), started.end(), [this](const VideoFile& a, const VideoFile& b) {
        return lastPlayedOrDistantPast(progressFor(a)) > lastPlayedOrDistantPast(progressFor(b));
    });
    if (!started.isEmpty())
        return started.first();
    const auto unwatched = std::find_if(
        sorted.begin(), sorted.end(), [this](const VideoFile& file) { return !progressFor(file).watched; });
    return unwatched != sorted.end() ? *unwatched : sorted.first();
}

std::optional<PlaybackProgress> LibraryItem::resumeProgress() const
{
    const std::optional<VideoFile> next = nextUpFile();
    if (!next)
        return std::nullopt;
    PlaybackProgress nextProgress = progressFor(*next);
    if (!isInProgress(nextProgress))
        return std::nullopt;
    return nextProgress;
}

double LibraryItem::displayProgress() const
{
    if (media.kind == MediaKind::movie) {
        const std::optional<VideoFile> primary = primaryFile();
        if (!primary)
            return 0;
        const PlaybackProgress primaryProgress = progressFor(*primary);
        return primaryProgress.watched ? 1.0 : clampedFraction(primaryProgress);
    }
    if (files.isEmpty())
        return 0;
    double seen = 0;
    for (const VideoFile& file : files) {
        const PlaybackProgress fileProgress = progressFor(file);
        seen += fileProgress.watched ? 1.0 : clampedFraction(fileProgress);
    }
    return std::min(seen / static_cast<double>(files.size()), 1.0);
}

SearchSource LibraryItem::searchSource() const
{
    return { media.title, media.originalTitle, media.genres, media.directors, media.creators, media.cast, media.year,
        userData.comment };
}

QString SearchSource::folded() const
{
    QStringList parts { title, originalTitle.value_or(QString()) };
    parts << genres << directors << creators;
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
        if (!fileProgress.watched) {
            seconds += fileProgress.position;
            continue;
        }
        const double once = fileProgress.duration > 0
            ? fileProgress.duration
            : static_cast<double>(file.runtime.value_or(media.runtime.value_or(0))) * SecondsPerMinute;
        seconds += once * static_cast<double>(std::max<qint64>(fileProgress.playCount, 1));
    }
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
