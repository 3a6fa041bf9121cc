#pragma once

#include <QString>
#include <QStringList>

/// Pages of a French tracker site in the usual template, for the page reader and client tests.
namespace FrenchTrackerFixtures {

/// One result row: a name cell holding `link`, then the size, seeders and leechers cells.
inline QString row(const QString& link, const QStringList& cells = { "1,4 Go", "35", "4" })
{
    QString html = "<tr>\n  <td><i class=\"fa fa-film\"></i> " + link + "</td>\n";
    for (const QString& cell : cells)
        html += "  <td class=\"centre\">" + cell + "</td>\n";
    return html + "</tr>\n";
}

/// A results page: a header row then `rows`.
inline QString table(const QString& rows)
{
    return "<html><body><table class=\"table\">\n<thead><tr><th>Nom du torrent</th><th>Taille</th><th>Seed</th>"
           "<th>Leech</th></tr></thead>\n<tbody>\n"
        + rows + "</tbody></table></body></html>";
}

/// A detail page whose download button carries `magnet` as written in the HTML.
inline QString detail(const QString& magnet)
{
    return "<html><body><h1>Détail</h1><div class=\"btn-download\"><a class=\"btn\" href=\"/torrent/1.torrent\">"
           "Torrent</a> <a class=\"btn\" href=\""
        + magnet + "\">Magnet</a></div></body></html>";
}

/// About 1 MB: `count` rows of some 5,000 characters each, row i linking "/detail/<i>" with the
/// name "Film.<i>.FRENCH.1080p", i seeders and 1 leecher.
inline QString largePage(int count = 200)
{
    const QString filler = "<span class=\"info\">" + QString("Détails de la release ").repeated(230) + "</span>";
    QString rows;
    for (int i = 0; i < count; ++i) {
        rows += row(QStringLiteral("<a href=\"/detail/%1\" title=\"Film.%1.FRENCH.1080p\">Film %1</a>").arg(i) + filler,
            { "1,4 Go", QString::number(i), "1" });
    }
    return table(rows);
}

/// A row built to make the detail-link expression backtrack without end: many "/film/<digits>/"
/// steps, no closing quote and no ".html". Without a limit on matching, reading it takes minutes.
inline QString adversarialRow()
{
    return "<tr><td><a href=\"http://x" + QString("/film/1/a.htm").repeated(2'000) + "</td></tr>";
}

/// `adversarialRow` cut to about a thousand characters: each expression still backtracks to its
/// step limit on it. With a detail link in front, the four title expressions run on it too.
inline QString hostileRow(bool withDetailLink)
{
    const QString front = withDetailLink ? "<link href=\"/detail/1\">" : "";
    return "<tr>" + front + "<a href=\"http://x" + QString("/film/1/a.htm").repeated(75);
}

/// Hostile rows up to `characters` characters (the 4 MiB of a page's download cap and more).
inline QString hostilePage(qsizetype characters, bool withDetailLink = true)
{
    const QString each = hostileRow(withDetailLink);
    return each.repeated((characters + each.size() - 1) / each.size());
}

} // namespace FrenchTrackerFixtures
