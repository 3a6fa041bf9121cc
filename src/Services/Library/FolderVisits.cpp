#include "Services/Library/FolderVisits.h"

#include "Services/Library/FilenameParser.h"
#include "Services/Library/FolderRole.h"

#include <QFileInfo>
#include <algorithm>

namespace {

/// Folders of the system's own making: no disk of the user's lies there, but for the shared memory
/// folder, where files are made in memory.
bool isInSystemTree(const QString& path)
{
    static const QStringList trees { QStringLiteral("/proc"), QStringLiteral("/sys"), QStringLiteral("/dev") };
    static const QString sharedMemory = QStringLiteral("/dev/shm");
    return std::any_of(trees.cbegin(), trees.cend(),
               [&path](const QString& tree) { return FolderVisits::isWithin(path, tree); })
        && !FolderVisits::isWithin(path, sharedMemory);
}

bool isWithinAny(const QString& path, const QStringList& folders)
{
    return std::any_of(
        folders.cbegin(), folders.cend(), [&path](const QString& folder) { return FolderVisits::isWithin(path, folder); });
}

bool holdsAny(const QString& target, const QStringList& folders)
{
    return std::any_of(folders.cbegin(), folders.cend(),
        [&target](const QString& folder) { return FolderVisits::isWithin(folder, target); });
}

/// Whether `target` holds one of the folders the walk went through to reach `folder`, links
/// resolved: up to the first that lies in a library folder, whose own folders `libraryFolders` holds.
bool holdsFolderOnTheWay(const QString& target, QString folder, const QStringList& libraryFolders)
{
    while (!folder.isEmpty()) {
        const QString real = FolderVisits::realPath(folder);
        if (!real.isEmpty() && FolderVisits::isWithin(real, target))
            return true;
        if (!real.isEmpty() && isWithinAny(real, libraryFolders))
            return false;
        folder.truncate(std::max<qsizetype>(folder.lastIndexOf(u'/'), 0));
    }
    return false;
}

} // namespace

FolderVisits::Walk FolderVisits::walkOf(MediaKind kind, qsizetype index)
{
    // Far more folders than any library holds lie between the film folder's walks and the series folder's.
    constexpr Walk seriesFirst = Walk(1) << 40;
    return (kind == MediaKind::movie ? 0 : seriesFirst) + Walk(index) + 1;
}

FolderVisits::LinkFate FolderVisits::fateOf(
    const QString& folder, const QString& link, const QStringList& libraryFolders)
{
    const QString target = realPath(link);
    if (target.isEmpty())
        return LinkFate::nowhere;
    if (isWithinAny(target, libraryFolders))
        return LinkFate::readInLibrary;
    if (holdsAny(target, libraryFolders) || holdsFolderOnTheWay(target, folder, libraryFolders))
        return LinkFate::loop;
    return isInSystemTree(target) ? LinkFate::system : LinkFate::followed;
}

bool FolderVisits::followsLink(const QString& folder, const QString& link, const QStringList& libraryFolders)
{
    return !FolderRoles::isSystemFolder(link.section(u'/', -1))
        && fateOf(folder, link, libraryFolders) == LinkFate::followed;
}

FolderVisits::FolderVisits(QStringList libraryFolders)
    : m_libraryFolders(std::move(libraryFolders))
{
}

FolderVisits::Reading FolderVisits::toRead(Walk walk, const QString& folder, QList<DirectoryEntry> entries)
{
    // A folder of the library that no link leads to, and what it holds, only this path reaches.
    const bool belowLink = isBelowLink(folder);
    Reading reading;
    reading.entries.reserve(entries.size());
    for (DirectoryEntry& entry : entries) {
        const bool folderEntry = entry.isDirectory || entry.isLinkedFolder;
        const bool otherPaths = belowLink || entry.mayHaveOtherPaths;
        if (folderEntry && !mayRead(folder, entry, reading))
            continue;
        const bool video = !folderEntry && entry.isRegular && otherPaths && FilenameParser::isVideoName(entry.name);
        if (video && linksIntoLibrary(entry))
            continue;
        if (((folderEntry && otherPaths) || video) && !claims(walk, entry))
            continue;
        reading.entries.append(std::move(entry));
    }
    return reading;
}

