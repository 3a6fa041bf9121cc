/*
 * Holds the rules for two kinds of reviews: those from TMDB, which are sorted by language,
 * measured and labelled, and the account's own, which are filtered, ordered and summed up.
 * reviewed() keeps the titles with an opinion that match the query, then sorts them; summary()
 * averages ratings, and stars() and starValue() turn half-star ratings into what a card shows.
 * Results depend on the arguments alone.
 */
#include "Library/ReviewRules.h"

#include "Models/FrenchCount.h"
#include "Models/GraphemeText.h"
#include "Services/Library/FinderCollation.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace ReviewRules {

namespace {

// The limit itself is still short: 320 characters are not long, 321 are.
constexpr qsizetype LongTextAbove = 320; // characters
constexpr int FrenchMarkersNeeded = 3;

// As C's printf writes it: a point as decimal separator and halves rounded to even, as 3.25 gives
// 3.2 with one decimal (Qt's own formatting would give 3.3).
QString printed(const char* format, double value)
{
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    // The clamp keeps the read inside the buffer: a failed snprintf returns a negative length,
    // which becomes 0, and a longer result is cut at 63 characters.
    return QString::fromLatin1(buffer, std::clamp(length, 0, int(sizeof buffer) - 1));
}

// The caller picks the value for a missing rating, and so the end of the list where unrated titles
// land.
qint64 orderedRating(const LibraryItem& item, qint64 absent)
{
    return item.userData.rating.value_or(absent);
}

// A missing or invalid date gives the smallest key, which puts the title last in the newest-first
// order.
qint64 updatedKey(const LibraryItem& item)
{
    const auto& date = item.userData.updatedAt;
    return date && date->isValid() ? date->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

// The query must already be lower-cased, since only the item's texts are lowered here.
bool matches(const LibraryItem& item, const QString& query)
{
    return item.media.title.toLower().contains(query)
        || item.userData.comment.value_or(QString()).toLower().contains(query);
}

// Line breaks and other white space stay, unlike with QString::trimmed().
QString trimmedSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

void sortBy(QList<LibraryItem>& items, Order order)
{
    switch (order) {
    case Order::recent:
        std::stable_sort(items.begin(), items.end(),
            [](const LibraryItem& a, const LibraryItem& b) { return updatedKey(a) > updatedKey(b); });
        return;
    case Order::best:
        // -1 ranks below a rating of 0, so titles with only a comment come last.
        std::stable_sort(items.begin(), items.end(),
            [](const LibraryItem& a, const LibraryItem& b) { return orderedRating(a, -1) > orderedRating(b, -1); });
        return;
    case Order::worst:
        // 99 ranks above 10, the rating of five stars, so unrated titles come last in this order
        // too.
        std::stable_sort(items.begin(), items.end(),
            [](const LibraryItem& a, const LibraryItem& b) { return orderedRating(a, 99) < orderedRating(b, 99); });
        return;
    case Order::title: {
        const QCollator& collator = finderCollator();
        std::stable_sort(items.begin(), items.end(), [&collator](const LibraryItem& a, const LibraryItem& b) {
            return collator.compare(a.media.title, b.media.title) < 0;
        });
        return;
    }
    }
}

} // namespace

bool looksFrench(const std::optional<QString>& content)
{
    if (!content)
        return false;
    static const QStringList markers { QStringLiteral(" le "), QStringLiteral(" la "), QStringLiteral(" les "),
        QStringLiteral(" est "), QStringLiteral(" qui "), QStringLiteral(" pour "), QStringLiteral(" dans "),
        QStringLiteral(" avec "), QStringLiteral(" très ") };
    const QString lowered = content->toLower();
    // Each marker counts once, however often it occurs. In "Le film est pour la famille" the
    // opening "Le" has no space before it, yet " est ", " pour " and " la " reach the three
    // needed.
    const auto found = std::count_if(
        markers.begin(), markers.end(), [&lowered](const QString& marker) { return lowered.contains(marker); });
    return found >= FrenchMarkersNeeded;
}

QList<TMDBReview> frenchFirst(QList<TMDBReview> reviews)
{
    // A review without content counts as not French and goes to the second group.
    std::stable_partition(
        reviews.begin(), reviews.end(), [](const TMDBReview& review) { return looksFrench(review.content); });
    return reviews;
}

QString audienceSubtitle(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" avis publié") + FrenchCount::pluralS(count)
        + QStringLiteral(" sur TMDB");
}

