/*
 * Stands in for the home page's catalogue: a test fills the public lists, hands catalogue() to a
 * model and advances the clock to let answers through. Each call raises its counter at once, then
 * returns a task that ends after `delay`. The genre call is the exception and ends without
 * waiting.
 */
#pragma once

#include "Home/HomeCatalogue.h"
#include "Platform/Clock.h"

#include <QHash>
#include <chrono>

/// A catalogue whose answers come after a delay on the test clock, with the value set when the
/// call was made: a test decides what each call returns and in which order calls end.
class FakeCatalogue
{
public:
    explicit FakeCatalogue(Clock& clock)
        : m_clock(clock)
    {
    }

    QList<DiscoverEntry> news;
    QList<MetadataCandidate> recommendations;
    QList<MetadataCandidate> forYou;
    QHash<MediaKind, QList<MetadataCandidate>> trending;
    std::optional<Media> detail;
    std::chrono::milliseconds delay { 1000 };

    int newsCalls = 0;
    int recommendationCalls = 0;
    int forYouCalls = 0;
    int genreCalls = 0;
    int trendingCalls = 0;
    int detailCalls = 0;
    std::optional<std::pair<MediaKind, qint64>> lastRecommendation;

    HomeCatalogue catalogue();

private:
    // `value` is taken by copy and lives in the coroutine's frame, so changing a list while a call
    // waits does not alter its answer.
    template <typename T> static QCoro::Task<T> after(Clock& clock, std::chrono::milliseconds delay, T value)
    {
        auto waiting = clock.sleep(delay);
        co_await waiting;
        co_return value;
    }

    Clock& m_clock;
};

// The functions are given by position, in the order HomeCatalogue declares them. They capture
// `this`, so the fake must outlive every copy of the result.
inline HomeCatalogue FakeCatalogue::catalogue()
{
    return {
        [this] {
            ++newsCalls;
            return after(m_clock, delay, news);
        },
        [this](MediaKind kind, qint64 id) {
            ++recommendationCalls;
            lastRecommendation = { kind, id };
            return after(m_clock, delay, recommendations);
        },
        [this]() -> QCoro::Task<> {
            ++genreCalls;
            co_return;
        },
        [this](MediaKind, qint64) {
            ++forYouCalls;
            return after(m_clock, delay, forYou);
        },
        [this](MediaKind kind) {
            ++trendingCalls;
            return after(m_clock, delay, trending.value(kind));
        },
        [this](MediaKind, qint64) {
            ++detailCalls;
            return after(m_clock, delay, detail);
        },
    };
}
