// A keystroke in the library's search over 5,000 titles: each prefix of a typed query runs the
// whole query (search, filters, order) as the films screen does on every change of the text
// (aim: under 16 ms, one frame at 60 Hz). Reported beside it: the first search, which builds every
// title's search text; the same query with the search text cache emptied before each keystroke;
// and the orders without a search (the title order builds a collation key per title).

#include "BenchSupport.h"
#include "Models/LibraryItem.h"
#include "Services/Library/HaystackCache.h"
#include "Services/Library/LibraryQuery.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using Sort = AppSettings::LibrarySort;

namespace {

constexpr int Titles = 5000;

QList<LibraryItem> library()
{
    QList<LibraryItem> items;
    items.reserve(Titles);
    for (int index = 0; index < Titles; ++index) {
        LibraryItem item;
        item.media = BenchSupport::title(index);
        item.userData.comment
            = index % 10 == 0 ? std::optional(u"Revu avec plaisir, la fin est superbe."_s) : std::nullopt;
        items.append(item);
    }
    return items;
}

double millisecondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QList<LibraryItem> items = library();
    const QString typed = u"réalisatrice 12"_s;
    LibraryQueryState state;
    state.sort = Sort::yearDescending;

    HaystackCache::shared().reserveFor(items.size());
    state.searchText = typed.left(1);
    const double first = millisecondsOf([&] { (void)LibraryQuery::apply(items, state); });

    QList<double> warm;
    QList<double> cold;
    qsizetype found = 0;
    for (int round = 0; round < 5; ++round) {
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            state.searchText = typed.left(length);
            warm.append(millisecondsOf([&] { found = LibraryQuery::apply(items, state).size(); }));
        }
    }
    for (qsizetype length = 1; length <= typed.size(); ++length) {
        state.searchText = typed.left(length);
        HaystackCache uncached(Titles * 2);
        cold.append(millisecondsOf([&] {
            for (const LibraryItem& item : items)
                (void)uncached.haystack(item);
            (void)LibraryQuery::apply(items, state);
        }));
    }

    std::printf("%d titres, requête « %s » tapée lettre à lettre (%lld résultats à la fin)\n", Titles,
        qPrintable(typed), qlonglong(found));
    std::printf("première recherche (textes de recherche construits) : %.1f ms\n", first);
    const BenchSupport::Spread keystroke = BenchSupport::spread(warm);
    std::printf(
        "frappe, cache chaud : médiane %.2f ms, pire %.2f ms (objectif < 16 ms)\n", keystroke.median, keystroke.worst);
    const BenchSupport::Spread rebuilt = BenchSupport::spread(cold);
    std::printf(
        "frappe, textes reconstruits à chaque fois : médiane %.2f ms, pire %.2f ms\n", rebuilt.median, rebuilt.worst);

    state.searchText.clear();
    for (const Sort order : { Sort::titleAscending, Sort::yearDescending, Sort::ratingDescending }) {
        state.sort = order;
        QList<double> times;
        for (int round = 0; round < 7; ++round)
            times.append(millisecondsOf([&] { (void)LibraryQuery::apply(items, state); }));
        std::printf("sans recherche, ordre %d : médiane %.2f ms\n", int(order), BenchSupport::spread(times).median);
    }
    return 0;
}
