#pragma once

#include "Services/Network/HTTPError.h"

#include <QString>
#include <optional>

/// Why a Torznab search or a Prowlarr import failed: one French message for the user.
struct TorznabError
{
    QString message;
    /// Set when no answer came back at all (refused connection, time-out…): the source is unreachable.
    std::optional<NetworkFailure> transport;

    /// The message for an HTTP status or a Torznab error code: the key refused (401, 403), a wrong
    /// address (404), a server error (5xx), or anything else.
    [[nodiscard]] static TorznabError forStatus(qint64 status);
    [[nodiscard]] static TorznabError network(NetworkFailure failure);
    /// An answer refused before or while it was read: its tags, its form or its reading's cost are
    /// far beyond any feed's.
    [[nodiscard]] static TorznabError refusedAnswer();
    /// An answer in another encoding than UTF-8 (the one the indexers write), which is not read.
    [[nodiscard]] static TorznabError unreadableAnswer();

    [[nodiscard]] QString description() const { return message; }

    bool operator==(const TorznabError&) const = default;
};
