/*
 * Drives the screen of the account's own reviews. The setters store the order or the query, signal
 * it and ask for a refresh; recompute() then filters and sorts the store's items into the cards
 * and words the summary.
 */
#include "Library/ReviewsModel.h"

#include "App/AppState.h"
#include "Models/FrenchText.h"
#include "Store/LibraryStore.h"

namespace {

// QML sets the order by its position here, while order() returns the enum's own value, so both
// sequences must agree.
constexpr ReviewRules::Order Orders[]
    = { ReviewRules::Order::recent, ReviewRules::Order::best, ReviewRules::Order::worst, ReviewRules::Order::title };

} // namespace

ReviewsModel::ReviewsModel(QObject* parent)
    : LibrarySectionModel(parent)
{
}

void ReviewsModel::setOrder(int order)
{
    // The bounds are tested before the array is read. An index outside it is ignored, and choosing
    // the current order again signals nothing.
    if (order < 0 || order >= int(std::size(Orders)) || Orders[order] == m_order)
        return;
    m_order = Orders[order];
    Q_EMIT orderChanged();
    refresh();
}

QStringList ReviewsModel::orderLabels()
{
    QStringList labels;
    for (ReviewRules::Order order : Orders)
        labels << ReviewRules::orderLabel(order);
    return labels;
}

void ReviewsModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    refresh();
}

QString ReviewsModel::emptyTitle() const
{
    // The query as typed: a query of spaces finds every opinion, yet with none it is still a search.
    return m_query.isEmpty() ? QStringLiteral("Aucune critique pour l'instant") : QStringLiteral("Rien de trouvé");
}

QString ReviewsModel::emptyMessage() const
{
    if (!m_query.isEmpty())
        return QStringLiteral("Aucune critique ne contient ") + FrenchText::quoted(m_query) + QStringLiteral(".");
    return QStringLiteral("Notez un film ou écrivez‑en quelques lignes depuis sa fiche : vos critiques se "
                          "retrouveront ici, et Vimbo s'en servira pour vous proposer des titres qui vous "
                          "ressemblent.");
}

void ReviewsModel::open(const QString& mediaID) const
{
    if (appState() && !mediaID.isEmpty())
        appState()->push(AppRoute::media(mediaID));
}

void ReviewsModel::recompute()
{
    const QList<LibraryItem> items = store() ? store()->items() : QList<LibraryItem>();
    const QList<LibraryItem> listed = ReviewRules::reviewed(items, m_order, m_query);
    m_cards.show(listed);
    // The mean covers the whole library, the count only the listed titles: a search that finds 2
    // of 10 reviews shows 2 beside the mean of all ratings.
    m_summary = ReviewRules::summary(items, listed.size());
}
