/*
 * Checks that the parallel map calls its function once per item, keeps the items' order in its
 * results, bounds its threads and makes no call for an empty list.
 */
#include "Platform/InParallel.h"

#include <QSet>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <mutex>

namespace {

TEST(InParallel, EachItemOnceResultsInTheItemsOrder)
{
    QList<int> items;
    for (int item = 0; item < 5'000; ++item)
        items.append(item);
    std::mutex lock;
    QList<int> seen;
    QSet<QThread*> threads;

    const QList<qint64> doubled = InParallel::map(items, [&](int item) {
        const std::lock_guard guard(lock);
        seen.append(item);
        threads.insert(QThread::currentThread());
        return qint64(item) * 2;
    });

    ASSERT_EQ(doubled.size(), items.size());
    // Values equal their places, so item 7 must have its 14 at index 7.
    for (int item : items)
        EXPECT_EQ(doubled.at(item), qint64(item) * 2);
    // Calls may come in any order; once sorted, a skipped or repeated item still shows.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, items);
    // Whether the caller itself gets an item depends on the machine's load: only the bound holds.
    EXPECT_LE(threads.size(), std::max(1, QThread::idealThreadCount())) << "one thread per processor at most";
}

TEST(InParallel, NoItemsNoWork)
{
    int calls = 0;
    EXPECT_TRUE(InParallel::map(QList<QString>(), [&](const QString&) { return ++calls; }).isEmpty());
    EXPECT_EQ(calls, 0);
}

} // namespace
