#include "Persistence/LibrarySnapshot.h"

#include "Persistence/LibraryStore.h"
#include "Persistence/VimboDatabase.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

using ProgressByFile = QHash<QString, PlaybackProgress>;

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

/// The items being read, by title id, beside the items published before.
class ItemAssembly
{
public:
    explicit ItemAssembly(const QList<LibraryItem>& previous)
    {
        m_before.reserve(previous.size());
        for (const LibraryItem& item : previous)
            m_before.insert(item.media.id, &item);
    }

    void addMedia(Media&& title)
    {
        const LibraryItem* published = m_before.value(title.id);
        keepShared(title, published ? &published->media : nullptr);
        m_index.insert(title.id, m_items.size());
        m_previous.append(published);
        const QString id = title.id;
        m_items.emplaceBack(LibraryItem { std::move(title), {}, {}, defaultUserData(id) });
    }

    // Rows of a title that is not in the list are dropped.
    void addFiles(QList<VideoFile>&& files)
    {
        const qsizetype index = m_index.value(files.constFirst().mediaID, -1);
        if (index < 0)
            return;
        const LibraryItem* published = m_previous.at(index);
        keepShared(files, published ? &published->files : nullptr);
        m_items[index].files = std::move(files);
    }

    void addProgress(QList<PlaybackProgress>&& rows)
    {
        const qsizetype index = m_index.value(rows.constFirst().mediaID, -1);
        if (index < 0)
            return;
        const QList<VideoFile>& files = m_items.at(index).files;
        ProgressByFile byFile;
        byFile.reserve(rows.size());
        qsizetype next = 0;
        for (PlaybackProgress& progress : rows) {
            shareFileID(progress.fileID, files, next);
            const QString fileID = progress.fileID;
            byFile.emplace(fileID, std::move(progress));
        }
        const LibraryItem* published = m_previous.at(index);
        keepShared(byFile, published ? &published->progress : nullptr);
        m_items[index].progress = std::move(byFile);
    }

    void addUserData(UserData&& data)
    {
        const qsizetype index = m_index.value(data.mediaID, -1);
        if (index < 0)
            return;
        const LibraryItem* published = m_previous.at(index);
        keepShared(data, published ? &published->userData : nullptr);
        m_items[index].userData = std::move(data);
    }

    [[nodiscard]] QList<LibraryItem> take() { return std::move(m_items); }

private:
    // The file id becomes the string the item's file already holds: one string each, not three.
    // Both tables come in row order, so the search starts after the file matched last and a
    // title's progress is matched in one pass over its files.
    static void shareFileID(QString& fileID, const QList<VideoFile>& files, qsizetype& next)
    {
        for (qsizetype step = 0; step < files.size(); ++step) {
            const qsizetype at = (next + step) % files.size();
            if (files.at(at).id == fileID) {
                fileID = files.at(at).id;
                next = at + 1;
                return;
            }
        }
    }

    QHash<QString, const LibraryItem*> m_before; ///< the published items by title id
    QList<LibraryItem> m_items;
    QList<const LibraryItem*> m_previous; ///< the published item of the same title, by position
    QHash<QString, qsizetype> m_index;
};

} // namespace

Result<QList<LibraryItem>, SQLiteError> LibrarySnapshot::readItems(
    VimboDatabase& database, const QList<LibraryItem>& previous)
{
    ItemAssembly assembly(previous);
    if (auto media = database.eachMedia([&](Media&& title) { assembly.addMedia(std::move(title)); }); !media)
        return media.error();
    // A title's files and progress arrive together and are checked against the published item at
    // once: the whole table is never held twice.
    if (auto files = database.fileGroups([&](QList<VideoFile>&& group) { assembly.addFiles(std::move(group)); });
        !files)
        return files.error();
    if (auto progress
        = database.progressGroups([&](QList<PlaybackProgress>&& group) { assembly.addProgress(std::move(group)); });
        !progress)
        return progress.error();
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
    snapshot.lastScanDate = parseScanDate(database.value(u"lastScanDate"_s));
    return snapshot;
}
