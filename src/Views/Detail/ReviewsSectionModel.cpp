/*
 * Fetches a title's audience reviews through the store and shows the first few as cards. A new
 * store or id starts load() only once the block is on screen; load() empties the list, awaits the
 * store, then hands the reordered result to setReviews(), which rebuilds the cards. The full list
 * and the set of expanded ids are kept apart, so toggling a card needs no new fetch.
 */
#include "Detail/ReviewsSectionModel.h"

#include "Library/ReviewRules.h"
#include "Store/LibraryStore.h"

ReviewsSectionModel::ReviewsSectionModel(QObject* parent)
    : QObject(parent)
{
}

void ReviewsSectionModel::setStore(LibraryStore* store)
{
    if (store == m_store)
        return;
    m_store = store;
    Q_EMIT storeChanged();
    if (m_onScreen)
        (void)load();
}

void ReviewsSectionModel::setKind(MediaKind kind)
{
    if (kind == m_kind)
        return;
    // A kind change starts no load by itself; load() reads the kind in force when it runs.
    m_kind = kind;
    Q_EMIT kindChanged();
}

void ReviewsSectionModel::setKindText(const QString& kind)
{
    setKind(mediaKindFromRawValue(kind).value_or(MediaKind::movie));
}

void ReviewsSectionModel::setTmdbID(std::optional<qint64> tmdbID)
{
    if (tmdbID == m_tmdbID)
        return;
    m_tmdbID = tmdbID;
    Q_EMIT tmdbIDChanged();
    if (m_onScreen)
        (void)load();
}

QString ReviewsSectionModel::subtitle() const
{
    return ReviewRules::audienceSubtitle(m_reviews.size());
}

void ReviewsSectionModel::toggle(const QString& reviewID)
{
    // remove() returns false for an id that was not expanded, which is the case where it must be
    // added.
    if (!m_expanded.remove(reviewID))
        m_expanded.insert(reviewID);
    showCards();
}

void ReviewsSectionModel::appear()
{
    m_onScreen = true;
    (void)load();
}

void ReviewsSectionModel::setReviews(QList<TMDBReview> reviews)
{
    m_reviews = std::move(reviews);
    showCards();
    Q_EMIT reviewsChanged();
}

void ReviewsSectionModel::showCards()
{
    QList<AudienceReviewCard> cards;
    for (const TMDBReview& review : m_reviews.first(std::min(m_reviews.size(), ShownReviews)))
        cards.append(AudienceReviewCard::of(review, m_expanded.contains(review.id)));
    m_cards.show(std::move(cards));
}

QCoro::Task<> ReviewsSectionModel::load()
{
    setReviews({});
    const bool fetches = m_tmdbID && m_store;
    const LatestLoad::Ticket ticket = m_loads.begin(fetches);
    if (!fetches)
        co_return;
    // The model can be destroyed during the wait, so self is tested before any member is read.
    QPointer<ReviewsSectionModel> self(this);
    auto fetching = m_store->reviews(m_kind, *m_tmdbID);
    QList<TMDBReview> found = co_await fetching;
    if (!self || !m_loads.isCurrent(ticket))
        co_return; // a newer load replaced this one
    setReviews(ReviewRules::frenchFirst(std::move(found)));
    m_loads.finish();
}
