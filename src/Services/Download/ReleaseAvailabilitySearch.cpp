/*
 * Asks every configured source for a free text and gathers the answers as they arrive, re-ranking
 * the whole collection after each useful one. Unlike a probe round it has no time limit and
 * abandons no request, so it ends once every source has answered or failed.
 */
#include "Platform/Arrivals.h"
#include "Services/Download/ReleaseAvailability.h"

#include <QPointer>

using Releases = ReleaseAvailability::Releases;

QCoro::Task<ReleaseAvailability::SearchOutcome> ReleaseAvailability::freeSearch(
    QString text, MediaKind kind, std::function<void(const Releases&)> onPartial)
{
    if (!isConfigured())
        co_return SearchOutcome {};
    ReleaseQuery rankedFor;
    rankedFor.title = text;
    rankedFor.kind = kind;

    const Tally tally = std::make_shared<SourceTally>();
    Arrivals<Releases> answers;
    for (const TorznabSource& source : m_sources)
        answers.add(torznabResults(source, text, kind, tally));
    // The empty Cancel is a null pointer, which query() takes as never abandoned.
    answers.add(publicResults(text, {}, tally));
    for (const FrenchTrackerClient& client : m_frenchTrackers)
        answers.add(frenchSiteResults(client, text, {}, tally));
    answers.add(pirateBayResults(text, {}, tally));
    answers.add(torrentsCsvResults(text, {}, tally));
    answers.add(nyaaResults(text, {}, tally));

    const QPointer<ReleaseAvailability> self(this);
    Releases collected;
    for (;;) {
        auto next = answers.next();
        std::optional<Releases> answer = co_await next;
        if (!self)
            co_return SearchOutcome {};
        if (!answer)
            break;
        // Nothing new to rank: answers of 3, 0 and 2 releases give two reports, not three.
        if (answer->isEmpty())
            continue;
        collected.append(*answer);
        if (!onPartial)
            continue;
        // Answers that come meanwhile wait their turn: each report holds every answer before it.
        auto ranking = ranked(collected, rankedFor);
        const Releases report = co_await ranking;
        // The object may have gone during the ranking, and the receiver must then not be called.
        if (!self)
            co_return SearchOutcome {};
        onPartial(report);
    }
    // The only ranking when no `onPartial` was given.
    auto ranking = ranked(collected, rankedFor);
    Releases releases = co_await ranking;
    co_return SearchOutcome { std::move(releases), *tally };
}
