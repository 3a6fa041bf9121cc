#include "Store/LibrarySnapshot.h"

#include "Persistence/VimboDatabase.h"
#include "Platform/CrashHandler.h"
#include "Platform/HeapRoom.h"
#include "Store/LibraryStore.h"

#include <QCollator>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <future>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

using ProgressByFile = QHash<QString, PlaybackProgress>;

// What one thread's share of a library read takes at 5,000 titles, at most.
constexpr std::size_t ReadingRoom = 32 * 1024 * 1024;

/// The room of each reading thread. A first load fills it: a thread's share of the read takes one
/// to two times the database's size, so a room that size has its pages put in place. A reload takes
/// most of what it reads from the published list and gives the rest back, so its room stays empty
/// until used.
struct ReadingRoomSize
{
    std::size_t bytes = ReadingRoom;
    HeapRoom::Pages pages = HeapRoom::Pages::onFirstUse;
};

ReadingRoomSize readingRoom(VimboDatabase& database, const QList<LibraryItem>& previous)
{
    if (!previous.isEmpty())
        return {};
    const auto bytes = std::size_t(std::max<qint64>(0, QFileInfo(database.db().path()).size()));
    return { std::min(ReadingRoom, 2 * bytes), HeapRoom::Pages::inPlace };
}

// On a thread of its own; where no thread can be made, run by the first call waiting for it.
constexpr auto AsyncOrInPlace = std::launch::async | std::launch::deferred;

UserData defaultUserData(const QString& mediaID)
{
    UserData data;
    data.mediaID = mediaID;
    return data;
}

// A value equal to the one already published is taken from it: the two lists then share their
// storage, and a reload costs memory only for what changed.
template <typename T> void keepShared(T& fresh, const T* published)
{
    if (published && *published == fresh)
        fresh = *published;
}

/// The items published before, by title id. Never changed once made, so the readers of every
/// table look into it at once.
class PublishedItems
{
public:
    explicit PublishedItems(const QList<LibraryItem>& previous)
    {
        m_byID.reserve(previous.size());
        for (const LibraryItem& item : previous)
            m_byID.insert(item.media.id, &item);
    }

    [[nodiscard]] const LibraryItem* find(const QString& mediaID) const { return m_byID.value(mediaID); }

private:
    QHash<QString, const LibraryItem*> m_byID;
};

/// A title's files and their progress, read and joined beside the titles themselves.
struct TitleParts
{
    QList<VideoFile> files;
    ProgressByFile progress;
};

// Each title's rows are checked against the published ones as they come: the whole table is never
// held twice.
Result<QList<QList<VideoFile>>, SQLiteError> readFiles(VimboDatabase& database, const PublishedItems& published)
{
    QList<QList<VideoFile>> groups;
    auto done = database.fileGroups([&](QList<VideoFile>&& files) {
        const LibraryItem* item = published.find(files.constFirst().mediaID);
        keepShared(files, item ? &item->files : nullptr);
        groups.append(std::move(files));
    });
    if (!done)
        return done.error();
    return groups;
}

Result<QHash<QString, ProgressByFile>, SQLiteError> readProgress(
    VimboDatabase& database, const PublishedItems& published)
{
    QHash<QString, ProgressByFile> byTitle;
    auto done = database.progressGroups([&](QList<PlaybackProgress>&& rows) {
        const QString mediaID = rows.constFirst().mediaID;
        ProgressByFile byFile;
        byFile.reserve(rows.size());
        for (PlaybackProgress& progress : rows) {
            const QString fileID = progress.fileID;
            byFile.emplace(fileID, std::move(progress));
        }
        const LibraryItem* item = published.find(mediaID);
        keepShared(byFile, item ? &item->progress : nullptr);
        byTitle.insert(mediaID, std::move(byFile));
    });
    if (!done)
        return done.error();
    return byTitle;
}

