#include "Services/Library/DirectoryListing.h"

#include "Services/Library/FinderCollation.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

void fill(DirectoryEntry& entry, const struct stat& info)
{
    entry.isDirectory = S_ISDIR(info.st_mode);
    entry.isRegular = S_ISREG(info.st_mode);
    entry.size = qint64(info.st_size);
    entry.modifiedAt
        = QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000, Qt::UTC);
    entry.identity = FileIdentity::fromStat(info);
}

/// What an item of a listing is.
enum class ListedItem { entry, brokenLink, leftOut, notRead };

using ListingState = DirectoryListing::Listing::State;

/// The state of a folder that did not open.
ListingState unopenedFolderState()
{
    // A folder gone meanwhile is no folder to read.
    return errno == ENOENT || errno == ENOTDIR ? ListingState::gone : ListingState::partial;
}

std::pair<ListedItem, std::optional<DirectoryEntry>> fromStat(
    const QString& path, const QString& name, int folderFd, const QByteArray& encodedName)
{
    struct stat info
    {
    };
    // A folder that may be listed but not opened names items it cannot say anything of.
    if (::fstatat(folderFd, encodedName.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return { errno == ENOENT ? ListedItem::leftOut : ListedItem::notRead, std::nullopt };
    DirectoryEntry entry { path, name };
    if (!S_ISLNK(info.st_mode)) {
        fill(entry, info);
        entry.mayHaveOtherPaths = S_ISREG(info.st_mode) && info.st_nlink > 1;
        return { ListedItem::entry, entry };
    }
    entry.mayHaveOtherPaths = true;
    // A link to a file reads as the file; a link to a folder is told apart, for the walk to decide.
    struct stat target
    {
    };
    if (::fstatat(folderFd, encodedName.constData(), &target, 0) != 0)
        return { ListedItem::brokenLink, entry };
    if (S_ISDIR(target.st_mode)) {
        fill(entry, target);
        entry.isDirectory = false;
        entry.isLinkedFolder = true;
        return { ListedItem::entry, entry };
    }
    if (!S_ISREG(target.st_mode))
        return { ListedItem::leftOut, std::nullopt };
    fill(entry, target);
    return { ListedItem::entry, entry };
}

} // namespace

namespace DirectoryListing {

Listing listing(const QString& folder, std::optional<FileIdentity> expected)
{
    Listing result;
    DIR* folderStream = ::opendir(QFile::encodeName(folder).constData());
    if (!folderStream) {
        result.state = unopenedFolderState();
        return result;
    }
    const int folderFd = ::dirfd(folderStream);
    if (expected && FileIdentity::ofDescriptor(folderFd) != expected) {
        ::closedir(folderStream);
        result.state = ListingState::changed;
        return result;
    }
    while (const dirent* item = ::readdir(folderStream)) {
        if (item->d_name[0] == '.')
            continue;
        const QByteArray encodedName(item->d_name);
        const QString name = QFile::decodeName(encodedName);
        auto [kind, entry] = fromStat(folder + QLatin1Char('/') + name, name, folderFd, encodedName);
        if (kind == ListedItem::notRead)
            result.state = ListingState::partial;
        if (kind == ListedItem::leftOut || kind == ListedItem::notRead)
            continue;
        // Bytes that are no UTF-8 come back as U+FFFD, which encodes to other bytes.
        const bool named = QFile::encodeName(name) == encodedName;
        QList<DirectoryEntry>& kept = kind == ListedItem::brokenLink ? result.brokenLinks
            : named                                                  ? result.entries
                                                                     : result.unreadable;
        kept.append(std::move(*entry));
    }
    ::closedir(folderStream);
    sortByName(result.entries);
    sortByName(result.unreadable);
    sortByName(result.brokenLinks);
    return result;
}

QList<DirectoryEntry> entries(const QString& folder)
{
    return listing(folder).entries;
}

void sortByName(QList<DirectoryEntry>& entries)
{
    if (entries.size() < 2)
        return;
    // Sort keys once per entry: comparing through the collator costs much more per pair.
    QList<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        keys.append({ finderCollator().sortKey(entries[i].name), i });
    std::stable_sort(
        keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QList<DirectoryEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& key : keys)
        sorted.append(std::move(entries[key.second]));
    entries = std::move(sorted);
}

bool nameLess(const QString& a, const QString& b)
{
    return finderCollator().compare(a, b) < 0;
}

} // namespace DirectoryListing
