/*
 * Turns the marks and viewing progress of library titles into signed weights, pairs each weight
 * with the title's genres and hands the samples to TasteProfile. The other half shapes catalogue
 * answers: two genre lists become one sorted French list, and a short list of recommendations is
 * topped up with similar titles. No function keeps state between calls, so they can be called in
 * any order.
 */
#include "Store/LibraryTaste.h"

#include <QCollator>
#include <QHash>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Stands alone instead of joining the sum: with ratings from 0 to 10 the other marks go no lower
// than -3, so a disliked title ranks below them all.
constexpr double DislikedWeight = -4.0;
constexpr double FavouriteWeight = 3.0;
constexpr double RatingScale = 1.2; ///< per star away from the middle of the scale
constexpr double WatchedWeight = 1.0;
constexpr double UnderWayWeight = 0.25;

bool allWatched(const LibraryItem& item)
{
    // all_of is true for an empty list, so without the first test a title with no files would
    // count as watched.
    return !item.files.isEmpty() && std::all_of(item.files.cbegin(), item.files.cend(), [&](const VideoFile& file) {
        return item.progressFor(file).watched;
    });
}

// The next file to play is under way exactly when some file is (the most recently played of
// those): asked in place, without sorting copies of the files, as every title is weighed at once.
bool nextFileUnderWay(const LibraryItem& item)
{
    return std::any_of(item.files.cbegin(), item.files.cend(),
        [&item](const VideoFile& file) { return LibraryItem::isInProgress(item.progressFor(file)); });
}

} // namespace

double LibraryTaste::weight(const LibraryItem& item)
{
    if (item.userData.disliked)
        return DislikedWeight;
    double weight = item.userData.favorite ? FavouriteWeight : 0;
    // Ratings are in half stars: 8 is 4 stars and adds (4 - 2.5) * 1.2 = 1.8, while 5 adds
    // nothing. A missing rating also adds nothing, unlike a rating of 0, which takes away 3.
    if (item.userData.rating)
        weight += (double(*item.userData.rating) / 2 - 2.5) * RatingScale;
    if (allWatched(item))
        weight += WatchedWeight;
    else if (nextFileUnderWay(item))
        weight += UnderWayWeight;
    return weight;
}

TasteProfile::Sample LibraryTaste::sample(const LibraryItem& item)
{
    return { item.media.genres, weight(item) };
}

QList<TasteProfile::Sample> LibraryTaste::samples(const QList<LibraryItem>& items)
{
    QList<TasteProfile::Sample> samples;
    samples.reserve(items.size());
    for (const LibraryItem& item : items)
        samples.append(sample(item));
    return samples;
}

TasteProfile LibraryTaste::build(const QList<LibraryItem>& items)
{
    return TasteProfile::build(samples(items));
}

QString LibraryTaste::frenchGenreName(const QString& name)
{
    static const QHash<QString, QString> french {
        { u"Action & Adventure"_s, u"Action et aventure"_s },
        { u"Sci-Fi & Fantasy"_s, u"Science-fiction et fantastique"_s },
        { u"War & Politics"_s, u"Guerre et politique"_s },
        { u"Kids"_s, u"Jeunesse"_s },
        { u"Talk"_s, u"Talk-show"_s },
        { u"Soap"_s, u"Feuilleton"_s },
        { u"Reality"_s, u"Téléréalité"_s },
        { u"News"_s, u"Information"_s },
    };
    return french.value(name, name);
}

QList<TMDBGenre> LibraryTaste::mergedGenres(const QList<TMDBGenre>& films, const QList<TMDBGenre>& series)
{
    QList<TMDBGenre> merged;
    QSet<qint64> seen;
    for (const TMDBGenre& genre : films + series) {
        if (seen.contains(genre.id))
            continue;
        seen.insert(genre.id);
        // Renamed before the sort, so that the order follows the French names.
        merged.append({ genre.id, frenchGenreName(genre.name) });
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(merged.begin(), merged.end(),
        [&](const TMDBGenre& a, const TMDBGenre& b) { return collator.compare(a.name, b.name) < 0; });
    return merged;
}

QList<MetadataCandidate> LibraryTaste::withSimilar(
    QList<MetadataCandidate> recommendations, const QList<MetadataCandidate>& similar)
{
    // All or nothing: 8 recommendations come back untouched, while 7 receive every new similar
    // title, with no upper limit.
    if (recommendations.size() >= EnoughRecommendations)
        return recommendations;
    QSet<qint64> present;
    for (const MetadataCandidate& candidate : recommendations)
        present.insert(candidate.id);
    for (const MetadataCandidate& candidate : similar) {
        if (!present.contains(candidate.id)) {
            // Also drops an id repeated within the similar titles.
            present.insert(candidate.id);
            recommendations.append(candidate);
        }
    }
    return recommendations;
}