// A fresh list's file ids become the strings its progress holds as keys: one string each, not
// three. A list shared with the published one is left whole (its ids were shared when it was read).
void shareFileIDs(QList<VideoFile>& files, const ProgressByFile& progress)
{
    if (!files.isDetached() || progress.isEmpty())
        return;
    for (VideoFile& file : files) {
        if (const auto found = progress.constFind(file.id); found != progress.cend())
            file.id = found.key();
    }
}

QHash<QString, TitleParts> joinParts(QList<QList<VideoFile>>&& files, QHash<QString, ProgressByFile>&& progress)
{
    QHash<QString, TitleParts> parts;
    parts.reserve(files.size());
    for (QList<VideoFile>& group : files) {
        const QString mediaID = group.constFirst().mediaID;
        parts[mediaID].files = std::move(group);
    }
    for (auto title = progress.begin(); title != progress.end(); ++title) {
        TitleParts& part = parts[title.key()];
        part.progress = std::move(title.value());
        shareFileIDs(part.files, part.progress);
    }
    return parts;
}

/// The items being read, by title id. Parts of a title that is not in the list are dropped.
class ItemAssembly
{
public:
    explicit ItemAssembly(const PublishedItems& published)
        : m_published(published)
    {
    }

    void addMedia(Media&& title)
    {
        const LibraryItem* published = m_published.find(title.id);
        keepShared(title, published ? &published->media : nullptr);
        m_index.insert(title.id, m_items.size());
        const QString id = title.id;
        m_items.emplaceBack(LibraryItem { std::move(title), {}, {}, defaultUserData(id) });
    }

    void addParts(QHash<QString, TitleParts>&& parts)
    {
        for (LibraryItem& item : m_items) {
            const auto found = parts.find(item.media.id);
            if (found == parts.end())
                continue;
            item.files = std::move(found->files);
            item.progress = std::move(found->progress);
        }
    }

    void addUserData(UserData&& data)
    {
        const qsizetype index = m_index.value(data.mediaID, -1);
        if (index < 0)
            return;
        const LibraryItem* published = m_published.find(data.mediaID);
        keepShared(data, published ? &published->userData : nullptr);
        m_items[index].userData = std::move(data);
    }

    [[nodiscard]] QList<LibraryItem> take() { return std::move(m_items); }

private:
    const PublishedItems& m_published;
    QList<LibraryItem> m_items;
    QHash<QString, qsizetype> m_index;
};

/// Files and progress, each read on a thread and a connection of its own (WAL lets readers run
/// together) while the caller reads the titles, then joined: a launch waits for the slowest read
/// rather than for all three in turn. Where no reader can be opened, the shared connection serves
/// the reads one after the other.
class TitlePartsRead
{
public:
    using Outcome = Result<QHash<QString, TitleParts>, SQLiteError>;

    TitlePartsRead(VimboDatabase& database, const PublishedItems& published, ReadingRoomSize room)
        : m_fileReader(database.openReader())
        , m_progressReader(database.openReader())
        , m_progress(std::async(AsyncOrInPlace,
              [this, &database, &published, room] {
                  CrashHandler::protectThisThread();
                  const HeapRoom made(room.bytes, room.pages);
                  return readProgress(source(m_progressReader, database), published);
              }))
        , m_parts(std::async(AsyncOrInPlace, [this, &database, &published, room] {
            CrashHandler::protectThisThread();
            return readFilesThenJoin(database, published, room);
        }))
    {
    }
    TitlePartsRead(const TitlePartsRead&) = delete;
    TitlePartsRead& operator=(const TitlePartsRead&) = delete;

    /// Waits for both reads.
    [[nodiscard]] Outcome take() { return m_parts.get(); }

private:
    using Reader = Result<std::unique_ptr<VimboDatabase>, SQLiteError>;

    static VimboDatabase& source(Reader& reader, VimboDatabase& shared) { return reader ? **reader : shared; }

