#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

/// A recursive inotify watch over folder trees: one watch per folder, folders created later joined as
/// they appear. A symbolic link to a folder below the roots is followed, to the real folder, only
/// when `FollowLink` says so; each real folder is watched once, so that a link loop cannot recurse.
class InotifyTree
{
public:
    /// Whether to watch the folder the link `link` lying in the folder `folder` leads to.
    using FollowLink = std::function<bool(const QString& folder, const QString& link)>;

    InotifyTree();
    ~InotifyTree();

    InotifyTree(const InotifyTree&) = delete;
    InotifyTree& operator=(const InotifyTree&) = delete;

    /// The descriptor to wait on for readability; -1 when inotify is unavailable.
    [[nodiscard]] int descriptor() const { return m_fd; }
    /// Watches every folder below each root (roots included); a root that is a symbolic link is
    /// resolved first. Returns the roots now watched.
    QStringList watch(const QStringList& roots);
    /// Reads the pending events. Returns true when anything in the trees changed (a queue overflow
    /// counts as a change: events were lost); events about an ignored file name, or about a file
    /// still without a name, do not count.
    [[nodiscard]] bool drainEvents();
    /// Events about files of this name, or about the temporary copies made beside them while they
    /// are written ("name.XXXXXX"), are no change: the program's own probes stay unnoticed.
    void setIgnoredNames(QStringList names) { m_ignoredNames = std::move(names); }
    /// Set before `watch`; without it no link is followed.
    void setFollowLink(FollowLink follow) { m_followLink = std::move(follow); }
    [[nodiscard]] int watchCount() const { return int(m_folders.size()); }
    /// True once the system's per-user watch limit refused a folder.
    [[nodiscard]] bool hitWatchLimit() const { return m_hitLimit; }

private:
    void addTree(const QByteArray& folder);
    /// Watches what the link `name` in `folder` leads to, when it is a folder to follow.
    void addLinkedTree(const QByteArray& folder, const QByteArray& name);
    [[nodiscard]] bool isIgnored(const QString& name) const;
    [[nodiscard]] bool addFolder(const QByteArray& folder);

    int m_fd = -1;
    /// Watch descriptor → folder path, as the file system's bytes: a name that is no text, decoded,
    /// would name another folder, or none.
    QHash<int, QByteArray> m_folders;
    bool m_hitLimit = false;
    QStringList m_ignoredNames;
    FollowLink m_followLink;
};
