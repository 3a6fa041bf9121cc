#pragma once

#include "Models/VimboProfile.h"

/// Another account the user added by its handle. A pinned link is the backend's: the program never
/// makes one nor removes it. In lists a friend is identified by its profile's `userID`.
struct Friend
{
    VimboProfile profile;
    bool pinned = false;

    bool operator==(const Friend&) const = default;
};
