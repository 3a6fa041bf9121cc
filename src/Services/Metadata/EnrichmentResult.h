#pragma once

#include "Models/Media.h"
#include "Models/VideoFile.h"

#include <QList>
#include <QStringList>

/// What an enrichment hands back for the library store to save: the title, its files (same order,
/// episode and runtime fields filled) and the French remarks gathered on the way, in order.
struct EnrichmentResult
{
    Media media;
    QList<VideoFile> files;
    QStringList notes;
    /// No server could be asked (none configured, or no network): any other title would fail alike.
    bool serviceUnavailable = false;

    bool operator==(const EnrichmentResult&) const = default;
};
