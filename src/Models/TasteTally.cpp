/*
 * Holds samples in numbered form so that the profile can be summed again after one title changes.
 * The constructor and `replace` both go through `numbered`, which extends the shared name tables;
 * `profile` adds into an array indexed by those numbers and leaves the sorting to
 * `TasteProfile::ranking`.
 */
#include "Models/TasteTally.h"

TasteTally::TasteTally(const QList<TasteProfile::Sample>& samples)
{
    m_samples.reserve(samples.size());
    for (const TasteProfile::Sample& sample : samples)
        m_samples.append(numbered(sample));
}

void TasteTally::replace(qsizetype index, const TasteProfile::Sample& sample)
{
    // `index` must be an existing position. Names used only by the old sample keep their numbers.
    m_samples[index] = numbered(sample);
}

TasteTally::Numbered TasteTally::numbered(const TasteProfile::Sample& sample)
{
    Numbered result;
    result.weight = sample.weight;
    for (const QString& genre : sample.genres) {
        auto number = m_numbers.constFind(genre);
        if (number == m_numbers.cend()) {
            // The number is the position the name is about to take, so it is read before the
            // append: Drama, Crime, Drama become 0, 1, 0.
            number = m_numbers.insert(genre, int(m_genres.size()));
            m_genres.append(genre);
        }
        result.genres.append(*number);
    }
    return result;
}

TasteProfile TasteTally::profile() const
{
    // The sums of `TasteProfile::build`, in the same order, so that they round alike.
    QList<double> totals(m_genres.size(), 0.0);
    qsizetype used = 0;
    for (const Numbered& sample : m_samples) {
        if (sample.weight == 0 || sample.genres.isEmpty())
            continue;
        ++used;
        const double share = sample.weight / static_cast<double>(sample.genres.size());
        for (int genre : sample.genres)
            totals[genre] += share;
    }
    if (used < TasteProfile::MinimumSamples)
        return TasteProfile::empty();
    QList<TasteProfile::GenreWeight> weights;
    for (qsizetype genre = 0; genre < totals.size(); ++genre) {
        // Also skips names that no current sample uses, whose total stays 0.
        if (totals[genre] > 0)
            weights.append({ m_genres[genre], totals[genre] });
    }
    return TasteProfile::ranking(std::move(weights));
}
