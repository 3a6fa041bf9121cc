#pragma once

// What the files of the filename parser share among themselves; no one else includes it.
#include "Models/GraphemeText.h"
#include "Services/Library/FilenameParser.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace FilenameParser::Internals {

// Release words this close to the start belong to the title ("4K.Movie").
inline constexpr qsizetype EarliestJunkWord = 2;
// Years and dates this close to the start belong to the title ("1984").
inline constexpr qsizetype EarliestCuttingYear = 2;

/// Where a marker lies in the name, in characters.
struct MarkerSpan
{
    qsizetype start = 0;
    qsizetype end = 0;
};

/// Which release words `cleanedTitle` drops from the end of a title.
enum class LastWords {
    releaseWords,
    /// Those in capitals only: the words of a title that ends at its year belong to it ("Johnny
    /// English 2003"), but a release name writes its own words in capitals ("Movie FRENCH 2011").
    releaseWordsInCapitals,
};

/// The words of a title-like text: those it keeps, and the release words it drops from its end.
struct TitleWords
{
    QStringList kept;
    QStringList dropped; ///< last first
};

// Words and groups (FilenameParserText.cpp).

[[nodiscard]] bool holdsYear(const QString& group);
/// `text` with each group replaced by what `transform` gives for it, the brackets' then the
/// parentheses'.
[[nodiscard]] QString withGroupsReplaced(QString text, const std::function<QString(const QString&)>& transform);
[[nodiscard]] QString withSeparatorsAsSpaces(QString text);
/// The form looked up in the word tables: lower case, composed so that decomposed accents match.
[[nodiscard]] QString lowerKey(QStringView word);
[[nodiscard]] QString collapsedWhiteSpace(const QString& text);
[[nodiscard]] QList<Token> tokensOf(const GraphemeText& text);
[[nodiscard]] TitleWords titleWords(QStringView text, LastWords lastWords);
[[nodiscard]] QString cleanedTitle(QStringView text, LastWords lastWords);
[[nodiscard]] std::optional<QString> trailingTitleOf(const GraphemeText& text, qsizetype position);
/// The words of the groups normalisation leaves out ("[MULTi]", "(VOSTFR)"): release words all.
[[nodiscard]] QStringList droppedGroupWords(const QString& stem);

// How a title is written around it (FilenameParserTitles.cpp).

/// The title with its article back in front ("Godfather, The") and without an edition named at its
/// end ("Aliens Director's Cut", "… Version longue").
[[nodiscard]] QString titleAsShown(const QString& title);
/// The title with the article that follows its year after a comma ("Cave (2005), The"), when what
/// follows the year is that article alone.
[[nodiscard]] std::optional<QString> withArticleAfterYear(const QString& title, QStringView afterYear);
/// The stem without the media servers' tags in braces ("{edition-Final Cut}", "{tmdb-693134}").
[[nodiscard]] QString withoutServerTags(const QString& stem);

// Markers: years, episodes and parts (FilenameParserMarkers.cpp).

[[nodiscard]] std::optional<int> looseNumberIn(const QString& normalized);
/// The record holds one episode: a marker that names several keeps its first.
[[nodiscard]] QString withFirstEpisodeOnly(const QString& stem);
/// Markers are looked for before the groups leave the name: a group without a year that holds one
/// ("[05x07]", "(S01E02)", "(CD1)") gives it up to the name. Groups with a year stay whole anyway.
[[nodiscard]] QString withMarkersOutOfGroups(QString stem);
/// Reads the episode marker, which ends the title; where it lies.
[[nodiscard]] std::optional<MarkerSpan> readEpisodeMarker(const GraphemeText& normalized, ParsedName& parsed);
/// The name without its part marker, the part read into `parsed`.
[[nodiscard]] GraphemeText withoutPart(
    const GraphemeText& normalized, const QString& stem, FolderYear folderYear, ParsedName& parsed);
/// Where the name's air date lies ("Show 2024 03 14"): like a year, it ends a title.
[[nodiscard]] std::optional<MarkerSpan> airDateIn(const GraphemeText& normalized, const QString& stem);
/// Reads the year; where it lies when it ends the title before `cut`.
[[nodiscard]] std::optional<MarkerSpan> readYear(
    const GraphemeText& normalized, const QString& stem, ParsedName& parsed, qsizetype cut);

} // namespace FilenameParser::Internals