bool isLong(const QString& text)
{
    return GraphemeText::lengthOf(text) > LongTextAbove;
}

std::optional<QString> ratingPill(const TMDBReview& review)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative ratings.
    if (!review.authorDetails || !review.authorDetails->rating || !(*review.authorDetails->rating > 0))
        return std::nullopt;
    // Halves round to even here as well: 7.5 and 8.5 both give "8/10".
    return printed("%.0f/10", *review.authorDetails->rating);
}

QString orderLabel(Order order)
{
    switch (order) {
    case Order::recent:
        return QStringLiteral("Les plus récentes");
    case Order::best:
        return QStringLiteral("Mieux notées");
    case Order::worst:
        return QStringLiteral("Moins bien notées");
    case Order::title:
        return QStringLiteral("Par titre");
    }
    return {};
}

QList<LibraryItem> reviewed(const QList<LibraryItem>& items, Order order, const QString& query)
{
    // A query of spaces and tabs alone becomes empty and filters nothing out.
    const QString needle = trimmedSpacesAndTabs(query).toLower();
    QList<LibraryItem> kept;
    for (const LibraryItem& item : items) {
        // Presence decides, not value: a rating of 0 is still an opinion.
        const bool hasOpinion = item.userData.rating || shownComment(item.userData);
        if (hasOpinion && (needle.isEmpty() || matches(item, needle)))
            kept.append(item);
    }
    sortBy(kept, order);
    return kept;
}

QString summary(const QList<LibraryItem>& items, qsizetype reviewedCount)
{
    qint64 sum = 0;
    qint64 rated = 0;
    for (const LibraryItem& item : items) {
        if (item.userData.rating) {
            sum += *item.userData.rating;
            ++rated;
        }
    }
    // Comments do not count here: three commented titles without a rating still give the
    // invitation. The test also keeps the division below from dividing by zero.
    if (rated == 0)
        return QStringLiteral("Vos notes et vos commentaires, réunis.");
    // Ratings are in half stars: 6 and 8 sum to 14, over 2 titles make 7, and times 0.5 give 3.5.
    const double mean = static_cast<double>(sum) / static_cast<double>(rated) * 0.5;
    return QString::number(reviewedCount) + QStringLiteral(" critiques — moyenne ") + printed("%.1f", mean)
        + QStringLiteral(" / 5");
}

QString starValue(qint64 rating)
{
    return printed("%.1f", static_cast<double>(rating) * 0.5);
}

// Star i is full once the value reaches i + 1 and half once it reaches i + 0.5: a rating of 5 is
// 2.5, so two full, one half and two empty. A rating below 0 or above 10 still gives five symbols,
// all empty or all full.
QStringList stars(qint64 rating)
{
    const double value = static_cast<double>(rating) * 0.5;
    QStringList symbols;
    for (int i = 0; i < 5; ++i) {
        if (i + 1 <= value)
            symbols << QStringLiteral("star.fill");
        else if (i + 0.5 <= value)
            symbols << QStringLiteral("star.leadinghalf.filled");
        else
            symbols << QStringLiteral("star");
    }
    return symbols;
}

// Also decides in reviewed() whether a comment is an opinion, so one made only of line breaks
// neither lists a title nor shows on its card.
std::optional<QString> shownComment(const UserData& userData)
{
    if (!userData.comment)
        return std::nullopt;
    const QString trimmed = userData.comment->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace ReviewRules
