#pragma once

#include "Models/GraphemeText.h"

#include <QString>
#include <optional>

// What the program keeps of each text and list of a metadata answer (TMDB, OMDb, either through
// the backend's relay), cut as it is read: the screens lay these texts out on the interface thread,
// and an answer may hold megabytes in one field. No real value comes near a bound. Lengths are in
// UTF-16 code units (characters, for any Latin text); a cut never splits a character.
namespace AnswerBounds {

/// Titles, names, characters, jobs, a genre's or a company's name.
inline constexpr qsizetype NameLength = 500;
/// An overview, a tagline, a plot.
inline constexpr qsizetype SummaryLength = 5'000;
/// A review's text, a biography: what a page shows in full.
inline constexpr qsizetype ArticleLength = 20'000;
/// Dates, language and country codes, a status, a certification, a video's site or type.
inline constexpr qsizetype CodeLength = 100;
/// Image paths, a video's key, an IMDb id, an address: kept whole or not at all, since a cut one
/// leads nowhere.
inline constexpr qsizetype ReferenceLength = 2'048;

/// Genres, companies, networks, creators, ratings: what a screen lists in a line or two.
inline constexpr qsizetype FewEntries = 50;
/// Cast members and videos: the screens show the first 25 by TMDB's order, the best trailer of all.
inline constexpr qsizetype CastEntries = 100;
/// Crew members: the directors are found among them, and the largest productions list several
/// hundred people.
inline constexpr qsizetype CrewEntries = 1'000;
/// Countries with their release dates or age ratings: each country once.
inline constexpr qsizetype CountryEntries = 300;
/// A series' seasons, a season's episodes: the longest daily series hold a few hundred a season.
inline constexpr qsizetype EpisodeEntries = 500;

[[nodiscard]] inline QString cut(const QString& text, qsizetype maximum)
{
    return GraphemeText::startWithin(text, maximum);
}

[[nodiscard]] inline std::optional<QString> cut(const std::optional<QString>& text, qsizetype maximum)
{
    return text ? std::optional(cut(*text, maximum)) : std::nullopt;
}

[[nodiscard]] inline QString name(const QString& text)
{
    return cut(text, NameLength);
}

[[nodiscard]] inline std::optional<QString> name(const std::optional<QString>& text)
{
    return cut(text, NameLength);
}

[[nodiscard]] inline std::optional<QString> summary(const std::optional<QString>& text)
{
    return cut(text, SummaryLength);
}

[[nodiscard]] inline std::optional<QString> article(const std::optional<QString>& text)
{
    return cut(text, ArticleLength);
}

[[nodiscard]] inline std::optional<QString> code(const std::optional<QString>& text)
{
    return cut(text, CodeLength);
}

/// The reference whole, or none past its bound.
[[nodiscard]] inline std::optional<QString> reference(const std::optional<QString>& text)
{
    return text && text->size() <= ReferenceLength ? text : std::nullopt;
}

} // namespace AnswerBounds
