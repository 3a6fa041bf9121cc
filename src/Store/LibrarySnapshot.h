#pragma once

#include "Models/HistoryEntry.h"
#include "Models/LibraryItem.h"
#include "Models/MediaCollection.h"
#include "Models/WishlistEntry.h"
#include "Persistence/SQLiteError.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <optional>

class VimboDatabase;

/// Everything the library store publishes, read from the database in one go off the GUI thread.
/// The reads stop at the first failure: what was read before it is kept, the rest stays absent.
struct LibrarySnapshot
{
    std::optional<QList<LibraryItem>> items; ///< in title order
    std::optional<QList<MediaCollection>> collections;
    std::optional<QList<WishlistEntry>> wishlist;
    std::optional<QList<HistoryEntry>> history;
    std::optional<QHash<QString, QDateTime>> progressResets; ///< each title's latest, by media id
    std::optional<QDateTime> lastScanDate; ///< none when not stored or not a number
    std::optional<SQLiteError> failure;

    /// Blocking; safe on any thread (the database serialises its statements). What equals the
    /// `previous` items (the list published now) is shared with them rather than held twice.
    [[nodiscard]] static LibrarySnapshot read(
        VimboDatabase& database, qint64 historyLimit, const QList<LibraryItem>& previous = {});

    /// Titles, each with its files, progress and the current account's marks, in title order; the
    /// parts equal to those of `previous` share their storage. Files and progress are read on two
    /// threads of their own, on connections of their own when the file can be opened again.
    [[nodiscard]] static Result<QList<LibraryItem>, SQLiteError> readItems(
        VimboDatabase& database, const QList<LibraryItem>& previous = {});
    /// Sorts titles as the French reader expects: by sort key (accents and leading articles already
    /// folded away), digit runs by value ("Rocky 2" before "Rocky 10"); equal keys keep their order.
    static void sortByTitle(QList<LibraryItem>& items);
    /// "lastScanDate" as stored: Unix seconds as a decimal number.
    [[nodiscard]] static std::optional<QDateTime> parseScanDate(const std::optional<QString>& text);
};
