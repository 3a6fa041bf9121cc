/*
 * Turns TMDB reviews into finished card values and serves them to QML by role name. of() settles
 * the missing fields once, so data() only hands out stored members, and show() gives the base
 * model a whole new list together with the test for "the same card".
 */
#include "Detail/AudienceReviewCards.h"

#include "Design/Format.h"
#include "Library/ReviewRules.h"

AudienceReviewCard AudienceReviewCard::of(const TMDBReview& review, bool expanded)
{
    AudienceReviewCard card;
    card.reviewID = review.id;
    card.author = review.author.value_or(QStringLiteral("Anonyme"));
    card.ratingPill = ReviewRules::ratingPill(review).value_or(QString());
    card.date = Format::airDate(review.createdAt).value_or(QString());
    card.text = review.content.value_or(QString());
    // Measured on the text after its fallback, so a review without content counts as an empty
    // string.
    card.isLong = ReviewRules::isLong(card.text);
    card.expanded = expanded;
    return card;
}

QVariant AudienceReviewCards::data(const QModelIndex& index, int role) const
{
    const AudienceReviewCard* card = rowAt(index);
    if (!card)
        return {};
    switch (role) {
    case ReviewIDRole:
        return card->reviewID;
    case AuthorRole:
        return card->author;
    case RatingPillRole:
        return card->ratingPill;
    case DateRole:
        return card->date;
    case TextRole:
        return card->text;
    case IsLongRole:
        return card->isLong;
    case ExpandedRole:
        return card->expanded;
    default:
        return {};
    }
}

QHash<int, QByteArray> AudienceReviewCards::roleNames() const
{
    // Built on the first call and shared by all instances; delegates bind to these exact names.
    static const QHash<int, QByteArray> names {
        { ReviewIDRole, "reviewID" },
        { AuthorRole, "author" },
        { RatingPillRole, "ratingPill" },
        { DateRole, "date" },
        { TextRole, "text" },
        { IsLongRole, "isLong" },
        { ExpandedRole, "expanded" },
    };
    return names;
}

void AudienceReviewCards::show(QList<AudienceReviewCard> cards)
{
    // Only the id identifies a card: one whose `expanded` has flipped is still the same card,
    // though operator== tells the two apart.
    publish(std::move(cards),
        [](const AudienceReviewCard& a, const AudienceReviewCard& b) { return a.reviewID == b.reviewID; });
}
