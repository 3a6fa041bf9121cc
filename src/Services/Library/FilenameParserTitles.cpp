// How people write a title around what it is: its article after a comma for sorting ("Godfather,
// The"), an edition after it ("Aliens - Director's Cut", "Version longue"), the media servers' tags in
// braces, and the number of its place among a saga's films ("1 - Title (1981)").
#include "Platform/IcuRegex.h"
#include "Services/Library/FilenameParserInternals.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace FilenameParser {

using namespace Internals;

namespace {

// The articles a title may be sorted without, English and French, as `Media::sortKey` knows them.
const QString TrailingArticle = uR"(^(.+?)\s*,\s*(the|an|a|les|le|la|l'|une|un|des)$)"_s;

// The editions the naming guides and download managers write after a title (Plex's and Radarr's
// edition names, tinyMediaManager's "Title - Edition"), with their article ("Blade.Runner.The.Final.Cut"),
// and their French forms. Those that are release words already end the title ("Extended", "Unrated",
// "Theatrical", "IMAX").
const QString EditionAtEnd
    = uR"(^(.+?)[\s\-–—]+(?:(?:the|l[ae])\s+|l')?(?:director'?s?\s+cut|final\s+cut|redux|)"
      uR"((?:special|ultimate|definitive|deluxe|collector'?s?|(?:\d{1,3}(?:st|nd|rd|th)\s+)?anniversary))"
      uR"(\s+(?:edition|cut)|version\s+(?:longue|int[ée]grale|courte|cin[ée]ma|restaur[ée]e|)"
      uR"(remasteris[ée]e)|[ée]dition\s+(?:sp[ée]ciale|collector|ultime|d[ée]finitive)|)"
      uR"(montage\s+du\s+r[ée]alisateur)$)"_s;

// The last words of those editions: a title ending otherwise skips the search.
const QSet<QString>& editionLastWords()
{
    static const QSet<QString> words { u"cut"_s, u"edition"_s, u"redux"_s, u"longue"_s, u"intégrale"_s, u"integrale"_s,
        u"courte"_s, u"cinéma"_s, u"cinema"_s, u"restaurée"_s, u"restauree"_s, u"remasterisée"_s, u"remasterisee"_s,
        u"spéciale"_s, u"speciale"_s, u"collector"_s, u"ultime"_s, u"définitive"_s, u"definitive"_s, u"réalisateur"_s,
        u"realisateur"_s };
    return words;
}

const QSet<QString>& sortedArticles()
{
    static const QSet<QString> articles { u"the"_s, u"a"_s, u"an"_s, u"le"_s, u"la"_s, u"les"_s, u"l'"_s, u"un"_s,
        u"une"_s, u"des"_s };
    return articles;
}

// Plex's edition and the servers' ids in braces ("{edition-Final Cut}", "{tmdb-693134}", "{imdb-tt…}").
const QString ServerTag = uR"(\{\s*(?:edition|tmdb|imdb|tvdb)-[^}]*\})"_s;

// A number of one to three digits, then a dash or a full stop and a space, before the title.
const QString OrderNumber = uR"(^\s*(\d{1,3})\s*(?:-|–|\.)\s+(?=\S))"_s;

QString withArticle(const QString& article, const QString& title)
{
    QString front = article;
    front[0] = front.at(0).toUpper();
    return front.endsWith(u'\'') ? front + title : front + u' ' + title;
}

bool isOnlyAnArticle(const QString& text)
{
    return text.isEmpty() || sortedArticles().contains(lowerKey(text));
}

QString withoutEdition(const QString& title)
{
    const qsizetype space = title.lastIndexOf(u' ');
    if (space < 0 || !editionLastWords().contains(lowerKey(QStringView(title).sliced(space + 1))))
        return title;
    const std::optional<IcuRegex::UnitMatch> edition = IcuRegex::firstMatch(IcuRegex::cached(EditionAtEnd), title);
    if (!edition)
        return title;
    // A title that is an edition's name is kept whole ("The Final Cut").
    const QString rest = cleanTitle(edition->groups.at(1));
    return isOnlyAnArticle(rest) ? title : rest;
}

QString withArticleInFront(const QString& title)
{
    if (!title.contains(u','))
        return title;
    const std::optional<IcuRegex::UnitMatch> sorted = IcuRegex::firstMatch(IcuRegex::cached(TrailingArticle), title);
    return sorted ? withArticle(sorted->groups.at(2), sorted->groups.at(1)) : title;
}

} // namespace

namespace Internals {

QString titleAsShown(const QString& title)
{
    return withArticleInFront(withoutEdition(title));
}

std::optional<QString> withArticleAfterYear(const QString& title, QStringView afterYear)
{
    const QStringView rest = afterYear.trimmed();
    if (!rest.startsWith(u','))
        return std::nullopt;
    const QString article = rest.sliced(1).trimmed().toString();
    if (!sortedArticles().contains(lowerKey(article)))
        return std::nullopt;
    return withArticle(article, title);
}

QString withoutServerTags(const QString& stem)
{
    if (!stem.contains(u'{'))
        return stem;
    return IcuRegex::replaced(IcuRegex::cached(ServerTag), stem, [](const QString&) { return u" "_s; });
}

} // namespace Internals

std::optional<OrderedName> orderedName(QStringView name)
{
    if (name.isEmpty() || !name.front().isDigit())
        return std::nullopt;
    const std::optional<IcuRegex::UnitMatch> order = IcuRegex::firstMatch(IcuRegex::cached(OrderNumber), name);
    if (!order)
        return std::nullopt;
    return OrderedName { IcuRegex::groupInteger(*order, 1).value_or(0), name.sliced(order->end).toString() };
}

} // namespace FilenameParser
