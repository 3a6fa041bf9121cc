// The discover screen's loading: where titles come from, how they are paged, identified, checked
// and merged without duplicates, and when loading goes on or ends. Every step runs on the GUI
// thread and carries the generation it started in; a restart moves the generation on, so a step
// of an older one that resumes changes nothing at all.
#include "DiscoverModel.h"
#include "Platform/Arrivals.h"
#include "Store/LibraryStore.h"

#include <QSet>

namespace {

using Checked = std::pair<qint64, std::optional<Availability>>;

QCoro::Task<Checked> alreadyOwned(qint64 tmdbID)
{
    co_return Checked { tmdbID, std::nullopt };
}

QCoro::Task<Checked> probeTitle(
    std::function<QCoro::Task<Availability>(ReleaseQuery)> probe, MetadataCandidate candidate, MediaKind kind)
{
    auto probing = probe(DiscoverEntry::releaseQuery(candidate, kind));
    Availability found = co_await probing;
    co_return Checked { candidate.id, std::move(found) };
}

} // namespace

void DiscoverModel::restart()
{
    ++m_generation;
    m_entries.clear();
    m_queue.clear();
    m_takenTitles.clear();
    m_queueFilled = false;
    m_cataloguePage = 0;
    m_usingCatalogue = false;
    m_checkedCount = 0;
    m_isExhausted = false;
    m_isLoading = false;
    publishEntries();
    Q_EMIT stateChanged();
    loadMore();
}

void DiscoverModel::loadMore()
{
    if (m_isLoading || m_isExhausted || !hasSources() || !m_services.sources.browse)
        return;
    setLoading(true);
    (void)load(m_generation, m_kind, m_submittedQuery);
}

QCoro::Task<> DiscoverModel::load(quint64 generation, MediaKind kind, QString text)
{
    const QPointer<DiscoverModel> self(this);
    // Only the newest order reads the feed; the others read the catalogue from their first load.
    if (m_order != DiscoverFeed::Order::newest)
        setUsingCatalogue();
    if (m_queue.isEmpty() && !m_usingCatalogue) {
        auto filling = fillQueue(generation, kind, text);
        co_await filling;
        if (!self || !isCurrent(generation))
            co_return;
        // The feed gave nothing, or a text was given: the catalogue takes over.
        if (m_queue.isEmpty() && !m_isExhausted)
            setUsingCatalogue();
    }
    if (!m_isExhausted) {
        auto reading
            = m_usingCatalogue ? loadFromCatalogue(generation, kind, text) : identifyNextBatch(generation, kind);
        co_await reading;
    }
    // A load that a restart dropped leaves the flag to the load that replaced it.
    if (!self || !isCurrent(generation))
        co_return;
    setLoading(false);
    const qsizetype fill = m_usingCatalogue ? CatalogueFill : FeedFill;
    if (!m_isExhausted && m_entries.size() < fill)
        loadMore();
}

// A refill brings back the feed of the last minutes: titles taken since the restart were already
// identified, so only the others are queued, and a refill left with none ends the list.
QCoro::Task<> DiscoverModel::fillQueue(quint64 generation, MediaKind kind, QString text)
{
    if (!text.isEmpty())
        co_return;
    const QPointer<DiscoverModel> self(this);
    auto browsing = m_services.sources.browse(kind);
    const QList<ReleaseResult> releases = co_await browsing;
    if (!self || !isCurrent(generation) || releases.isEmpty())
        co_return;
    QList<DiscoverFeed::BrowsedTitle> titles;
    for (DiscoverFeed::BrowsedTitle& title : DiscoverFeed::group(releases, kind, m_order)) {
        if (!title.title.isEmpty() && !m_takenTitles.contains(title.id()))
            titles.append(std::move(title));
    }
    const bool refill = std::exchange(m_queueFilled, true);
    if (refill && titles.isEmpty()) {
        setExhausted();
        co_return;
    }
    m_queue = std::move(titles);
}

QCoro::Task<> DiscoverModel::identifyNextBatch(quint64 generation, MediaKind kind)
{
    QList<DiscoverFeed::BrowsedTitle> batch = m_queue.mid(0, PageSize);
    m_queue.remove(0, batch.size());
    for (const DiscoverFeed::BrowsedTitle& title : std::as_const(batch))
        m_takenTitles.insert(title.id());
    const QPointer<DiscoverModel> self(this);
    const std::function<bool()> cancelled = cancellation(generation);
    const DiscoverSources::Report report = [self, cancelled](const DiscoverEntry& entry) {
        if (!cancelled())
            self->addFeedEntry(entry);
    };
    auto identifying = m_services.sources.identify(std::move(batch), kind, LookupConcurrency, report, cancelled);
    co_await identifying;
}

