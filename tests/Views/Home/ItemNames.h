#pragma once

#include "Models/LibraryItem.h"

#include <QStringList>

/// The titles of a list of library titles, in order, for comparisons.
inline QStringList itemNames(const QList<LibraryItem>& items)
{
    QStringList result;
    for (const LibraryItem& item : items)
        result.append(item.media.title);
    return result;
}
