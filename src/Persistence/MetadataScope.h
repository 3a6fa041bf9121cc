#pragma once

#include "Models/LibraryItem.h"

#include <QDateTime>
#include <QList>
#include <QString>

/// Which titles a metadata refresh covers.
struct MetadataScope
{
    enum class Kind {
        missingOrStale, ///< not identified yet, failed, or matched automatically too long ago
        all, ///< every title; titles without a TMDB id are identified afresh
        single, ///< the title with `mediaID`
    };

    Kind kind = Kind::missingOrStale;
    QString mediaID; ///< for `single`

    [[nodiscard]] static MetadataScope missingOrStale() { return {}; }
    [[nodiscard]] static MetadataScope all() { return { Kind::all, {} }; }
    [[nodiscard]] static MetadataScope single(const QString& mediaID) { return { Kind::single, mediaID }; }

    /// The items of the scope, in the order of `items`. `refreshDays` (at least 1 is used) is the
    /// age past which an automatic match is fetched again.
    [[nodiscard]] QList<LibraryItem> targets(
        const QList<LibraryItem>& items, qint64 refreshDays, const QDateTime& now) const;

    bool operator==(const MetadataScope&) const = default;
};
