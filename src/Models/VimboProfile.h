#pragma once

#include "Models/StrictJson.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

/// A user's public profile: one row per account, identified in lists by `userID`. The handle is
/// kept normalised, without its "@".
struct VimboProfile
{
    /// The longest avatar text read: the program writes a thumbnail of a few kilobytes, and a longer
    /// text is read as none.
    static constexpr qsizetype MaximumAvatarText = 65'536;

    QString userID;
    QString handle;
    std::optional<QString> displayName; ///< never empty when the program wrote it
    std::optional<QString> avatar; ///< a square JPEG as standard Base64, at most `MaximumAvatarText` long
    std::optional<QString> appVersion;
    std::optional<QDateTime> lastSeenAt;

    /// The name the user goes by: the display name, else "@handle".
    [[nodiscard]] QString shownName() const;

    /// The local copy's form: the row's keys, absent values left out, the date as seconds since
    /// 1 January 2001 (JsonDate).
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const VimboProfile&) const = default;
};

/// Reads the local copy's form.
void readFields(StrictJson::FieldReader& in, VimboProfile& out);

namespace VimboProfileFields {

/// Every field but `last_seen_at`, whose form differs between the backend and the local copy.
void readText(StrictJson::FieldReader& in, VimboProfile& out);
[[nodiscard]] QJsonObject textJson(const VimboProfile& profile);

} // namespace VimboProfileFields
