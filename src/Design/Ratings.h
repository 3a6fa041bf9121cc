#pragma once

#include <QList>
#include <QString>
#include <optional>

struct Media;

/// Which colour a rating pill carries; the accent ones follow the current theme.
enum class PillTint { gold, fresh, rotten, accent, accentSoft };

/// One public rating of a title as its pill shows it.
struct RatingPill
{
    QString label;
    QString value;
    std::optional<QString> detail;
    PillTint tint = PillTint::gold;

    bool operator==(const RatingPill&) const = default;
};

/// The rules of the rating views: the public pills of a title and the user's own rating, counted in
/// half stars from 1 to 10 (0 means no rating).
namespace Ratings {

/// The title's pills in order: IMDb, critics, TMDB audience ("Public"), Metacritic; each only when
/// its rating is known. A compact row drops the vote counts.
[[nodiscard]] QList<RatingPill> pills(const Media& media, bool compact);

/// The symbol of star `star` (1 to 5) while `displayed` half stars are shown.
[[nodiscard]] QString starSymbol(int star, int displayed);
/// Whether star `star` is drawn in gold (filled or half filled).
[[nodiscard]] bool starLit(int star, int displayed);
/// The rating out of five with one decimal and a point: 7 gives "3.5".
[[nodiscard]] QString outOfFive(int halfStars);

} // namespace Ratings
