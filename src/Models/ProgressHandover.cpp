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

/// How far a leaving copy was seen: watched first, then by its position; a copy never played last.
std::pair<int, double> seenSoFar(const Leaving& file)
{
    return file.progress ? std::pair(file.progress->watched ? 1 : 0, file.progress->position) : std::pair(-1, 0.0);
}

/// Of the leaving copies of one part, the one seen furthest, the first among equals.
QList<Leaving>::iterator furthestOfPart(QList<Leaving>& leaving, const std::optional<qint64>& part)
{
    auto furthest = leaving.end();
    for (auto file = leaving.begin(); file != leaving.end(); ++file) {
        if (file->file.part == part && (furthest == leaving.end() || seenSoFar(*file) > seenSoFar(*furthest)))
            furthest = file;
    }
    return furthest;
}

} // namespace

QList<PlaybackProgress> handedOver(const QList<Leaving>& leaving, const QList<VideoFile>& arriving)
{
    if (std::none_of(leaving.cbegin(), leaving.cend(), [](const Leaving& file) { return file.progress; }))
        return {};
    QList<PlaybackProgress> records;
    QList<Leaving> unpaired = leaving;
    QList<VideoFile> unmatched;
    // A copy of one part takes that part's record as it is.
    for (const VideoFile& file : arriving) {
        const auto same = furthestOfPart(unpaired, file.part);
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
    if (unpaired.isEmpty() || unmatched.isEmpty()
        || std::none_of(unpaired.cbegin(), unpaired.cend(), [](const Leaving& file) { return file.progress; }))
        return records;
    return records
        + spread(viewingOf(unpaired), inPartOrder(unmatched, [](const VideoFile& f) -> const VideoFile& { return f; }));
}

QList<PlaybackProgress> handedOverEpisodes(
    const QList<Leaving>& leaving, const QList<VideoFile>& taking, const EpisodeOf& episodeOf)
{
    QList<PlaybackProgress> records;
    for (const VideoFile& file : taking) {
        const QString episode = episodeOf(file);
        const Leaving* furthest = nullptr;
        for (const Leaving& copy : leaving) {
            if (copy.progress && !episode.isEmpty() && episodeOf(copy.file) == episode
                && (!furthest || seenSoFar(copy) > seenSoFar(*furthest)))
                furthest = &copy;
        }
        if (!furthest)
            continue;
        records.append(*furthest->progress);
        records.last().fileID = file.id;
        records.last().mediaID = file.mediaID;
    }
    return records;
}

} // namespace ProgressHandover
