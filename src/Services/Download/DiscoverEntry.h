#pragma once

#include "Models/MediaKind.h"
#include "Models/MetadataCandidate.h"
#include "Services/Download/ReleaseQuery.h"
#include "Services/Download/ReleaseResult.h"

#include <QList>
#include <QString>
#include <optional>

/// One title offered for download: what TMDB says of it, its releases and, when the library
/// already holds it, that item's media id. The marks a card shows are read from the releases at
/// each call.
struct DiscoverEntry
{
    MetadataCandidate candidate;
    QList<ReleaseResult> releases;
    std::optional<QString> localID;

    bool operator==(const DiscoverEntry&) const = default;

    /// The TMDB id: two entries with the same id are the same title.
    [[nodiscard]] qint64 id() const { return candidate.id; }
    /// The highest seeder count a release reports; 0 when none does.
    [[nodiscard]] int bestSeeders() const;
    /// The highest resolution a release name announces; 0 when none does.
    [[nodiscard]] int bestResolution() const;
    /// Whether a release announces French audio or subtitles.
    [[nodiscard]] bool hasFrench() const;
    /// The card's French tag: "VF" when a release speaks French, else "VOSTFR" when one has French
    /// subtitles; empty otherwise.
    [[nodiscard]] QString frenchLabel() const;

    /// What the availability check and the download request of a catalogue title look for: its
    /// title, original title and year, no season, no episode.
    [[nodiscard]] static ReleaseQuery releaseQuery(const MetadataCandidate& candidate, MediaKind kind);
};
