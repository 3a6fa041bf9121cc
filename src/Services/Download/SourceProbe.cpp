/*
 * Searches one fixed title on a tracker site and turns the outcome into a verdict with a French
 * summary. test() settles a blank address and a failed search itself as unreachable; a search that
 * succeeds goes to classify(), which decides from the titles and magnet links. Verdict::summary()
 * then words whichever case the variant holds.
 */
#include "Services/Download/SourceProbe.h"

#include "Models/FrenchCount.h"
#include "Models/Text.h"
#include "Platform/Clock.h"
#include "Services/Download/FrenchTrackerClient.h"

#include <algorithm>

namespace SourceProbe {

namespace {

// Joins the lambdas given to std::visit into one callable; a variant alternative left without a
// matching lambda stops the build.
template <class... Cases> struct Overloaded : Cases...
{
    using Cases::operator()...;
};
template <class... Cases> Overloaded(Cases...) -> Overloaded<Cases...>;

/// Classifies the results; the time is that of the search alone.
Verdict classify(const QList<ReleaseResult>& results, qint64 milliseconds)
{
    if (results.isEmpty())
        return { Empty {} };
    const bool mentionsTitle = std::any_of(results.cbegin(), results.cend(),
        [](const ReleaseResult& result) { return Text::folded(result.title).contains(probeTitle); });
    if (!mentionsTitle)
        return { Irrelevant {} };
    const auto magnets = std::count_if(results.cbegin(), results.cend(),
        [](const ReleaseResult& result) { return result.link.startsWith(QStringLiteral("magnet:")); });
    if (magnets == 0)
        return { Irrelevant {} };
    // The count covers every magnet, not just those whose title matched: ten results with one
    // matching title and seven magnets give Healthy with 7.
    return { Healthy { int(magnets), milliseconds } };
}

} // namespace

QString Verdict::summary() const
{
    return std::visit(
        Overloaded {
            [](const Healthy& healthy) {
                return FrenchCount::counted(healthy.results, u"publication") + QStringLiteral(" en ")
                    + QString::number(healthy.milliseconds) + QStringLiteral(" ms");
            },
            [](const Unreachable& unreachable) { return QStringLiteral("Injoignable — ") + unreachable.reason; },
            [](const Irrelevant&) {
                return QStringLiteral(
                    "Répond, mais rend autre chose que ce qu'on demande — adresse probablement périmée.");
            },
            [](const Empty&) { return QStringLiteral("Joignable, mais aucune publication pour ce titre."); },
        },
        value);
}

// The source is taken by value, so the coroutine keeps its own copy; the objects passed by
// reference must outlive the task.
QCoro::Task<Verdict> test(FrenchTrackerSource source, MiroirsConnus& miroirs, BaseResolver& resolver,
    QNetworkAccessManager& network, Clock& clock)
{
    // Line breaks count as something left: only other white space is trimmed.
    const bool blank = std::all_of(source.baseURL.cbegin(), source.baseURL.cend(),
        [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r'; });
    // An empty address ends here too, since all_of is true for an empty range.
    if (blank)
        co_return Verdict { Unreachable { QStringLiteral("aucune adresse") } };
    const FrenchTrackerClient client(
        source.name, source.baseURL, miroirs, resolver, network, FrenchTrackerClient::DefaultMagnetLimit);
    const std::chrono::milliseconds started = clock.monotonic();
    auto searching = client.search(probeTitle);
    const Result<QList<ReleaseResult>, NetworkFailure> results = co_await searching;
    if (!results)
        co_return Verdict { Unreachable { results.error().description() } };
    // The clock is read while the arguments are evaluated, before classify() runs, so sorting the
    // results is not timed.
    co_return classify(*results, (clock.monotonic() - started).count());
}

} // namespace SourceProbe
