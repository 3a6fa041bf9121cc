#pragma once

#include "Services/Metadata/MetadataEndpoints.h"

#include <QString>
#include <optional>

class AppSettings;
class UserDefaults;

/// Where the metadata requests of the program go: the real TMDB and OMDb, through the backend's
/// relay when needed, and the subtitle search, unless the environment or the preferences name a
/// replacement on this very machine. The whole program runs that way in tests, against a fake server. Only http(s)
/// addresses of a loopback host are taken, so that no preference can send the user's keys away.
namespace MetadataAddresses {

struct Replacement
{
    const char* environment; ///< the variable, read first
    QString preference; ///< the user default, read next
};

inline const Replacement TmdbApi { "VIMBO_TMDB_API_BASE", QStringLiteral("debug.tmdbApiBase") };
inline const Replacement TmdbImages { "VIMBO_TMDB_IMAGE_BASE", QStringLiteral("debug.tmdbImageBase") };
inline const Replacement OmdbApi { "VIMBO_OMDB_API_BASE", QStringLiteral("debug.omdbApiBase") };
/// The subtitle search's replacement serves "/search/…" and the download links it gives.
inline const Replacement OpenSubtitlesSearch { "VIMBO_OPENSUBTITLES_BASE", QStringLiteral("debug.openSubtitlesBase") };

/// The address named for `replacement`, when it is a usable loopback address.
[[nodiscard]] std::optional<QString> replacement(const Replacement& replacement, const UserDefaults& defaults);

/// The library store's endpoints: replacements where named, the backend relay of the settings.
[[nodiscard]] MetadataEndpoints endpoints(const UserDefaults& defaults, const AppSettings& settings);

} // namespace MetadataAddresses
