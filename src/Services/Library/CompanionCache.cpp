/*
 * Keeps the companions of each video as last listed, folder by folder, and relies on inotify to
 * learn when a listing is stale. of() drains the pending events, lists the folder again if it is
 * unread, unwatched or marked, then answers from memory. moved() carries a rename into the kept
 * listing and notes its paths, so that drain() can tell the batch's events from outside ones. It
 * must therefore be called before the next of() or isCurrent(), or the folder is marked as
 * changed. No lock guards this state.
 */
#include "Services/Library/CompanionCache.h"

#include "Services/Library/VideoCompanions.h"

#include <QFile>
#include <algorithm>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// What changes a folder's listing or its files' dates; plain writes are left out, so that a file
// being downloaded beside does not mark the folder at every block.
constexpr uint32_t Watched = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB
    | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

// Non-blocking, so that drain() can read until nothing is left without waiting. If this fails the
// descriptor is -1, no folder gets a watch, and each use lists again.
CompanionCache::CompanionCache()
    : m_watcher(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
}

CompanionCache::~CompanionCache()
{
    if (m_watcher >= 0)
        ::close(m_watcher);
}

void CompanionCache::drain()
{
    if (m_watcher < 0)
        return;
    alignas(inotify_event) char buffer[16 * 1024];
    for (ssize_t size; (size = ::read(m_watcher, buffer, sizeof buffer)) > 0;) {
        for (ssize_t offset = 0; offset < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // Events vary in length with the name that follows them. The offset advances here,
            // before the overflow branch can skip the rest of the loop.
            offset += ssize_t(sizeof(inotify_event) + event->len);
            // The kernel's queue was full and events were lost, so no listing can be relied on.
            if (event->mask & IN_Q_OVERFLOW) {
                for (Folder& folder : m_folders)
                    folder.changed = true;
                continue;
            }
            const QString folder = m_watched.value(event->wd);
            const QString name = event->len > 0 ? QFile::decodeName(event->name) : QString();
            // An event without a name concerns the folder itself. An unknown watch, such as one
            // just evicted, gives an empty folder and is ignored.
            if (!folder.isEmpty() && (name.isEmpty() || !m_own.contains(folder + u'/' + name)))
                m_folders[folder].changed = true;
        }
    }
    // The queue is now empty, so a later event on the same path comes from outside and must count.
    m_own.clear();
}

bool CompanionCache::isCurrent(const QString& folder)
{
    drain();
    const auto known = m_folders.constFind(folder);
    return known != m_folders.cend() && known->watch >= 0 && !known->changed;
}

void CompanionCache::read(const QString& folder)
{
    Folder& entry = m_folders[folder];
    if (entry.watch < 0 && m_watcher >= 0) {
        // Watched before it is listed: a change made while it is read shows at the next look.
        entry.watch = ::inotify_add_watch(m_watcher, QFile::encodeName(folder).constData(), Watched);
        if (entry.watch >= 0)
            m_watched.insert(entry.watch, folder);
    }
    entry.changed = false;
    entry.byVideo = VideoCompanions::inFolder(DirectoryListing::entries(folder));
}

// Needs at least one kept folder, as the result of the search is dereferenced unchecked; of()
// calls it only at the limit.
void CompanionCache::evictLeastUsed()
{
    const auto oldest = std::min_element(
        m_folders.begin(), m_folders.end(), [](const Folder& a, const Folder& b) { return a.lastUse < b.lastUse; });
    if (oldest->watch >= 0) {
        ::inotify_rm_watch(m_watcher, oldest->watch);
        m_watched.remove(oldest->watch);
    }
    m_folders.erase(oldest);
}

QList<DirectoryEntry> CompanionCache::of(const QFileInfo& video)
{
    const QString folder = video.absolutePath();
    if (!isCurrent(folder)) {
        // A folder already kept is read again in its place and pushes no other out.
        if (!m_folders.contains(folder) && m_folders.size() >= MaxFolders)
            evictLeastUsed();
        read(folder);
    }
    Folder& known = m_folders[folder];
    known.lastUse = ++m_uses;
    return known.byVideo.value(video.fileName());
}

void CompanionCache::moved(const QString& from, const QString& to, const QList<FileRenamer::CompanionMove>& companions)
{
    const QFileInfo before(from);
    const auto folder = m_folders.find(before.absolutePath());
    // A folder that isn't kept needs no update: it will be listed when next asked for.
    if (folder == m_folders.end())
        return;
    m_own.unite({ from, to });
    QList<DirectoryEntry> carried = folder->byVideo.take(before.fileName());
    for (DirectoryEntry& entry : carried) {
        for (const FileRenamer::CompanionMove& move : companions) {
            if (move.from != entry.path)
                continue;
            m_own.unite({ move.from, move.to });
            entry.path = move.to;
            entry.name = QFileInfo(move.to).fileName();
        }
    }
    // Filed under the source's folder, so both paths must share one. Renaming a.mkv to b.mkv with
    // a.srt to b.srt leaves b.srt listed under b.mkv.
    folder->byVideo.insert(QFileInfo(to).fileName(), carried);
}

void CompanionCache::forget(const QString& folder)
{
    if (const auto known = m_folders.find(folder); known != m_folders.end())
        known->changed = true;
}
