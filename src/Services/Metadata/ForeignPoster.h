#pragma once

#include <QString>
#include <optional>

/// A poster address that another account wrote (a friend's activity, a séance's host, a shared
/// download's proposer) is kept only when it points at TMDB's image server: any other address
/// would let that account learn the user's network address, or make the program request
/// addresses of the user's local network.
namespace ForeignPoster {

/// The address as it will be requested, or none when it is not TMDB's image server over https.
[[nodiscard]] std::optional<QString> kept(const std::optional<QString>& address);

} // namespace ForeignPoster
