#pragma once

#include "Models/JsonError.h"
#include "Models/MediaKind.h"
#include "Models/Result.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

/// A title the user wants and does not own, known by its TMDB identity. The wish list is kept as a
/// JSON array of these.
struct WishlistEntry
{
    qint64 tmdbID = 0;
    MediaKind kind = MediaKind::movie;
    QString title;
    std::optional<QString> originalTitle;
    std::optional<qint64> year;
    std::optional<QString> posterURL;
    QDateTime addedAt;

    /// "movie-603": two entries of the same kind and TMDB id are the same wished title.
    [[nodiscard]] QString id() const;

    /// Absent optional fields leave their keys out; "addedAt" is in the JSON date form.
    [[nodiscard]] QJsonObject toJson() const;
    /// "tmdbID", "kind", "title" and "addedAt" are required; other keys are ignored.
    [[nodiscard]] static Result<WishlistEntry, JsonError> fromJson(const QJsonValue& value);

    bool operator==(const WishlistEntry&) const = default;
};

/// The fields of a WishlistEntry, for StrictJson.
void readFields(StrictJson::FieldReader& in, WishlistEntry& out);

[[nodiscard]] size_t qHash(const WishlistEntry& entry, size_t seed = 0);
