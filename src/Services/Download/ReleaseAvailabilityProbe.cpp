#include "Platform/Arrivals.h"
#include "Platform/Clock.h"
#include "Services/Download/ReleaseAvailability.h"

#include <QPointer>

using Releases = ReleaseAvailability::Releases;

namespace {

/// A Torznab index in a probe: its failures are neither logged nor reported, only tallied.
QCoro::Task<Releases> silently(QString source, QCoro::Task<Result<Releases, TorznabError>> search,
    std::shared_ptr<bool> cancel, std::shared_ptr<SourceTally> tally)
{
    Result<Releases, TorznabError> answer = co_await search;
    if (*cancel)
        co_return Releases {};
    if (!answer) {
        tally->miss(source);
        co_return Releases {};
    }
    tally->answer(source);
    co_return std::move(answer).value();
}

/// An empty answer once the round's time is up, so that a round without answers still stops.
QCoro::Task<Releases> alarm(Clock& clock, std::chrono::milliseconds delay)
{
    co_await clock.sleep(delay);
    co_return Releases {};
}

} // namespace

QCoro::Task<Availability> ReleaseAvailability::probe(ReleaseQuery query)
{
    const QString key = titleKey(query);
    if (std::optional<Availability> outcome = cached(query))
        co_return *outcome;
    std::shared_ptr<InFlight> flight = m_inFlight.value(key);
    if (!flight) {
        if (!isConfigured())
            co_return Availability { {}, {}, m_clock.now() };
        flight = std::make_shared<InFlight>();
        // Filled before any wait, so that a second probe of the title started now joins this one.
        m_inFlight.insert(key, flight);
        // The search outlives its caller: it runs to its end and stores its outcome.
        (void)runProbe(query, m_sources, flight);
    }
    co_return co_await flight->wait();
}

QCoro::Task<> ReleaseAvailability::runProbe(
    ReleaseQuery query, QList<TorznabSource> indexes, std::shared_ptr<InFlight> flight)
{
    const QPointer<ReleaseAvailability> self(this);
    auto searching = searchVariants(query, indexes);
    Availability outcome = co_await searching;
    // Without any answer the outcome says nothing of the title: it is neither cached nor known.
    if (self) {
        const QString key = titleKey(query);
        m_inFlight.remove(key);
        if (!outcome.sources.noneAnswered()) {
            m_cache.insert(key, outcome);
            m_known.insert(key, !outcome.results.isEmpty());
            saveKnown();
        }
    }
    flight->set(std::move(outcome));
}

QCoro::Task<Availability> ReleaseAvailability::searchVariants(ReleaseQuery query, QList<TorznabSource> indexes)
{
    const QPointer<ReleaseAvailability> self(this);
    const Tally tally = std::make_shared<SourceTally>();
    Releases seen;
    Releases matching;
    for (const QString& variant : query.variants()) {
        auto asking = round(variant, query, indexes, tally);
        const Releases found = co_await asking;
        if (!self)
            co_return Availability {};
        seen.append(found);
        auto judging = relevant(found, query);
        matching = co_await judging;
        if (!self)
            co_return Availability {};
        if (!matching.isEmpty())
            break;
    }
    auto ranking = ranked(seen, query);
    Releases approximate = co_await ranking;
    if (!self)
        co_return Availability {};
    co_return Availability { std::move(matching), std::move(approximate), m_clock.now(), *tally };
}

QCoro::Task<Releases> ReleaseAvailability::round(
    QString text, ReleaseQuery query, QList<TorznabSource> indexes, Tally tally)
{
    const auto category = query.kind == MediaKind::movie ? TorznabIndex::Category::movies : TorznabIndex::Category::any;
    const Cancel cancel = std::make_shared<bool>(false);
    Arrivals<Releases> answers;
    for (const TorznabSource& source : indexes)
        answers.add(
            silently(source.name, TorznabIndex(source, m_throttle, m_network).search(text, category), cancel, tally));
    answers.add(publicResults(text, cancel, tally));
    answers.add(frenchResults(text, cancel, tally));
    answers.add(pirateBayResults(text, cancel, tally));
    answers.add(torrentsCsvResults(text, cancel, tally));
    answers.add(nyaaResults(text, cancel, tally));
    answers.add(alarm(m_clock, RoundLimit));

    const QPointer<ReleaseAvailability> self(this);
    const std::chrono::milliseconds started = m_clock.monotonic();
    Releases found;
    for (;;) {
        auto next = answers.next();
        std::optional<Releases> answer = co_await next;
        if (!self || !answer)
            break;
        found.append(*answer);
        // The answers before this one named no release of the title: this one alone is looked at.
        // Whether it names one is enough here: the releases are ranked once the round is over.
        auto judging = namesTitle(*answer, query);
        const bool named = co_await judging;
        // Once only the alarm is left, every source has answered.
        if (!self || named || m_clock.monotonic() - started >= RoundLimit || answers.remaining() == 1)
            break;
    }
    // The requests still running are abandoned: their answers are dropped and say nothing of their
    // sources' health.
    *cancel = true;
    co_return found;
}
