#pragma once

#include "Services/Library/ParsedName.h"

#include <optional>
#include <ostream>

// Readable failures for parser tests: every field, absent ones marked.
inline void PrintTo(const ParsedName& parsed, std::ostream* out)
{
    const auto number
        = [](const std::optional<int>& value) { return value ? std::to_string(*value) : std::string("-"); };
    const auto text = [](const std::optional<QString>& value) {
        return value ? '"' + value->toStdString() + '"' : std::string("-");
    };
    *out << "{title \"" << parsed.title.toStdString() << "\", year " << number(parsed.year) << ", season "
         << number(parsed.season) << ", episode " << number(parsed.episode) << ", episodeTitle "
         << text(parsed.episodeTitle) << ", tags [" << parsed.tags.join(u',').toStdString() << "], isSample "
         << parsed.isSample << ", hasExplicitEpisode " << parsed.hasExplicitEpisode << ", looseNumber "
         << number(parsed.looseNumber) << ", alternateTitle " << text(parsed.alternateTitle) << ", part "
         << number(parsed.part) << '}';
}
