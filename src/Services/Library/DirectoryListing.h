#pragma once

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
};

/// Folder listings as the library scan reads them.
namespace DirectoryListing {

/// The folder's visible items (names starting with a dot left out) in Finder-like name order:
/// case-insensitive, digit runs by value, French collation. An unreadable folder gives nothing;
/// an item whose properties cannot be read is left out. A link to a file reads as that file.
[[nodiscard]] QList<DirectoryEntry> entries(const QString& folder);

/// Sorts names in place in listing order (stable).
void sortByName(QList<DirectoryEntry>& entries);

/// True when `a` comes before `b` in listing order.
[[nodiscard]] bool nameLess(const QString& a, const QString& b);

} // namespace DirectoryListing
