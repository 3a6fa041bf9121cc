#pragma once

#include <QString>

/// What the backend says of an access token: the account it belongs to, that it refuses it, or
/// nothing, when it could not be asked or gave no readable answer in time. Nothing is never a
/// refusal: a valid token stays valid while the backend cannot be reached.
struct TokenAccount
{
    enum class Kind { account, refused, unanswered };

    Kind kind = Kind::unanswered;
    QString userID; ///< the account's, for `account` only

    [[nodiscard]] static TokenAccount of(QString userID) { return { Kind::account, std::move(userID) }; }
    [[nodiscard]] static TokenAccount refusal() { return { Kind::refused, {} }; }
    [[nodiscard]] static TokenAccount none() { return {}; }

    bool operator==(const TokenAccount&) const = default;
};
