/*
 * Turns the store's lists into the rows and figures the statistics page shows. A new store or a
 * replaced list leads to recompute, which rebuilds everything, while a single changed title goes
 * to followItem, which adjusts the running totals and rebuilds only the lists that change can
 * touch. Both store their results through assign, which signals only a real difference. They share
 * m_totals, which must be up to date before computeTiles reads it, so each path updates it first.
 */
#include "Stats/StatisticsPage.h"

#include "Components/SourceBinding.h"
#include "Maintenance/MaintenanceTexts.h"
#include "Store/LibraryStore.h"

#include <QVariantMap>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QVariantMap tile(const QString& title, const QString& value, const QString& symbol, const QString& tint)
{
    return { { u"title"_s, title }, { u"value"_s, value }, { u"symbol"_s, symbol }, { u"tint"_s, tint } };
}

// Gives each row the same maximum, so the bars of one panel share a scale. Callers pass 1 for an
// empty list, where there is no bar to take a maximum from.
QVariantList barRows(const QList<LibraryFigures::Bar>& bars, qint64 maximum)
{
    QVariantList rows;
    for (const LibraryFigures::Bar& bar : bars)
        rows.append(QVariantMap { { u"label"_s, bar.label }, { u"value"_s, bar.value }, { u"maximum"_s, maximum },
            { u"fraction"_s, LibraryFigures::fillFraction(bar.value, maximum) } });
    return rows;
}

} // namespace

StatisticsPage::StatisticsPage(QObject* parent)
    : QObject(parent)
{
}

void StatisticsPage::setStore(LibraryStore* store)
{
    const bool moved = rebindSource(this, m_store, store, [this](LibraryStore* source) {
        connect(source, &LibraryStore::hasLoadedChanged, this, &StatisticsPage::loadingLibraryChanged);
        connect(source, &LibraryStore::itemsChanged, this, &StatisticsPage::recompute);
        connect(source, &LibraryStore::itemChanged, this, &StatisticsPage::followItem);
    });
    if (!moved)
        return;
    Q_EMIT storeChanged();
    // isLoadingLibrary depends on the store pointer as well as on hasLoaded, so changing the store
    // can change it without hasLoadedChanged being sent.
    Q_EMIT loadingLibraryChanged();
    // Runs for a null store too: the totals return to their default and the four lists become
    // empty.
    recompute();
}

void StatisticsPage::assign(QVariantList& field, QVariantList value, void (StatisticsPage::*changed)())
{
    // Tested before the move below, since value must not be read once it has been moved from.
    if (value == field)
        return;
    field = std::move(value);
    Q_EMIT(this->*changed)();
}

void StatisticsPage::recompute()
{
    // Counted again from the full list, so earlier adjustments by followItem are replaced rather
    // than built upon.
    m_totals = m_store ? LibraryFigures::Totals::of(m_store->items()) : LibraryFigures::Totals {};
    assign(m_tiles, computeTiles(), &StatisticsPage::tilesChanged);
    assign(m_genreBars, computeGenreBars(), &StatisticsPage::genreBarsChanged);
    assign(m_decadeBars, computeDecadeBars(), &StatisticsPage::decadeBarsChanged);
    assign(m_topRated, computeTopRated(), &StatisticsPage::topRatedChanged);
}

void StatisticsPage::followItem(const LibraryItem& before, const LibraryItem& after)
{
    // Takes out the old share and puts in the new one: a title going from 3 to 5 in a sum moves it
    // by 2. The before item must be the version already counted, or the totals drift until the
    // next recompute.
    m_totals.add(before, -1);
    m_totals.add(after);
    // Rebuilt on each change, because tiles such as the favourites count the store's own lists and
    // not m_totals; assign drops an equal result.
    assign(m_tiles, computeTiles(), &StatisticsPage::tilesChanged);
    const Media& was = before.media;
    const Media& now = after.media;
    if (was.genres != now.genres)
        assign(m_genreBars, computeGenreBars(), &StatisticsPage::genreBarsChanged);
    if (was.year != now.year)
        assign(m_decadeBars, computeDecadeBars(), &StatisticsPage::decadeBarsChanged);
    // A title without a rating on both sides skips the list. For a rated one, the rebuild waits
    // for a change of rating, title, poster or kind, which computeTopRated copies or turns into a
    // symbol.
    const bool rated = before.userData.rating || after.userData.rating;
    if (rated
        && (before.userData.rating != after.userData.rating || was.title != now.title
            || was.posterURL != now.posterURL || was.kind != now.kind))
        assign(m_topRated, computeTopRated(), &StatisticsPage::topRatedChanged);
}

QVariantList StatisticsPage::computeTiles() const
{
    // Without a store the page gets no tiles at all, rather than eight tiles showing zero.
    if (!m_store)
        return {};
    const auto count = [](const QList<LibraryItem>& list) { return QString::number(list.size()); };
    return {
        tile(u"Films"_s, count(m_store->movies()), u"film"_s, u"accent"_s),
        tile(u"Séries"_s, count(m_store->series()), u"tv"_s, u"blue"_s),
        tile(u"Épisodes"_s, QString::number(m_totals.episodes), u"list.and.film"_s,
            u"fresh"_s),
        tile(u"Temps visionné"_s, LibraryFigures::watchedTimeLabel(m_totals.watchedMinutes),
            u"hourglass"_s, u"gold"_s),
        tile(u"Titres terminés"_s, QString::number(m_totals.finished), u"checkmark.seal"_s,
            u"fresh"_s),
        tile(u"En cours"_s, count(m_store->continueWatching()), u"play.circle"_s, u"accentSoft"_s),
        tile(u"Mes favoris"_s, count(m_store->favorites()), u"heart"_s, u"accent"_s),
        tile(u"Espace disque"_s, MaintenanceTexts::byteCount(m_totals.bytes), u"internaldrive"_s,
            u"teal"_s),
    };
}

QVariantList StatisticsPage::computeGenreBars() const
{
    if (!m_store)
        return {};
    const QList<LibraryFigures::Bar> bars = LibraryFigures::genreBars(m_store->items());
    // The leading genre fills its bar.
    return barRows(bars, bars.isEmpty() ? 1 : bars.first().value);
}

QVariantList StatisticsPage::computeDecadeBars() const
{
    if (!m_store)
        return {};
    const QList<LibraryFigures::Bar> bars = LibraryFigures::decadeBars(m_store->items());
    // The fullest decade can stand anywhere in the list, so it is searched for: counts of 4, 9 and
    // 6 give a maximum of 9. On an empty list max_element returns cend, which must not be
    // dereferenced.
    const auto fullest = std::max_element(bars.cbegin(), bars.cend(),
        [](const LibraryFigures::Bar& a, const LibraryFigures::Bar& b) { return a.value < b.value; });
    return barRows(bars, fullest == bars.cend() ? 1 : fullest->value);
}

QVariantList StatisticsPage::computeTopRated() const
{
    if (!m_store)
        return {};
    QVariantList rows;
    // Rows keep the order topRated returns. A missing poster becomes an empty string and a missing
    // rating 0, so each row has the same keys.
    for (const LibraryItem& item : LibraryFigures::topRated(m_store->items())) {
        rows.append(QVariantMap { { u"mediaID"_s, item.media.id }, { u"title"_s, item.media.title },
            { u"posterURL"_s, item.media.posterURL.value_or(QString()) },
            { u"symbol"_s, item.media.kind == MediaKind::series ? u"tv"_s : u"film"_s },
            { u"rating"_s, item.userData.rating.value_or(0) } });
    }
    return rows;
}
