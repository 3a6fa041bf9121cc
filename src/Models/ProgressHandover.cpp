#include "Models/ProgressHandover.h"

#include <algorithm>
#include <numeric>

namespace ProgressHandover {

namespace {

constexpr double UnknownDurationLimit = 1; // seconds: a duration at most this long is unknown

/// The film seen as one file.
struct Viewing
{
    double position = 0; ///< seconds from the start of the film
    double duration = 0; ///< 0 while any part's length is unknown
    bool watched = false;
    qint64 playCount = 0;
    std::optional<QDateTime> lastPlayedAt;
};

template <typename T, typename FileOf> QList<T> inPartOrder(QList<T> files, FileOf fileOf)
{
    std::stable_sort(files.begin(), files.end(),
        [&fileOf](const T& a, const T& b) { return fileOf(a).part.value_or(0) < fileOf(b).part.value_or(0); });
    return files;
}

PlaybackProgress recordOf(const Leaving& file)
{
    return file.progress.value_or(PlaybackProgress { .fileID = file.file.id, .mediaID = file.file.mediaID });
}

bool known(double duration)
{
    return duration > UnknownDurationLimit;
}

/// Where the viewing stands in the film: past the parts watched before the first one that is not,
/// within it; unknown (0) when a part passed has no known length.
double positionOf(const QList<PlaybackProgress>& records)
{
    double before = 0;
    for (const PlaybackProgress& record : records) {
        if (!record.watched)
            return before + record.position;
        if (!known(record.duration))
            return 0;
        before += record.duration;
    }
    return before;
}

Viewing viewingOf(const QList<Leaving>& leaving)
{
    QList<PlaybackProgress> records;
    for (const Leaving& file : inPartOrder(leaving, [](const Leaving& l) -> const VideoFile& { return l.file; }))
        records.append(recordOf(file));
    Viewing viewing;
    viewing.watched = std::all_of(records.cbegin(), records.cend(), [](const auto& r) { return r.watched; });
    const bool allKnown
        = std::all_of(records.cbegin(), records.cend(), [](const auto& r) { return known(r.duration); });
    viewing.duration = allKnown ? std::accumulate(records.cbegin(), records.cend(), 0.0,
                           [](double sum, const PlaybackProgress& r) { return sum + r.duration; })
                                : 0;
    viewing.position = viewing.watched ? viewing.duration : positionOf(records);
    // Seen through as often as its least seen part.
    viewing.playCount = std::min_element(records.cbegin(), records.cend(), [](const auto& a, const auto& b) {
        return a.playCount < b.playCount;
    })->playCount;
    for (const PlaybackProgress& record : std::as_const(records)) {
        if (record.lastPlayedAt && (!viewing.lastPlayedAt || *record.lastPlayedAt > *viewing.lastPlayedAt))
            viewing.lastPlayedAt = record.lastPlayedAt;
    }
    return viewing;
}

PlaybackProgress recordFor(const VideoFile& file, const Viewing& viewing, double position, double duration)
{
    return { file.id, file.mediaID, position, duration, viewing.watched, viewing.playCount, viewing.lastPlayedAt };
}

/// Each arriving file's length as its share of the film's, by size; 0 while the film's is unknown.
QList<double> lengthsOf(const QList<VideoFile>& arriving, double duration)
{
    const double total = std::accumulate(arriving.cbegin(), arriving.cend(), 0.0,
        [](double sum, const VideoFile& file) { return sum + double(file.size); });
    QList<double> lengths;
    for (const VideoFile& file : arriving)
        lengths.append(known(duration) && total > 0 ? duration * double(file.size) / total : 0);
    return lengths;
}

/// The viewing over the arriving files in part order: those it went past watched, the one it
/// stands in at its place there, the rest untouched.
QList<PlaybackProgress> spread(const Viewing& viewing, const QList<VideoFile>& arriving)
{
    if (arriving.size() == 1)
        return { recordFor(arriving.first(), viewing, viewing.position, viewing.duration) };
    const QList<double> lengths = lengthsOf(arriving, viewing.duration);
    QList<PlaybackProgress> records;
    double start = 0;
    for (qsizetype index = 0; index < arriving.size(); ++index) {
        const double length = lengths.at(index);
        if (viewing.watched || (known(length) && viewing.position >= start + length)) {
            PlaybackProgress passed = recordFor(arriving.at(index), viewing, length, length);
            passed.watched = true;
            passed.playCount = std::max<qint64>(viewing.playCount, 1);
            records.append(passed);
            start += length;
            continue;
        }
        // Without the film's length, where it stood cannot be placed in a part: it starts over.
        const double position = known(length) ? viewing.position - start : 0;
        records.append(recordFor(arriving.at(index), viewing, position, length));
        break;
    }
    return records;
}

/// Of the leaving files in the arriving one's place (its part of a film, or its episode), the one
/// seen furthest (watched, else the furthest position), the first among equals.
QList<Leaving>::iterator furthestInItsPlace(QList<Leaving>& leaving, const VideoFile& arriving)
{
    const auto seen = [](const Leaving& l) {
        return l.progress ? std::pair(l.progress->watched ? 1 : 0, l.progress->position) : std::pair(-1, 0.0);
    };
    const auto inItsPlace = [&arriving](const VideoFile& file) {
        return file.part == arriving.part && file.season == arriving.season && file.episode == arriving.episode;
    };
    auto furthest = leaving.end();
    for (auto file = leaving.begin(); file != leaving.end(); ++file) {
        if (inItsPlace(file->file) && (furthest == leaving.end() || seen(*file) > seen(*furthest)))
            furthest = file;
    }
    return furthest;
}

/// The records of the leaving files that arriving copies of them take as they are, each leaving file
/// paired once; the arriving files no leaving one pairs with go to `unmatched`.
QList<PlaybackProgress> paired(QList<Leaving>& unpaired, const QList<VideoFile>& arriving, QList<VideoFile>& unmatched)
{
    QList<PlaybackProgress> records;
    for (const VideoFile& file : arriving) {
        const auto same = furthestInItsPlace(unpaired, file);
        if (same == unpaired.end()) {
            unmatched.append(file);
            continue;
        }
        if (same->progress) {
            records.append(*same->progress);
            records.last().fileID = file.id;
            records.last().mediaID = file.mediaID;
        }
        unpaired.erase(same);
    }
    return records;
}

} // namespace

QList<PlaybackProgress> handedOver(const QList<Leaving>& leaving, const QList<VideoFile>& arriving)
{
    if (std::none_of(leaving.cbegin(), leaving.cend(), [](const Leaving& file) { return file.progress; }))
        return {};
    QList<Leaving> unpaired = leaving;
    QList<VideoFile> unmatched;
    // A copy of one part takes that part's record as it is.
    const QList<PlaybackProgress> records = paired(unpaired, arriving, unmatched);
    if (unpaired.isEmpty() || unmatched.isEmpty()
        || std::none_of(unpaired.cbegin(), unpaired.cend(), [](const Leaving& file) { return file.progress; }))
        return records;
    return records
        + spread(viewingOf(unpaired), inPartOrder(unmatched, [](const VideoFile& f) -> const VideoFile& { return f; }));
}

QList<PlaybackProgress> episodesHandedOver(const QList<Leaving>& leaving, const QList<VideoFile>& arriving)
{
    QList<Leaving> unpaired = leaving;
    QList<VideoFile> unmatched;
    return paired(unpaired, arriving, unmatched);
}

} // namespace ProgressHandover
