/*
 * Turns a flat list of releases into titles, then into entries known to the metadata service.
 * `group` comes first: it gathers the releases whose names carry the same normalised title and
 * sorts the groups. `identify` then looks those titles up, a few at a time, and links each match
 * to the library's own item when there is one. Its entries follow the order in which answers are
 * taken from `running`, which need not be the order of the titles.
 */
#include "Services/Download/DiscoverFeed.h"

#include "Models/Text.h"
#include "Models/TitleMatcher.h"
#include "Platform/Arrivals.h"
#include "Services/Library/FilenameParser.h"
#include "Services/Library/ParsedName.h"
#include "Services/Metadata/MetadataService.h"
#include "Store/LibraryStore.h"

#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <algorithm>

namespace DiscoverFeed {

namespace {

/// The title a release's name carries and its year. A series name stripped to nothing falls back
/// to its cleaned raw name.
std::pair<QString, std::optional<int>> titleOf(const ReleaseResult& release, MediaKind kind)
{
    const ParsedName parsed = FilenameParser::parse(release.title);
    if (kind == MediaKind::movie)
        return { parsed.title, parsed.year };
    QString title = FilenameParser::strippingSeriesSuffixes(parsed.title);
    if (title.isEmpty()) {
        const QString name = release.title;
        const qsizetype slash = name.lastIndexOf(u'/');
        const qsizetype dot = name.lastIndexOf(u'.');
        // The extension is cut only when the point comes after the first character of the last
        // component: "Dossier/nom.mkv" loses ".mkv", while "Dossier/.nom" is kept whole.
        const QString bare = dot > slash + 1 ? name.left(dot) : name;
        title = FilenameParser::cleanTitle(FilenameParser::normalize(bare));
    }
    return { title, parsed.year };
}

void sortTitles(QList<BrowsedTitle>& titles, Order order)
{
    if (order == Order::popularity) {
        // The sort is stable, so titles with equal seeders keep the order in which their first
        // releases came.
        std::stable_sort(titles.begin(), titles.end(),
            [](const BrowsedTitle& a, const BrowsedTitle& b) { return a.bestSeeders() > b.bestSeeders(); });
        return;
    }
    // A title carries no rating: the best-rated order is the newest. Undated titles come last.
    std::stable_sort(titles.begin(), titles.end(), [](const BrowsedTitle& a, const BrowsedTitle& b) {
        const std::optional<QDateTime> da = a.mostRecent();
        const std::optional<QDateTime> db = b.mostRecent();
        // Two undated titles compare false both ways, as a sort needs, and so keep their order.
        return da && (!db || *da > *db);
    });
}

struct Identified
{
    BrowsedTitle title;
    std::optional<MetadataCandidate> candidate;
};

// The arguments are taken by value because the task outlives the call that starts it, and the
// guarded pointer shows whether the store is still there.
QCoro::Task<Identified> identifyOne(BrowsedTitle title, MediaKind kind, QPointer<LibraryStore> store)
{
    if (!store)
        co_return Identified { std::move(title), std::nullopt };
    const std::optional<qint64> year = title.year ? std::optional<qint64>(*title.year) : std::nullopt;
    auto asking = store->metadata().identify(title.title, year, kind);
    std::optional<MetadataCandidate> candidate = co_await asking;
    co_return Identified { std::move(title), std::move(candidate) };
}

} // namespace

QString BrowsedTitle::id() const
{
    // This is the same key that `group` gathers by, so no two titles of one grouping share an id.
    return TitleMatcher::normalize(title);
}

std::optional<QDateTime> BrowsedTitle::mostRecent() const
{
    std::optional<QDateTime> latest;
    for (const ReleaseResult& release : releases) {
        if (release.date && (!latest || *release.date > *latest))
            latest = release.date;
    }
    return latest;
}

int BrowsedTitle::bestSeeders() const
{
    return ReleaseResult::bestSeeders(releases);
}

QList<BrowsedTitle> group(const QList<ReleaseResult>& releases, MediaKind kind, Order order)
{
    // Positions are kept rather than pointers, because appending to the list may move its
    // elements.
    QHash<QString, qsizetype> positions;
    QList<BrowsedTitle> titles;
    for (const ReleaseResult& release : releases) {
        const auto [raw, year] = titleOf(release, kind);
        const QString title = Text::trimmedOfBlanks(raw).toString();
        // Fewer than two characters is too little to identify a title, so the release is dropped.
        if (Text::characterCount(title) < 2)
            continue;
        const QString key = TitleMatcher::normalize(title);
        auto it = positions.constFind(key);
        if (it == positions.cend()) {
            it = positions.insert(key, titles.size());
            titles.append(BrowsedTitle { title, year, {} });
        }
        BrowsedTitle& grouped = titles[*it];
        grouped.releases.append(release);
        // The first known year stays: a release without a year followed by one from 2021 gives
        // 2021, and a later 1984 changes nothing. The title shown is likewise the first spelling
        // met.
        if (!grouped.year)
            grouped.year = year;
    }
    sortTitles(titles, order);
    return titles;
}

QCoro::Task<QList<DiscoverEntry>> identify(QList<BrowsedTitle> titles, MediaKind kind, LibraryStore& store,
    int concurrency, std::function<void(const DiscoverEntry&)> onEach, std::function<bool()> cancelled)
{
    const QPointer<LibraryStore> guarded(&store);
    QList<DiscoverEntry> entries;
    QSet<qint64> used;
    qsizetype cursor = 0;
    Arrivals<Identified> running;
    const auto stopped = [&] { return cancelled && cancelled(); };
    const auto startNext = [&] {
        if (cursor < titles.size() && !stopped())
            running.add(identifyOne(titles.at(cursor++), kind, guarded));
    };
    // This opens the slots, and each answer handled below starts one more lookup, so at most
    // `concurrency` run at once. With 10 titles and 3 slots, three start here and seven follow one
    // by one.
    for (int started = 0; started < concurrency; ++started)
        startNext();
    for (;;) {
        auto next = running.next();
        std::optional<Identified> done = co_await next;
        // A cancellation seen after the wait drops the answer just received, but the entries
        // already made are still returned.
        if (!done || stopped())
            break;
        // Two spellings may lead to the same TMDB id: the first answer taken makes the entry, and
        // a later one is skipped with its releases. The store is tested again because it may have
        // gone during the wait.
        if (done->candidate && guarded && !used.contains(done->candidate->id)) {
            used.insert(done->candidate->id);
            const std::optional<LibraryItem> local = guarded->localItem(done->candidate->id, kind);
            entries.append(DiscoverEntry {
                *done->candidate, done->title.releases, local ? std::optional(local->id()) : std::nullopt });
            if (onEach)
                onEach(entries.last());
        }
        // A title without a match also frees its slot, so the lookups go on to the end of the
        // list.
        startNext();
    }
    co_return entries;
}

} // namespace DiscoverFeed