void DiscoverModel::addFeedEntry(const DiscoverEntry& entry)
{
    ++m_checkedCount;
    const bool listed = std::any_of(
        m_entries.cbegin(), m_entries.cend(), [&](const DiscoverEntry& shown) { return shown.id() == entry.id(); });
    if (!listed) {
        m_entries.append(entry);
        publishEntries();
    }
    Q_EMIT stateChanged();
}

DiscoverSources::Page DiscoverModel::nextPage(MediaKind kind, const QString& text) const
{
    using List = DiscoverSources::List;
    DiscoverSources::Page page { kind, List::popular, m_cataloguePage, text, m_genreID };
    if (!text.isEmpty())
        page.list = List::search;
    else if (m_genreID != 0)
        page.list = List::genre;
    else if (m_order == DiscoverFeed::Order::topRated)
        page.list = List::topRated;
    return page;
}

QCoro::Task<> DiscoverModel::loadFromCatalogue(quint64 generation, MediaKind kind, QString text)
{
    if (++m_cataloguePage > LastCataloguePage) {
        setExhausted();
        co_return;
    }
    const QPointer<DiscoverModel> self(this);
    auto reading = m_services.sources.page(nextPage(kind, text));
    const DiscoverSources::Candidates candidates = co_await reading;
    if (!self || !isCurrent(generation))
        co_return;
    // A failed page reads as an empty one: either ends the catalogue.
    if (candidates.isEmpty()) {
        setExhausted();
        co_return;
    }
    QSet<qint64> listed;
    for (const DiscoverEntry& entry : std::as_const(m_entries))
        listed.insert(entry.id());
    QList<MetadataCandidate> kept;
    for (const MetadataCandidate& candidate : candidates) {
        if (!listed.contains(candidate.id)) {
            listed.insert(candidate.id);
            kept.append(candidate);
            m_entries.append({ candidate, {}, localID(candidate.id, kind) });
        }
    }
    if (kept.isEmpty())
        co_return;
    m_checkedCount += int(kept.size());
    publishEntries();
    Q_EMIT stateChanged();
    (void)verify(generation, std::move(kept), kind);
}

QCoro::Task<> DiscoverModel::verify(quint64 generation, QList<MetadataCandidate> candidates, MediaKind kind)
{
    const QPointer<DiscoverModel> self(this);
    const auto probe = m_services.sources.probe;
    Arrivals<Checked> running;
    qsizetype next = 0;
    // Titles the library holds are never searched.
    const auto schedule = [&] {
        if (next >= candidates.size())
            return;
        const MetadataCandidate& candidate = candidates.at(next++);
        if (localID(candidate.id, kind))
            running.add(alreadyOwned(candidate.id));
        else
            running.add(probeTitle(probe, candidate, kind));
    };
    for (int started = 0; started < CheckConcurrency; ++started)
        schedule();
    for (;;) {
        auto arriving = running.next();
        const std::optional<Checked> checked = co_await arriving;
        // Checks of an older generation stop: their titles may be of another kind by now.
        if (!checked || !self || !isCurrent(generation))
            co_return;
        if (checked->second && !checked->second->results.isEmpty())
            setReleases(checked->first, checked->second->results);
        schedule();
    }
}

void DiscoverModel::setReleases(qint64 tmdbID, const QList<ReleaseResult>& releases)
{
    for (DiscoverEntry& entry : m_entries) {
        if (entry.id() == tmdbID) {
            entry.releases = releases;
            publishEntries();
            return;
        }
    }
}

std::function<bool()> DiscoverModel::cancellation(quint64 generation)
{
    return [self = QPointer<DiscoverModel>(this), generation] { return !self || !self->isCurrent(generation); };
}

std::optional<QString> DiscoverModel::localID(qint64 tmdbID, MediaKind kind) const
{
    if (!m_services.store)
        return std::nullopt;
    const std::optional<LibraryItem> item = m_services.store->localItem(tmdbID, kind);
    return item ? std::optional(item->id()) : std::nullopt;
}

void DiscoverModel::publishEntries()
{
    m_model->setEntries(CatalogueEntries::ofKind(m_entries, m_kind));
}

void DiscoverModel::setLoading(bool loading)
{
    m_isLoading = loading;
    Q_EMIT stateChanged();
}

void DiscoverModel::setExhausted()
{
    m_isExhausted = true;
    Q_EMIT stateChanged();
}

void DiscoverModel::setUsingCatalogue()
{
    m_usingCatalogue = true;
    Q_EMIT stateChanged();
}
