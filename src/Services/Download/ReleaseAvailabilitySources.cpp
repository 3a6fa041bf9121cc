/*
 * Turns each kind of source into a task that gives a plain list of releases. A client's search
 * passes through described(), which makes its error a text, then through query(), which notes the
 * result in the shared tally and updates the source's health. A failure comes out as an empty
 * list, so callers tell it from an empty answer only by the tally. m_failingSources remembers who
 * is down, so that only changes are reported.
 */
#include "Models/FrenchCount.h"
#include "Platform/Concurrently.h"
#include "Platform/LogCategories.h"
#include "Services/Download/ReleaseAvailability.h"

#include <QPointer>

namespace {

using Releases = ReleaseAvailability::Releases;

/// A client's answer with its error reduced to the French text the log and banner show.
template <typename Error> QCoro::Task<Result<Releases, QString>> described(QCoro::Task<Result<Releases, Error>> search)
{
    Result<Releases, Error> answer = co_await search;
    // The type picks the side of the Result: a QString is the failure, a list of releases the
    // success.
    if (!answer)
        co_return answer.error().description();
    co_return std::move(answer).value();
}

} // namespace

QCoro::Task<Releases> ReleaseAvailability::query(
    QString source, QString text, QCoro::Task<Result<Releases, QString>> search, Cancel cancel, Tally tally)
{
    // Taken before the wait, since this object may be destroyed while the request runs; no member
    // is touched until it has been checked.
    const QPointer<ReleaseAvailability> self(this);
    Result<Releases, QString> answer = co_await search;
    // An abandoned request is neither a failure nor a success of its source.
    if (!self || (cancel && *cancel))
        co_return Releases {};
    if (!answer) {
        tally->miss(source);
        failed(source, answer.error());
        co_return Releases {};
    }
    tally->answer(source);
    // The count is read here because the next line moves the list away.
    succeeded(source, text, answer->size());
    co_return std::move(answer).value();
}

void ReleaseAvailability::succeeded(const QString& source, const QString& text, qsizetype count)
{
    // remove() is true only for a source that was failing, so the recovery is told once. Two
    // failures followed by two answers give one false and one true.
    if (m_failingSources.remove(source)) {
        qCInfo(lcAvailability).noquote() << QStringLiteral("%1 répond de nouveau").arg(source);
        if (m_healthReporter)
            m_healthReporter(source, true);
    }
    note(source, text, count);
}

void ReleaseAvailability::failed(const QString& source, const QString& reason)
{
    if (m_failingSources.contains(source))
        return;
    // Marked before the reporter runs, so a reporter that reads failingSources() already finds the
    // source there.
    m_failingSources.insert(source);
    qCWarning(lcAvailability).noquote() << QStringLiteral("%1 injoignable : %2").arg(source, reason);
    if (m_healthReporter)
        m_healthReporter(source, false);
}

void ReleaseAvailability::note(const QString& source, const QString& text, qsizetype count) const
{
    qCInfo(lcAvailability).noquote()
        << QStringLiteral("%1 « %2 » : %3").arg(source, text, FrenchCount::counted(count, u"résultat"));
}

// Used by the free search, which abandons nothing, hence the empty Cancel. A probe asks its
// indexers by another path that leaves their health alone.
QCoro::Task<Releases> ReleaseAvailability::torznabResults(
    TorznabSource source, QString text, MediaKind kind, Tally tally)
{
    const TorznabIndex index(source, m_throttle, m_network);
    const auto category = kind == MediaKind::movie ? TorznabIndex::Category::movies : TorznabIndex::Category::any;
    auto asked = query(source.name, text, described(index.search(text, category)), {}, std::move(tally));
    co_return co_await asked;
}

// A source the settings may turn off: no client, no request.
template <typename Client>
QCoro::Task<Releases> ReleaseAvailability::optionalResults(
    const std::optional<Client>& client, QString text, Cancel cancel, Tally tally)
{
    // Leaves before the tally is touched: a source turned off counts neither as an answer nor as a
    // miss.
    if (!client)
        co_return Releases {};
    auto asked = query(Client::SourceName, text, described(client->search(text)), cancel, std::move(tally));
    co_return co_await asked;
}

QCoro::Task<Releases> ReleaseAvailability::publicResults(QString text, Cancel cancel, Tally tally)
{
    return optionalResults(m_publicIndex, std::move(text), std::move(cancel), std::move(tally));
}

QCoro::Task<Releases> ReleaseAvailability::frenchSiteResults(
    FrenchTrackerClient client, QString text, Cancel cancel, Tally tally)
{
    auto asked = query(client.name(), text, described(client.search(text)), cancel, std::move(tally));
    co_return co_await asked;
}

// Gives all the French sites as one answer, ready when the slowest is done, though each site is
// tallied under its own name. The free search calls frenchSiteResults() per site instead, so that
// each can be shown as it comes.
QCoro::Task<Releases> ReleaseAvailability::frenchResults(QString text, Cancel cancel, Tally tally)
{
    std::vector<QCoro::Task<Releases>> sites;
    for (const FrenchTrackerClient& client : m_frenchTrackers)
        sites.push_back(frenchSiteResults(client, text, cancel, tally));
    auto all = Concurrently::inFinishingOrder(std::move(sites));
    const QList<Releases> answers = co_await all;
    Releases joined;
    for (const Releases& answer : answers)
        joined.append(answer);
    co_return joined;
}

QCoro::Task<Releases> ReleaseAvailability::pirateBayResults(QString text, Cancel cancel, Tally tally)
{
    return optionalResults(m_pirateBay, std::move(text), std::move(cancel), std::move(tally));
}

QCoro::Task<Releases> ReleaseAvailability::torrentsCsvResults(QString text, Cancel cancel, Tally tally)
{
    return optionalResults(m_torrentsCsv, std::move(text), std::move(cancel), std::move(tally));
}

// No coroutine of its own, like the other optional sources: it hands on the task of
// optionalResults(), so callers may add it without checking whether the client is set.
QCoro::Task<Releases> ReleaseAvailability::nyaaResults(QString text, Cancel cancel, Tally tally)
{
    return optionalResults(m_nyaa, std::move(text), std::move(cancel), std::move(tally));
}
