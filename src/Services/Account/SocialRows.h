#pragma once

#include "Models/StrictJson.h"
#include "Models/VimboProfile.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// The rows the social service exchanges with the backend. Dates travel in the backend's form
// (whole seconds out, any fraction in); absent optional values are left out of what is sent,
// except in the patches, where null removes the stored value.

/// `vimbo_profiles` as the backend answers and takes it.
struct ProfileRow
{
    VimboProfile profile;

    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ProfileRow&) const = default;
};
void readFields(StrictJson::FieldReader& in, ProfileRow& out);

/// The display name of the own row; null removes it.
struct NamePatch
{
    QString userID;
    QString handle;
    std::optional<QString> displayName;

    [[nodiscard]] QJsonObject toJson() const;
};

/// The avatar of the own row; null removes it.
struct AvatarPatch
{
    QString userID;
    QString handle;
    std::optional<QString> avatar;

    [[nodiscard]] QJsonObject toJson() const;
};

/// The version the program runs, and when it said so.
struct Signe
{
    QString appVersion;
    QDateTime lastSeenAt;

    [[nodiscard]] QJsonObject toJson() const;
};

/// Who holds a handle, as `vimbo_profil` answers: its user id alone, whatever else the row holds.
struct HandleHolder
{
    QString userID;

    bool operator==(const HandleHolder&) const = default;
};
void readFields(StrictJson::FieldReader& in, HandleHolder& out);

/// `vimbo_friends`: the link from the user (`userID`) to a friend. Only the backend pins one.
struct VimboFriendLink
{
    QString userID;
    QString friendID;
    bool pinned = false;

    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const VimboFriendLink&) const = default;
};
void readFields(StrictJson::FieldReader& in, VimboFriendLink& out);

/// One answer of `vimbo_friend_favorites`.
struct FriendFavoriteRow
{
    QString handle;
    std::optional<QString> displayName;
    QString mediaKey;

    bool operator==(const FriendFavoriteRow&) const = default;
};
void readFields(StrictJson::FieldReader& in, FriendFavoriteRow& out);
