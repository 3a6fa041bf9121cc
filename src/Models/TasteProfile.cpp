/*
 * Turns weighted samples into a ranked genre list and scores other titles against it. `build` sums
 * a share per genre and hands the positive totals to `ranking`, which sorts them. `topGenres` and
 * `affinity` then read `ranked` as it stands, so its first entry must already be the heaviest.
 */
#include "Models/TasteProfile.h"

#include "Models/Text.h"

#include <QHash>
#include <algorithm>

namespace {

constexpr qsizetype TopGenreCount = 5;

// Plain code point order of the canonical forms, with no locale and no case folding.
bool codePointLess(const QString& left, const QString& right)
{
    // UTF-32 is needed because UTF-16 order would put surrogate pairs (U+10000 and up) before
    // U+E000 to U+FFFF.
    const QList<uint> a = Text::composed(left).toUcs4();
    const QList<uint> b = Text::composed(right).toUcs4();
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

} // namespace

TasteProfile TasteProfile::build(const QList<Sample>& samples)
{
    QHash<QString, double> totals;
    qsizetype used = 0;
    for (const Sample& sample : samples) {
        if (sample.weight == 0 || sample.genres.isEmpty())
            continue;
        ++used;
        // A weight of 3 over A, B, B gives shares of 1, so A gains 1 and the repeated B gains 2.
        const double share = sample.weight / static_cast<double>(sample.genres.size());
        for (const QString& genre : sample.genres)
            totals[genre] += share;
    }
    if (used < MinimumSamples)
        return empty();
    QList<GenreWeight> weights;
    for (auto total = totals.cbegin(); total != totals.cend(); ++total) {
        // Dislikes can cancel likes: +2 and -2 on one genre total 0, and it is dropped. The hash
        // yields genres in no fixed order; the sort in `ranking` settles it.
        if (total.value() > 0)
            weights.append({ total.key(), total.value() });
    }
    return ranking(std::move(weights));
}

TasteProfile TasteProfile::ranking(QList<GenreWeight> weights)
{
    std::sort(weights.begin(), weights.end(), [](const GenreWeight& a, const GenreWeight& b) {
        if (a.weight != b.weight)
            return a.weight > b.weight;
        return codePointLess(a.genre, b.genre);
    });
    TasteProfile profile;
    profile.ranked = std::move(weights);
    return profile;
}

QStringList TasteProfile::topGenres() const
{
    QStringList names;
    // `first` must not be asked for more elements than the list holds, hence the minimum.
    for (const GenreWeight& pair : ranked.first(std::min(TopGenreCount, ranked.size())))
        names.append(pair.genre);
    return names;
}

double TasteProfile::affinity(const QStringList& genres) const
{
    if (ranked.isEmpty() || genres.isEmpty() || ranked.first().weight <= 0)
        return 0;
    double best = 0;
    bool matched = false;
    for (const QString& genre : genres) {
        const auto pair = std::find_if(ranked.cbegin(), ranked.cend(),
            [&](const GenreWeight& candidate) { return candidate.genre.compare(genre, Qt::CaseInsensitive) == 0; });
        if (pair != ranked.cend()) {
            best = matched ? std::max(best, pair->weight) : pair->weight;
            matched = true;
        }
    }
    // With ranked weights 4 and 1, a title matching only the second genre scores 0.25; one
    // matching both scores 1.
    return matched ? std::min(best / ranked.first().weight, 1.0) : 0;
}

bool TasteProfile::operator==(const TasteProfile& other) const
{
    return std::equal(ranked.cbegin(), ranked.cend(), other.ranked.cbegin(), other.ranked.cend(),
        [](const GenreWeight& a, const GenreWeight& b) { return a.genre == b.genre; });
}
