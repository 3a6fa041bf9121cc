#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <optional>

/// HS256 tokens as the auth server issues them: claims "sub", "email", "role", "exp".
namespace PeerToken {

[[nodiscard]] QByteArray sign(const QJsonObject& claims, const QByteArray& secret);
/// The claims of a token signed with `secret` and not expired at `now`; none otherwise.
[[nodiscard]] std::optional<QJsonObject> verify(
    const QByteArray& token, const QByteArray& secret, const QDateTime& now);

} // namespace PeerToken
