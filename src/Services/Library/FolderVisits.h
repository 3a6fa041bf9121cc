#pragma once

#include "Models/MediaKind.h"
#include "Platform/FileIdentity.h"
#include "Services/Library/DirectoryListing.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <utility>

/// What one scan reads below its library folders, shared by every walk of it (they run on several
/// threads at once). Each real folder and each real video file is read by one path only: that of
/// the walk that comes first in the scan's order, whichever thread reached it first, so that a
/// scan gives the same paths every time. System folders are never read; a linked folder is followed
/// where its real folder lies in no library folder (that folder's own walk reads it), is neither
/// one on the way nor holds one (a loop), nor lies in the system's own folders.
class FolderVisits
{
public:
    /// A walk's place in the scan's order: the film folder's own listing, then each of its folders
    /// in listing order, then the same for the series folder.
    using Walk = qint64;
    /// The walk of the folder at `index` of a library folder's listing; -1 for the listing itself.
    [[nodiscard]] static Walk walkOf(MediaKind kind, qsizetype index);

    /// What becomes of a link to a folder.
    enum class LinkFate {
        followed,
        readInLibrary, ///< it leads into a library folder, read there
        loop, ///< it leads to a folder on the way, or one that holds a library folder (`/`)
        system, ///< it leads into the system's own folders (`/proc`, `/sys`, `/dev`)
        nowhere, ///< what it led to has gone
    };
    /// The fate of the link `link` listed in `folder`; `libraryFolders` are the real paths of the
    /// library folders.
    [[nodiscard]] static LinkFate fateOf(const QString& folder, const QString& link, const QStringList& libraryFolders);
    /// Whether a walk reads the folder the link `link` in `folder` leads to.
    [[nodiscard]] static bool followsLink(const QString& folder, const QString& link, const QStringList& libraryFolders);

    /// `libraryFolders` are the library folders' real paths.
    explicit FolderVisits(QStringList libraryFolders = {});

    /// What a walk reads of a listing: its entries, linked folders as folders, and what it leaves.
    struct Reading
    {
        QList<DirectoryEntry> entries;
        /// The links to folders not followed, with why; those into a library folder aside.
        QList<std::pair<DirectoryEntry, LinkFate>> leftLinks;
    };
    /// Of the entries listed in `folder`, those `walk` reads; the folders and videos it reads are
    /// its from now on, unless an earlier walk reads them too. Only what another path may reach is
    /// recorded: what lies below a link, a link, a file with other names.
    [[nodiscard]] Reading toRead(Walk walk, const QString& folder, QList<DirectoryEntry> entries);
    /// The same for a look below a folder that reads nothing for good: a folder's role, whether it
    /// holds a video. Nothing is claimed.
    [[nodiscard]] Reading toLook(const QString& folder, QList<DirectoryEntry> entries) const;
    /// The real folder a walk's listing found at `folder`; none for a library folder.
    [[nodiscard]] std::optional<FileIdentity> listedAs(const QString& folder) const;

    /// `path`, and everything below it, could not be read whole in this scan.
    void unreached(const QString& path);
    [[nodiscard]] QStringList unreachedPaths() const;
    /// The walks an earlier one took a folder or a video from after they had read it, in the scan's
    /// order; each must be walked again. Forgotten once asked.
    [[nodiscard]] QList<Walk> takeOvertaken();

    /// The real path of a folder, links resolved; empty when it is not there.
    [[nodiscard]] static QString realPath(const QString& folder);
    /// Whether `path` is `folder` or lies below it (everything lies below `/`).
    [[nodiscard]] static bool isWithin(const QString& path, const QString& folder);

private:
    struct Claim
    {
        Walk walk = 0;
        QString path;
    };

    [[nodiscard]] bool claims(Walk walk, const DirectoryEntry& entry);
    [[nodiscard]] bool isBelowLink(const QString& folder) const;
    [[nodiscard]] bool linksIntoLibrary(const DirectoryEntry& file) const;
    [[nodiscard]] bool mayRead(const QString& folder, DirectoryEntry& entry, Reading& reading) const;

    QStringList m_libraryFolders;
    mutable QMutex m_mutex;
    QHash<FileIdentity, Claim> m_claims;
    /// The folders below a link, or links themselves, that a walk reads: what it found at each path.
    QHash<QString, FileIdentity> m_listedFolders;
    /// Whether `m_listedFolders` holds any: most libraries follow no link, and look up none.
    std::atomic<bool> m_anyListed = false;
    QSet<QString> m_unreached;
    QSet<Walk> m_overtaken;
};