    Outcome readFilesThenJoin(VimboDatabase& database, const PublishedItems& published, ReadingRoomSize room)
    {
        const HeapRoom made(room.bytes, room.pages);
        auto files = readFiles(source(m_fileReader, database), published);
        auto progress = m_progress.get();
        if (!files)
            return files.error();
        if (!progress)
            return progress.error();
        return joinParts(std::move(*files), std::move(*progress));
    }

    Reader m_fileReader;
    Reader m_progressReader;
    std::future<Result<QHash<QString, ProgressByFile>, SQLiteError>> m_progress;
    std::future<Outcome> m_parts; ///< waits for `m_progress`: made after it, so left before it
};

} // namespace

Result<QList<LibraryItem>, SQLiteError> LibrarySnapshot::readItems(
    VimboDatabase& database, const QList<LibraryItem>& previous)
{
    const PublishedItems published(previous);
    const ReadingRoomSize room = readingRoom(database, previous);
    TitlePartsRead parts(database, published, room);
    const HeapRoom made(room.bytes, room.pages);
    ItemAssembly assembly(published);
    const auto media = database.eachMedia([&](Media&& title) { assembly.addMedia(std::move(title)); });
    auto joined = parts.take();
    if (!media)
        return media.error();
    if (!joined)
        return joined.error();
    assembly.addParts(std::move(*joined));
    auto userData = database.allUserData();
    if (!userData)
        return userData.error();
    for (UserData& data : *userData)
        assembly.addUserData(std::move(data));

    QList<LibraryItem> items = assembly.take();
    sortByTitle(items);
    return items;
}

void LibrarySnapshot::sortByTitle(QList<LibraryItem>& items)
{
    QCollator collator(QLocale(QLocale::French, QLocale::France));
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<QCollatorSortKey> keys;
    keys.reserve(items.size());
    for (const LibraryItem& item : std::as_const(items))
        keys.append(collator.sortKey(item.media.sortTitle));

    QList<qsizetype> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(
        order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) { return keys.at(a).compare(keys.at(b)) < 0; });
    // The order is applied in place, one cycle of the permutation at a time: a second list of
    // every item would be as much fresh memory again, which a launch pays for page by page.
    for (qsizetype start = 0; start < order.size(); ++start) {
        qsizetype at = start;
        while (order.at(at) != start) {
            const qsizetype from = order.at(at);
            std::swap(items[at], items[from]);
            order[at] = at;
            at = from;
        }
        order[at] = at;
    }
}

std::optional<QDateTime> LibrarySnapshot::parseScanDate(const std::optional<QString>& text)
{
    if (!text || text->isEmpty() || text->trimmed() != *text)
        return std::nullopt;
    bool ok = false;
    const double seconds = text->toDouble(&ok);
    if (!ok || !std::isfinite(seconds))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0), Qt::UTC);
}

LibrarySnapshot LibrarySnapshot::read(VimboDatabase& database, qint64 historyLimit, const QList<LibraryItem>& previous)
{
    LibrarySnapshot snapshot;
    auto items = readItems(database, previous);
    if (!items) {
        snapshot.failure = items.error();
        return snapshot;
    }
    snapshot.items = std::move(items).value();
    auto collections = database.allCollections();
    if (!collections) {
        snapshot.failure = collections.error();
        return snapshot;
    }
    snapshot.collections = std::move(collections).value();
    snapshot.wishlist = LibraryStore::decodeWishlist(database.value(u"wishlist"_s));
    auto history = database.history(historyLimit);
    if (!history) {
        snapshot.failure = history.error();
        return snapshot;
    }
    snapshot.history = std::move(history).value();
    auto resets = database.progressResets();
    if (!resets) {
        snapshot.failure = resets.error();
        return snapshot;
    }
    snapshot.progressResets = std::move(resets).value();
    snapshot.lastScanDate = parseScanDate(database.value(u"lastScanDate"_s));
    return snapshot;
}
