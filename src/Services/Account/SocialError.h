#pragma once

#include <QString>

/// Why a profile or friend operation was refused, with the French text the screens show. The
/// handle is the normalised one the operation used, without its "@".
struct SocialError
{
    enum class Kind {
        handleTaken,
        unknownHandle,
        self_, ///< the user's own handle, added as a friend
        noProfile, ///< an edit before any handle was claimed
    };

    Kind kind = Kind::noProfile;
    QString handle;

    [[nodiscard]] QString description() const;

    bool operator==(const SocialError&) const = default;
};
