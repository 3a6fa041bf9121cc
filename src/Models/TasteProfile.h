#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// The user's preferred genres, ranked, built from opinions of library titles (favourites, ratings,
/// watching; negative for disliked titles). An immutable value: it stores and fetches nothing.
struct TasteProfile
{
    struct GenreWeight
    {
        QString genre;
        double weight = 0; ///< always above 0 in a built profile

        bool operator==(const GenreWeight&) const = default;
    };

    /// One title's say: its genres (a name may repeat) and how much the user likes it.
    struct Sample
    {
        QStringList genres;
        double weight = 0;
    };

    /// Highest weight first; equal weights by genre text in code point order.
    QList<GenreWeight> ranked;

    /// Fewer samples than this that count (non-zero weight, some genre) give no profile at all.
    static constexpr qsizetype MinimumSamples = 3;

    /// Each counted sample spreads its weight evenly over its genres; only positive totals remain.
    [[nodiscard]] static TasteProfile build(const QList<Sample>& samples);

    [[nodiscard]] static TasteProfile empty() { return {}; }

    /// The profile of these genre totals, each above 0, put in rank order.
    [[nodiscard]] static TasteProfile ranking(QList<GenreWeight> weights);

    /// The names of the first five genres.
    [[nodiscard]] QStringList topGenres() const;

    /// 0 to 1: the weight of the best-liked of `genres` (compared ignoring case) relative to the top genre.
    [[nodiscard]] double affinity(const QStringList& genres) const;

    /// Profiles are equal when they rank the same genres in the same order; weights do not count.
    bool operator==(const TasteProfile& other) const;
};