// A link to a file of a library folder is that file, read where it lies.
bool FolderVisits::linksIntoLibrary(const DirectoryEntry& file) const
{
    return file.mayHaveOtherPaths && QFileInfo(file.path).isSymLink()
        && isWithinAny(realPath(file.path), m_libraryFolders);
}

bool FolderVisits::isBelowLink(const QString& folder) const
{
    if (!m_anyListed)
        return false;
    const QMutexLocker lock(&m_mutex);
    return m_listedFolders.contains(folder);
}

FolderVisits::Reading FolderVisits::toLook(const QString& folder, QList<DirectoryEntry> entries) const
{
    Reading reading;
    reading.entries.reserve(entries.size());
    for (DirectoryEntry& entry : entries) {
        if ((entry.isDirectory || entry.isLinkedFolder) && !mayRead(folder, entry, reading))
            continue;
        reading.entries.append(std::move(entry));
    }
    return reading;
}

bool FolderVisits::mayRead(const QString& folder, DirectoryEntry& entry, Reading& reading) const
{
    if (FolderRoles::isSystemFolder(entry.name))
        return false;
    if (!entry.isLinkedFolder)
        return true;
    const LinkFate fate = fateOf(folder, entry.path, m_libraryFolders);
    if (fate == LinkFate::followed) {
        entry.isDirectory = true;
        entry.isLinkedFolder = false;
        return true;
    }
    if (fate != LinkFate::readInLibrary)
        reading.leftLinks.append({ entry, fate });
    return false;
}

// Within one walk the first path in its order reads the item; across walks, the earlier walk,
// which takes it from a later one that got there first.
bool FolderVisits::claims(Walk walk, const DirectoryEntry& entry)
{
    const QMutexLocker lock(&m_mutex);
    auto claim = m_claims.find(entry.identity);
    if (claim == m_claims.end()) {
        m_claims.insert(entry.identity, { walk, entry.path });
    } else if (claim->path != entry.path) {
        if (claim->walk <= walk)
            return false;
        m_overtaken.insert(claim->walk);
        *claim = { walk, entry.path };
    }
    if (entry.isDirectory || entry.isLinkedFolder) {
        m_listedFolders.insert(entry.path, entry.identity);
        m_anyListed = true;
    }
    return true;
}

std::optional<FileIdentity> FolderVisits::listedAs(const QString& folder) const
{
    if (!m_anyListed)
        return std::nullopt;
    const QMutexLocker lock(&m_mutex);
    const auto listed = m_listedFolders.constFind(folder);
    return listed == m_listedFolders.cend() ? std::nullopt : std::optional(*listed);
}

void FolderVisits::unreached(const QString& path)
{
    const QMutexLocker lock(&m_mutex);
    m_unreached.insert(path);
}

QStringList FolderVisits::unreachedPaths() const
{
    const QMutexLocker lock(&m_mutex);
    QStringList paths(m_unreached.cbegin(), m_unreached.cend());
    paths.sort();
    return paths;
}

QList<FolderVisits::Walk> FolderVisits::takeOvertaken()
{
    const QMutexLocker lock(&m_mutex);
    QList<Walk> walks(m_overtaken.cbegin(), m_overtaken.cend());
    m_overtaken.clear();
    std::sort(walks.begin(), walks.end());
    return walks;
}

QString FolderVisits::realPath(const QString& folder)
{
    return QFileInfo(folder).canonicalFilePath();
}

bool FolderVisits::isWithin(const QString& path, const QString& folder)
{
    if (!path.startsWith(folder))
        return false;
    return path.size() == folder.size() || folder.endsWith(u'/') || path.at(folder.size()) == u'/';
}
