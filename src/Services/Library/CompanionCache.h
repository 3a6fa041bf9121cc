#pragma once

#include "Services/Library/DirectoryListing.h"
#include "Services/Library/FileRenamer.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

/// The companions (see `VideoCompanions`) of the videos of the folders a batch of renames goes
/// through. Each folder is listed once and the batch's own moves are carried into what was read, so
/// that a thousand films of one folder cost one listing, not a thousand; the folders are watched
/// meanwhile, and one changed from outside (a subtitle downloaded into it) is listed again when next
/// needed. One batch at a time; its calls come one after another, from any thread.
class CompanionCache
{
public:
    CompanionCache();
    ~CompanionCache();
    CompanionCache(const CompanionCache&) = delete;
    CompanionCache& operator=(const CompanionCache&) = delete;

    /// The most folders kept (and watched) at once: the least used goes first.
    static constexpr qsizetype MaxFolders = 64;

    /// The companions of the video at `video`, read from its folder's listing.
    [[nodiscard]] QList<DirectoryEntry> of(const QFileInfo& video);
    /// Whether what was read of `folder` is still all there is to know: read, and changed since by
    /// the batch's own moves alone.
    [[nodiscard]] bool isCurrent(const QString& folder);
    /// The batch renamed the video `from` to `to`, and each of its companions went with it.
    void moved(const QString& from, const QString& to, const QList<FileRenamer::CompanionMove>& companions);
    /// What lies in `folder` is read again when next needed.
    void forget(const QString& folder);

private:
    struct Folder
    {
        QHash<QString, QList<DirectoryEntry>> byVideo; ///< the companions of each video, by its name
        int watch = -1; ///< none: the folder is read again at each use
        bool changed = false; ///< changed from outside since it was read
        quint64 lastUse = 0;
    };

    /// Reads what the watches saw: a change that is not one of the batch's own moves marks its folder.
    void drain();
    void read(const QString& folder);
    void evictLeastUsed();

    int m_watcher = -1;
    QHash<QString, Folder> m_folders;
    QHash<int, QString> m_watched; ///< each watched folder by its watch
    QSet<QString> m_own; ///< the paths the batch's moves touched since the watches were last read
    quint64 m_uses = 0;
};
