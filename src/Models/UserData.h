#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

/// The signed-in account's marks on one title; the database keeps which account.
struct UserData
{
    QString mediaID;
    bool favorite = false;
    bool disliked = false;
    std::optional<qint64> rating; ///< half stars, 1 to 10 (7 shows as three and a half stars)
    std::optional<QString> comment; ///< the user's review
    std::optional<QDateTime> updatedAt; ///< absent for marks never changed

    bool operator==(const UserData&) const = default;
};

// Only values and implicitly shared handles inside: lists of records grow by moving bytes.
Q_DECLARE_TYPEINFO(UserData, Q_RELOCATABLE_TYPE);

[[nodiscard]] size_t qHash(const UserData& data, size_t seed = 0);
