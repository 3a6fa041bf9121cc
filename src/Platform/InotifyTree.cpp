#include "Platform/InotifyTree.h"

#include "Platform/LogCategories.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes are reported when the writer closes the file, not at every block, so a long copy does
// not keep the quiet period from ever ending.
constexpr uint32_t WatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB
    | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

bool isRealFolder(const QByteArray& path)
{
    struct stat info
    {
    };
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A file opened without a name (O_TMPFILE, as QSaveFile opens them) is reported as "#<inode>" when
// written or closed: no entry of the folder, it becomes one under its own name, an event of its own.
bool isUnnamedFile(const inotify_event& event, const QString& name)
{
    if (!(event.mask & (IN_CLOSE_WRITE | IN_ATTRIB)) || name.size() < 2 || name.front() != QLatin1Char('#'))
        return false;
    return std::all_of(name.cbegin() + 1, name.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

InotifyTree::InotifyTree()
    : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_fd < 0)
        qCWarning(lcWatcher) << "inotify indisponible :" << qt_error_string(errno);
}

InotifyTree::~InotifyTree()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QStringList InotifyTree::watch(const QStringList& roots)
{
    QStringList watched;
    for (const QString& root : roots) {
        // A library folder may itself be a link (to a folder on another disk): it is resolved, while
        // links below it are still never followed.
        const QString resolved = QFileInfo(root).canonicalFilePath();
        if (resolved.isEmpty())
            continue;
        const QByteArray encoded = QFile::encodeName(resolved);
        addTree(encoded);
        if (std::find(m_folders.cbegin(), m_folders.cend(), encoded) != m_folders.cend())
            watched.append(root);
    }
    return watched;
}

void InotifyTree::addTree(const QByteArray& folder)
{
    if (!isRealFolder(folder) || !addFolder(folder))
        return;
    DIR* listing = ::opendir(folder.constData());
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const bool maybeFolder = entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN;
        if (maybeFolder)
            addTree(folder + '/' + name);
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            addLinkedTree(folder, name);
    }
    ::closedir(listing);
}

void InotifyTree::addLinkedTree(const QByteArray& folder, const QByteArray& name)
{
    const QByteArray link = folder + '/' + name;
    struct stat info
    {
    };
    if (!m_followLink || ::lstat(link.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return;
    const QString target = QFileInfo(QFile::decodeName(link)).canonicalFilePath();
    if (target.isEmpty() || !QFileInfo(target).isDir()
        || !m_followLink(QFile::decodeName(folder), QFile::decodeName(link)))
        return;
    // Watched as the real folder: a folder reached again by another link is one watch.
    addTree(QFile::encodeName(target));
}

bool InotifyTree::addFolder(const QByteArray& folder)
{
    if (m_fd < 0)
        return false;
    const int wd = ::inotify_add_watch(m_fd, folder.constData(), WatchedEvents);
    if (wd < 0) {
        if (errno == ENOSPC && !m_hitLimit) {
            m_hitLimit = true;
            qCWarning(lcWatcher) << "Limite de surveillance inotify atteinte (fs.inotify.max_user_watches) :"
                                 << "certains dossiers ne sont pas surveillés";
        }
        return false;
    }
    // inotify gives a folder seen twice its first descriptor back: walk it again only when it is new
    // or was moved (its subfolders' paths changed too).
    const bool known = m_folders.value(wd) == folder;
    m_folders.insert(wd, folder);
    return !known;
}

bool InotifyTree::isIgnored(const QString& name) const
{
    return std::any_of(m_ignoredNames.cbegin(), m_ignoredNames.cend(), [&name](const QString& ignored) {
        return name == ignored || (name.startsWith(ignored) && name.at(ignored.size()) == QLatin1Char('.'));
    });
}

bool InotifyTree::drainEvents()
{
    bool changed = false;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            return changed;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_IGNORED) {
                m_folders.remove(event->wd);
                continue;
            }
            const QByteArray encodedName = event->len > 0 ? QByteArray(event->name) : QByteArray();
            const QString name = QFile::decodeName(encodedName);
            if (!name.isEmpty() && (isIgnored(name) || isUnnamedFile(*event, name)))
                continue;
            changed = true;
            const bool appeared = (event->mask & (IN_CREATE | IN_MOVED_TO)) && event->len > 0;
            if (!appeared || !m_folders.contains(event->wd))
                continue;
            if (event->mask & IN_ISDIR)
                addTree(m_folders.value(event->wd) + '/' + encodedName);
            else
                addLinkedTree(m_folders.value(event->wd), encodedName);
        }
    }
}
