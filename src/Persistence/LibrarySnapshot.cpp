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

// The rows are moved into their groups: copying 50,000 records costs more than reading them.
QHash<QString, QList<VideoFile>> filesByMedia(QList<VideoFile>&& files)
{
    QHash<QString, QList<VideoFile>> groups;
    for (VideoFile& file : files)
        groups[file.mediaID].append(std::move(file));
    return groups;
}

QHash<QString, ProgressByFile> progressByMedia(QList<PlaybackProgress>&& rows)
{
    QHash<QString, ProgressByFile> byMedia;
    for (PlaybackProgress& progress : rows)
        byMedia[progress.mediaID].insert(progress.fileID, std::move(progress));
    return byMedia;
}

UserData defaultUserData(const QString& mediaID)
{
    UserData data;
    data.mediaID = mediaID;
    return data;
}

} // namespace

Result<QList<LibraryItem>, SQLiteError> LibrarySnapshot::readItems(VimboDatabase& database)
{
    auto media = database.allMedia();
    if (!media)
        return media.error();
    auto files = database.allFiles();
    if (!files)
        return files.error();
    auto progress = database.allProgress();
    if (!progress)
        return progress.error();
    auto userData = database.allUserData();
    if (!userData)
        return userData.error();

    const auto filesOfMedia = filesByMedia(std::move(files).value());
    const auto progressOfMedia = progressByMedia(std::move(progress).value());
    QHash<QString, UserData> marks;
    for (const UserData& data : *userData)
        marks.insert(data.mediaID, data);

    QList<LibraryItem> items;
    items.reserve(media->size());
    for (Media& title : *media) {
        const QString id = title.id;
        items.append(LibraryItem{std::move(title), filesOfMedia.value(id), progressOfMedia.value(id),
                                 marks.value(id, defaultUserData(id))});
    }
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
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys.at(a).compare(keys.at(b)) < 0; });
    QList<LibraryItem> sorted;
    sorted.reserve(items.size());
    for (qsizetype index : std::as_const(order))
        sorted.append(std::move(items[index]));
    items = std::move(sorted);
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

LibrarySnapshot LibrarySnapshot::read(VimboDatabase& database, qint64 historyLimit)
{
    LibrarySnapshot snapshot;
    auto items = readItems(database);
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
