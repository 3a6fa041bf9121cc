#pragma once

#include "Platform/FileIdentity.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

/// One item of a folder listing, with the properties read in the same pass.
struct DirectoryEntry
{
    QString path;
    QString name;
    bool isDirectory = false; ///< a real folder; a symbolic link to a folder is never one
    qint64 size = 0;
    std::optional<QDateTime> modifiedAt;
    /// A regular file, or a link to one: not a folder, a named pipe, a device or a socket, which
    /// nothing may open or move as a video's subtitle.
    bool isRegular = false;
    /// A symbolic link to a folder: walked only by a walk that follows it (the library scan's).
    bool isLinkedFolder = false;
    /// The real item (a link's target): one real folder or file reached two ways is one.
    FileIdentity identity;
    /// A symbolic link, or a file with other names (hard links): other paths may reach the same item.
    bool mayHaveOtherPaths = false;
};

/// Folder listings as the library scan reads them.
namespace DirectoryListing {

/// A folder's items, and apart those whose name is no text: a path made of the name as text would
/// name another file, or none.
struct Listing
{
    QList<DirectoryEntry> entries;
    /// Their path and name show each byte that is no text as U+FFFD; for the user's eyes only.
    QList<DirectoryEntry> unreadable;
    /// Symbolic links that lead nowhere: what they led to has gone (a disk not mounted).
    QList<DirectoryEntry> brokenLinks;
    /// Whether every item was read, and if not, why.
    enum class State {
        whole,
        /// The folder, or some of its items, could not be read (no right to list it, or to open it
        /// though it may be listed): what was read is given.
        partial,
        gone, ///< nothing lies at its path
        /// Another folder than the one expected lies at its path (a link changed): nothing is given.
        changed,
    };
    State state = State::whole;
};

/// The folder's visible items (names starting with a dot left out) in Finder-like name order:
/// case-insensitive, digit runs by value, French collation. An unreadable folder gives nothing;
/// an item whose properties cannot be read is left out. A link to a file reads as that file; a
/// link to a folder is an entry of its own kind (`isLinkedFolder`), a link to nothing is set apart.
/// With `expected`, the folder is read only when it is still the one a listing found there.
[[nodiscard]] Listing listing(const QString& folder, std::optional<FileIdentity> expected = std::nullopt);
/// `listing`'s readable entries.
[[nodiscard]] QList<DirectoryEntry> entries(const QString& folder);

/// Sorts names in place in listing order (stable).
void sortByName(QList<DirectoryEntry>& entries);

/// True when `a` comes before `b` in listing order.
[[nodiscard]] bool nameLess(const QString& a, const QString& b);

} // namespace DirectoryListing
