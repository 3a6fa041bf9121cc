#pragma once

#include "Models/Media.h"
#include "Models/VideoFile.h"
#include "Services/Network/HTTPError.h"

#include <QList>
#include <QStringList>
#include <optional>

/// What an enrichment hands back for the library store to save: the title, its files (same order,
/// episode and runtime fields filled), the French remarks gathered on the way, in order, and why it
/// failed when it did.
struct EnrichmentResult
{
    Media media;
    QList<VideoFile> files;
    QStringList notes;
    std::optional<HTTPError::Kind> failure;

    /// No server could be asked (none configured, no network, or its relay out of service): any
    /// other title would fail alike.
    [[nodiscard]] bool serviceUnavailable() const
    {
        return failure == HTTPError::Kind::noServer || failure == HTTPError::Kind::offline
            || failure == HTTPError::Kind::relayUnavailable;
    }

    bool operator==(const EnrichmentResult&) const = default;
};
