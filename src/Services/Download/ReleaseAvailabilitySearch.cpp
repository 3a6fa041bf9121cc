#include "Platform/Arrivals.h"
#include "Services/Download/ReleaseAvailability.h"

#include <QPointer>

using Releases = ReleaseAvailability::Releases;

QCoro::Task<Releases> ReleaseAvailability::freeSearch(
    QString text, MediaKind kind, std::function<void(const Releases&)> onPartial)
{
    if (!isConfigured())
        co_return Releases {};
    ReleaseQuery rankedFor;
    rankedFor.title = text;
    rankedFor.kind = kind;

    Arrivals<Releases> answers;
    for (const TorznabSource& source : m_sources)
        answers.add(torznabResults(source, text, kind));
    answers.add(publicResults(text));
    for (const FrenchTrackerClient& client : m_frenchTrackers)
        answers.add(frenchSiteResults(client, text));
    answers.add(pirateBayResults(text));
    answers.add(torrentsCsvResults(text));
    answers.add(nyaaResults(text));

    const QPointer<ReleaseAvailability> self(this);
    Releases collected;
    for (;;) {
        auto next = answers.next();
        std::optional<Releases> answer = co_await next;
        if (!self)
            co_return Releases {};
        if (!answer)
            break;
        if (answer->isEmpty())
            continue;
        collected.append(*answer);
        if (onPartial)
            onPartial(ranked(collected, rankedFor));
    }
    co_return ranked(collected, rankedFor);
}
