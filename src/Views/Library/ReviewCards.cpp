/*
 * Turns library items into flat card rows and serves them to QML by role. show() builds the cards
 * in the order it receives the items and hands them to publish(); data() then only reads finished
 * values, so nothing is worded or computed while a view draws.
 */
#include "Library/ReviewCards.h"

#include "Components/CardTexts.h"
#include "Library/ReviewRules.h"

#include <QLocale>

ReviewCardData ReviewCardData::of(const LibraryItem& item)
{
    ReviewCardData card;
    card.mediaID = item.media.id;
    card.title = item.media.title;
    card.year = item.media.year ? QString::number(*item.media.year) : QString();
    card.posterURL = item.media.posterURL.value_or(QString());
    card.symbol = CardTexts::artworkSymbol(item);
    // The day is taken after conversion to local time: an update at 23:30 UTC on 11 December reads
    // "12 déc. 2024" in Paris.
    if (const auto& updated = item.userData.updatedAt; updated && updated->isValid())
        card.date = QLocale(QLocale::French, QLocale::France).toString(updated->toLocalTime().date(), u"d MMM yyyy");
    // A rating of 7 gives three full stars, a half, an empty one and "3.5".
    if (const auto& rating = item.userData.rating) {
        card.stars = ReviewRules::stars(*rating);
        card.starValue = ReviewRules::starValue(*rating);
    }
    card.comment = ReviewRules::shownComment(item.userData).value_or(QString());
    return card;
}

QVariant ReviewCards::data(const QModelIndex& index, int role) const
{
    const ReviewCardData* card = rowAt(index);
    // An index without a row gets an invalid QVariant, as an unknown role does.
    if (!card)
        return {};
    switch (role) {
    case MediaIDRole:
        return card->mediaID;
    case TitleRole:
        return card->title;
    case YearRole:
        return card->year;
    case PosterURLRole:
        return card->posterURL;
    case SymbolRole:
        return card->symbol;
    case DateRole:
        return card->date;
    case StarsRole:
        return card->stars;
    case StarValueRole:
        return card->starValue;
    case CommentRole:
        return card->comment;
    default:
        return {};
    }
}

QHash<int, QByteArray> ReviewCards::roleNames() const
{
    // A new role needs an entry here and a case in data().
    static const QHash<int, QByteArray> names {
        { MediaIDRole, "mediaID" },
        { TitleRole, "title" },
        { YearRole, "year" },
        { PosterURLRole, "posterURL" },
        { SymbolRole, "symbol" },
        { DateRole, "date" },
        { StarsRole, "stars" },
        { StarValueRole, "starValue" },
        { CommentRole, "comment" },
    };
    return names;
}

void ReviewCards::show(const QList<LibraryItem>& items)
{
    QList<ReviewCardData> cards;
    cards.reserve(items.size());
    for (const LibraryItem& item : items)
        cards.append(ReviewCardData::of(item));
    // Identity rests on the media id alone, so an edited rating or comment does not make another
    // card.
    publish(std::move(cards), [](const ReviewCardData& a, const ReviewCardData& b) { return a.mediaID == b.mediaID; });
}
