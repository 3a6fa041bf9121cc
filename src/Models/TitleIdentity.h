#pragma once

#include "Models/MediaKind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

/// Whether two names, two folders or two records are one film, one show or one episode: the one
/// answer the scan's grouping, the folder roles, the reconciler and the duplicate finder all ask.
/// Pure: callable from any thread.
namespace TitleIdentity {

/// A title as its files, folders and records may spell it, every letter kept: folded, its
/// punctuation and a leading article written as a word set aside once ("The Matrix" and "Matrix",
/// but "La La Land" is not "Land"), an abbreviation's letters joined ("L.A." and "LA"), format and
/// direction characters read as shown. An elided article keeps its letter, as releases write it
/// ("L'Été meurtrier !" and "L.Ete.meurtrier" give "l ete meurtrier"; "D.Day" is not "Day"): only
/// the comparisons below also read a title without the elided article its apostrophe marks.
/// Editions are no part of a reading: the name parser sets them aside before.
[[nodiscard]] QString titleKey(QStringView title);

/// Whether two titles are one spelled otherwise: their keys alike, spaces aside ("Marvel's" and
/// "Marvels"), or so once the elided article one opens with is set aside ("L'Été meurtrier" and
/// "Ete meurtrier"; but "L.627" is not "627").
[[nodiscard]] bool spelledAlike(QStringView a, QStringView b);

/// Whether a film's folder reads as its file's title: spelled alike, or so once a language the
/// file's name ends with is set aside ("Le Samouraï" and "samourai.fr").
[[nodiscard]] bool folderSpellsFilm(QStringView folderTitle, QStringView fileTitle);

/// Whether two shows' titles are one show's: spelled alike once the country either ends with is
/// set aside ("The Office US" and "The Office"), and no two countries that differ.
[[nodiscard]] bool sameShowTitle(QStringView a, QStringView b);
/// The same, the countries alike too: "The Office" is not read as "The Office (US)".
[[nodiscard]] bool sameShowTitleAndCountry(QStringView a, QStringView b);
/// Whether a show's title is written whole within another, word for word, as a folder shortens
/// its episodes' title ("Frieren" in "Sousou no Frieren", "Last Week Tonight" in "Last Week Tonight
/// with John Oliver"); countries aside.
[[nodiscard]] bool showTitleWithin(QStringView shorter, QStringView longer);

/// A code of the countries media servers' guides and episode databases set apart shows of one
/// title with ("US", "UK"), in upper case.
[[nodiscard]] bool isCountry(QStringView code);
/// The country a show's title ends with, upper case ("The Office US", "The Office (UK)"); empty
/// when it ends with none.
[[nodiscard]] QString countryOf(QStringView title);
/// The country a show's title ends with in brackets, as a folder's name sets it apart ("The Office
/// (US)"): the title shows it and is searched with it. Empty when it ends with none.
[[nodiscard]] QString bracketedCountry(QStringView title);
/// The title without its bracketed country.
[[nodiscard]] QString withoutBracketedCountry(QStringView title);

/// The key a film is grouped and found again by: its title spelled alike and its year.
[[nodiscard]] QString filmKey(QStringView title, std::optional<qint64> year);
/// The key a show is grouped by: its title spelled alike, country aside, then its country.
[[nodiscard]] QString showKey(QStringView title);

/// The key two records of one title share: their catalogue identification once identified (a show's
/// country apart: "The Office (US)" is not "The Office (UK)"), their title and year before, a show's
/// country and year too: records that share it are one title, whose files are copies of one another.
[[nodiscard]] QString recordKey(
    MediaKind kind, std::optional<qint64> tmdbID, QStringView title, std::optional<qint64> year);

/// What a record or a scanned title is known by: its titles (shown, original and alternative once
/// identified, those its former files read as) and its year. A show's country is the first its titles
/// end with, and stands for all of them: the American show's original title "The Office" is still
/// the American show's.
struct Names
{
    QStringList titles;
    std::optional<qint64> year;

    /// Every key of `filmKey` the names give, once each, an elided article set aside too.
    [[nodiscard]] QStringList filmKeys() const;
    /// Every key of `showKey` the names give, each with the names' country, an elided article set
    /// aside too.
    [[nodiscard]] QStringList showKeys() const;
    /// Whether some title of these names and some of `other` are one show's, their countries not
    /// told apart and their years, when both have one, within two years.
    [[nodiscard]] bool sameShow(const Names& other) const;
    /// The country of a show so named; empty when no title gives one.
    [[nodiscard]] QString country() const;
};

/// The key of an episode within its show: its season and number ("s01e05"); empty without them.
[[nodiscard]] QString episodeKey(std::optional<qint64> season, std::optional<qint64> episode);

} // namespace TitleIdentity
