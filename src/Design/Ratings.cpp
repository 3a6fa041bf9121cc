/*
 * Turns a title's public ratings into display-ready pills, and a count of half stars into star
 * symbols and text. Each source has a helper that answers nothing when its rating is absent, and
 * pills() keeps the rest in a fixed order. The star functions share one scale, where star n is
 * full at 2n half stars and half full at 2n − 1.
 */
#include "Design/Ratings.h"

#include "Models/FrenchCount.h"
#include "Models/Media.h"

namespace {

// The pills print with a point, as the rating sites do.
QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

std::optional<RatingPill> imdb(const Media& media, bool compact)
{
    if (!media.imdbRating)
        return std::nullopt;
    return RatingPill { QStringLiteral("IMDb"), oneDecimal(*media.imdbRating), compact ? std::nullopt : media.imdbVotes,
        PillTint::gold };
}

std::optional<RatingPill> critics(const Media& media)
{
    if (!media.rottenTomatoes)
        return std::nullopt;
    const bool fresh = *media.rottenTomatoes >= 60;
    return RatingPill { fresh ? QStringLiteral("🍅") : QStringLiteral("🥀"),
        QStringLiteral("%1 %").arg(*media.rottenTomatoes), std::nullopt, fresh ? PillTint::fresh : PillTint::rotten };
}

std::optional<RatingPill> audience(const Media& media, bool compact)
{
    // Zero counts as no rating here, unlike for the critics and Metacritic scores, where 0 still
    // gives a pill.
    if (!media.tmdbRating || *media.tmdbRating <= 0)
        return std::nullopt;
    std::optional<QString> votes;
    if (!compact && media.tmdbVotes)
        votes = FrenchCount::counted(*media.tmdbVotes, u"vote");
    return RatingPill { QStringLiteral("Public"), oneDecimal(*media.tmdbRating), votes, PillTint::accentSoft };
}

std::optional<RatingPill> metacritic(const Media& media)
{
    if (!media.metascore)
        return std::nullopt;
    const qint64 score = *media.metascore;
    // From 61 up is fresh, 40 to 60 gold, and 39 or less accent.
    const PillTint tint = score >= 61 ? PillTint::fresh : score >= 40 ? PillTint::gold : PillTint::accent;
    return RatingPill { QStringLiteral("Metacritic"), QString::number(score), std::nullopt, tint };
}

} // namespace

namespace Ratings {

QList<RatingPill> pills(const Media& media, bool compact)
{
    QList<RatingPill> row;
    // The order of this list is the order of the pills on screen.
    for (const std::optional<RatingPill>& pill :
        { imdb(media, compact), critics(media), audience(media, compact), metacritic(media) }) {
        if (pill)
            row.append(*pill);
    }
    return row;
}

QString starSymbol(int star, int displayed)
{
    // With 7 half stars, star 3 is full (7 ≥ 6), star 4 is half (7 = 2 × 4 − 1) and star 5 is
    // empty.
    if (displayed >= 2 * star)
        return QStringLiteral("star.fill");
    if (displayed == 2 * star - 1)
        return QStringLiteral("star.leadinghalf.filled");
    return QStringLiteral("star");
}

bool starLit(int star, int displayed)
{
    // The same threshold as the half star in starSymbol, so a star is lit exactly when its symbol
    // isn't the empty one.
    return displayed >= 2 * star - 1;
}

QString outOfFive(int halfStars)
{
    return oneDecimal(halfStars / 2.0);
}

} // namespace Ratings
