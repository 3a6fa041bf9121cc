/*
 * Checks how a tracker page is turned into rows and how their texts are cleaned, without any
 * network. A page is cut into table rows; a row counts only with a detail link, a name and a size,
 * and its seeders and leechers come from the cells after the size. Reading is bounded by a limit
 * on each match, a cap on each row's length and a step budget for the page, and a page that spends
 * the budget gives no list at all, as opposed to an empty one. The remaining tests cover whether
 * rows answer a query, entity decoding, name clean-up and the detection of a framed site.
 */
#include "FrenchTrackerFixtures.h"
#include "Services/Download/FrenchTrackerClient.h"
#include "Services/Download/FrenchTrackerText.h"

#include <gtest/gtest.h>

using FrenchTrackerFixtures::row;
using FrenchTrackerFixtures::table;
using PageRow = FrenchTrackerClient::Row;

namespace {

// Spells the rows out for the messages of failed checks.
std::string describe(const QList<PageRow>& rows)
{
    QStringList texts;
    for (const PageRow& each : rows) {
        // The three texts go in with one `arg` call, so a percent marker inside one of them is not
        // filled by the next.
        texts.append(QStringLiteral("{%1 | %2 | %3 | %4 | %5}")
                         .arg(each.detailPath, each.title, each.size)
                         .arg(each.seeders)
                         .arg(each.leechers));
    }
    return texts.join(u' ').toStdString();
}

/// The rows of a page that reads within its budget.
QList<PageRow> readRows(const QString& page)
{
    // No value means that the page cost too much to read, which differs from a page without rows.
    // Here it fails the test and the reading goes on as if empty.
    const std::optional<QList<PageRow>> rows = FrenchTrackerClient::rows(page);
    EXPECT_TRUE(rows) << "given up for its cost";
    return rows.value_or(QList<PageRow>());
}

} // namespace

TEST(FrenchTrackerPage, RowsTakeTheirLinkNameSizeAndCounts)
{
    struct Case
    {
        const char* name;
        QString html;
        QList<PageRow> expected;
    };
    // Where a case gives no cells, `row` supplies "1,4 Go", 35 and 4. The title attribute wins
    // over the link's text on either side of href. After the size, the first two cells with a
    // usable number are the counts: "—", "8", "3", "99" gives 8 and 3. A number too large for 64
    // bits is skipped, so the 6 after it becomes the seeders, while 9999999999 is cut down to
    // 2147483647, the largest int.
    const Case cases[] = {
        { "titleBeforeHref", row(R"(<a title="Some.Film.2020.FRENCH.1080p" href="/detail/4711">Some Film</a>)"),
            { { "/detail/4711", "Some.Film.2020.FRENCH.1080p", "1,4 Go", 35, 4 } } },
        { "titleAfterHref", row(R"(<a class="x" href="/film-hd/4711/some-film.html" title="Some Film 2020">Autre</a>)"),
            { { "/film-hd/4711/some-film.html", "Some Film 2020", "1,4 Go", 35, 4 } } },
        { "absoluteLinkAsWritten", row(R"(<a href="https://www.site.example/serie/12/show-s01e02.html">Show</a>)"),
            { { "https://www.site.example/serie/12/show-s01e02.html", "Show", "1,4 Go", 35, 4 } } },
        { "linkTextSqueezed", row("<a href=\"/detail/1\">\n   Le   Film\t2020  </a>"),
            { { "/detail/1", "Le Film 2020", "1,4 Go", 35, 4 } } },
        { "innerTagsRemoved", row(R"(<a href="/ebook/7/livre.html"><b>Le</b> <span>Livre</span></a>)"),
            { { "/ebook/7/livre.html", "Le Livre", "1,4 Go", 35, 4 } } },
        { "tooltipTailCut", row(R"(<a href="/detail/2" title="Some.Film.2020 Taille: 1.4 Go Seeders: 12">x</a>)"),
            { { "/detail/2", "Some.Film.2020", "1,4 Go", 35, 4 } } },
        { "sousCategoriesMarkerCutWhole", row(R"(<a href="/detail/3" title="Nom Sous-Catégories: Films">x</a>)"),
            { { "/detail/3", "Nom", "1,4 Go", 35, 4 } } },
        { "entitiesDecoded",
            row(R"(<a href="/detail/4" title="Astérix &amp; Obélix &#8211; L&#x27;Empire &amp;lt;VF&amp;gt;">x</a>)"),
            { { "/detail/4", "Astérix & Obélix – L'Empire <VF>", "1,4 Go", 35, 4 } } },
        { "oneCountLeavesLeechersAtZero", row(R"(<a href="/detail/5">Film</a>)", { "700 Mo", "12" }),
            { { "/detail/5", "Film", "700 Mo", 12, 0 } } },
        { "separatorsInsideNumbers", row(R"(<a href="/detail/6">Film</a>)", { "2 GiB", "1 234", "<b>5</b> peers" }),
            { { "/detail/6", "Film", "2 GiB", 1234, 5 } } },
        { "cellsWithoutDigitsSkipped",
            row(R"(<a href="/detail/7">Film</a>)", { "n/a", "12.5 ko", "—", "8", "3", "99" }),
            { { "/detail/7", "Film", "12.5 ko", 8, 3 } } },
        { "overflowingCountSkipped", row(R"(<a href="/detail/8">Film</a>)", { "1 To", "99999999999999999999", "6" }),
            { { "/detail/8", "Film", "1 To", 6, 0 } } },
        { "hugeCountSaturates", row(R"(<a href="/detail/9">Film</a>)", { "1 To", "9999999999", "6" }),
            { { "/detail/9", "Film", "1 To", 2147483647, 6 } } },
        { "noSizeCell", row(R"(<a href="/detail/10">Film</a>)", { "grand", "35", "4" }), {} },
        { "whiteSpaceThenInnerTagEmptiesTheName", row(R"(<a href="/detail/11"> <b>Nom</b></a>)"), {} },
        { "otherLinksAreNoDetail", row(R"(<a href="/categorie/films">Films</a> <a href="/detail/x">x</a>)"), {} },
        { "headerRowsOnly", "<tr><th>Nom</th><th>Taille</th></tr><tr><td>Aucun résultat</td></tr>", {} },
        { "noRowAtAll", "<div><a href=\"/detail/1\">Film</a> 1,4 Go</div>", {} },
    };
    for (const Case& c : cases) {
        // `table` puts a header row in front of each case; its th cells must not add a row.
        const QList<PageRow> rows = readRows(table(c.html));
        EXPECT_EQ(rows, c.expected) << c.name << ": " << describe(rows);
    }
}

TEST(FrenchTrackerPage, RowsStayInPageOrderDuplicatesIncluded)
{
    const QString first = row(R"(<a href="/detail/1">Premier</a>)");
    const QString second = row(R"(<a href="/detail/2">Second</a>)", { "3 Go", "1", "2" });

    // The repeated row stays: the reader does not remove duplicates, it reports the page as it
    // stands.
    const QList<PageRow> rows = readRows(table(first + second + first));

    // Stops the test here if the count is wrong, since `at` below requires valid indexes.
    ASSERT_EQ(rows.size(), 3) << describe(rows);
    EXPECT_EQ(rows.at(0).title, "Premier");
    EXPECT_EQ(rows.at(1).title, "Second");
    EXPECT_EQ(rows.at(2), rows.at(0));
}

TEST(FrenchTrackerPage, BrokenMarkupStillGivesItsRows)
{
    // No "</tr>", no "</td>", an unclosed bold, a stray "<" and a "<>" inside the cells.
    const QString page = "<table><tr><td><a href=\"/detail/1\" title=\"Film Un\">Film Un<td>1 Go<td><b>12<td>3"
                         "<tr><td><a href=\"/detail/2\">Film < Deux</a><td>2 <> Go</td><td>700 Mo<td>5 seeds</td>"
                         "<tr><td><a href=\"/detail/3";

    const QList<PageRow> rows = readRows(page);

    // In the second row "2 <> Go" is not taken for a size, so "700 Mo" is, and "5 seeds" gives 5
    // seeders with no leechers left to read. The third row breaks off inside its link and gives
    // nothing.
    const QList<PageRow> expected {
        { "/detail/1", "Film Un", "1 Go", 12, 3 },
        // The link's text ends at the stray "<".
        { "/detail/2", "Film", "700 Mo", 5, 0 },
    };
    EXPECT_EQ(rows, expected) << describe(rows);
}

TEST(FrenchTrackerPage, CellsKeepTheirPlacesAndLoseTags)
{
    // The empty cell keeps its place as an empty text, so the cells after it do not shift. A cell
    // that is not closed runs to the end of the row, and th cells do not count.
    const QStringList cells = FrenchTrackerClient::cells(
        u"<tr><td class=\"a\"><a href=\"/x\">Nom &amp; co</a></td><td></td><td>  <span>4</span> </td><td>sans fin");

    EXPECT_EQ(cells, QStringList({ "Nom & co", "", "4", "sans fin" }));
    EXPECT_TRUE(FrenchTrackerClient::cells(u"<tr><th>Nom</th></tr>").isEmpty());
}

TEST(FrenchTrackerPage, LargePageReadsEveryRow)
{
    const QString page = FrenchTrackerFixtures::largePage();
    // Makes sure that the page is large enough for the test to mean something.
    ASSERT_GT(page.size(), 1'000'000);

    const QList<PageRow> found = readRows(page);

    ASSERT_EQ(found.size(), 200);
    // Row i has i seeders, so the last row proves that link, name and count stay together to the
    // end of the page.
    EXPECT_EQ(found.at(199), (PageRow { "/detail/199", "Film.199.FRENCH.1080p", "1,4 Go", 199, 1 }));
}

TEST(FrenchTrackerPage, AdversarialRowCannotStallTheReading)
{
    // The match limit gives up on the trap (without it this test runs for minutes); the rows after
    // it still read.
    const QString trap = FrenchTrackerFixtures::adversarialRow();
    const QString good = row(R"(<a href="/detail/2">Bon</a>)");

    // The trap stands twice, each time before a good row: the reading recovers after every one,
    // and the page's budget survives both.
    const QList<PageRow> rows = readRows(table(trap + good + trap + good));

    EXPECT_EQ(rows.size(), 2) << describe(rows);
}

TEST(FrenchTrackerPage, PageIsGivenUpOnceItsStepsAreSpent)
{
    // Each row of these stops at its own limit; hundreds of them made a page cost a minute and
    // more. A real page reads within a quarter of the allowance.
    const QString good = row(R"(<a href="/detail/2">Bon</a>)");
    // Without a detail link a hostile row stops at the link expression; with one, the title
    // expressions run on it as well. Both ways must exhaust the budget.
    for (const bool withDetailLink : { false, true }) {
        // The good row in front can be read, yet the page as a whole gives no value: rows found
        // before the budget ran out are not returned as a partial result.
        const QString hostile = good + FrenchTrackerFixtures::hostilePage(200'000, withDetailLink) + good;
        EXPECT_FALSE(FrenchTrackerClient::rows(table(hostile)).has_value()) << withDetailLink;
    }
    // The second argument replaces the default step budget for the page.
    EXPECT_EQ(FrenchTrackerClient::rows(FrenchTrackerFixtures::largePage(), FrenchTrackerClient::PageSteps / 4)
                  .value_or(QList<PageRow>())
                  .size(),
        200);
    // Twenty steps do not suffice for 200 rows, so even a harmless page is given up on a small
    // enough budget.
    EXPECT_FALSE(FrenchTrackerClient::rows(FrenchTrackerFixtures::largePage(), 20).has_value());
    // An empty page needs no step, so even a budget of zero gives an empty list and not a missing
    // one.
    EXPECT_EQ(FrenchTrackerClient::rows(u"", 0), QList<PageRow>()) << "no row, no step";
}

TEST(FrenchTrackerPage, RowIsReadOnlyUpToItsCap)
{
    // A row whose cells lie beyond the cap gives no row; the rows around it are untouched.
    const QString padding = QString("x").repeated(FrenchTrackerClient::RowLengthCap);
    // The padding follows the link inside the first cell: the link lies within the cap, but the
    // size and count cells lie beyond it, and a row without a size is dropped.
    const QString longRow = row(R"(<a href="/detail/1">Long</a>)" + padding);
    const QString shortRow = row(R"(<a href="/detail/2">Court</a>)");

    const QList<PageRow> rows = readRows(table(shortRow + longRow + shortRow));

    ASSERT_EQ(rows.size(), 2) << describe(rows);
    EXPECT_EQ(rows.at(0).title, "Court");
    EXPECT_EQ(rows.at(1).title, "Court");
}

TEST(FrenchTrackerPage, AnswersLooksForTheQuerysLongerWordsAccentsAside)
{
    struct Case
    {
        const char* name;
        QString query;
        QStringList titles;
        bool expected;
    };
    // Words of two letters, such as "Le" or "Du", are dropped, while three letters, as in "Roi" or
    // "ete", count. One matching word in one title is enough. A query with short words only cannot
    // be judged, so any row answers it, but an empty list never does. Punctuation splits words:
    // "l'empire-contre" is matched by its "empire".
    const Case cases[] = {
        { "shortWordsDropped", "Le Roi", { "Le.Roi.Lion.2019" }, true },
        { "noWordInTitles", "Le Roi", { "La.Reine.2019", "Le.Film" }, false },
        { "onlyShortWords", "Le Du La", { "Autre.Chose" }, true },
        { "accentedQuery", "Été", { "Ete.Indien.2020" }, true },
        { "accentedTitle", "ete", { "L.Été.Meurtrier" }, true },
        { "caseIgnored", "AMÉLIE", { "le.fabuleux.destin.d.amelie" }, true },
        { "anyWordIsEnough", "Astérix mission", { "Mission.Cleopatre" }, true },
        { "wordSplitAtPunctuation", "l'empire-contre", { "Star.Wars.Empire" }, true },
        { "noRows", "Roi", {}, false },
        { "noRowsEvenForShortWords", "Le", {}, false },
    };
    for (const Case& c : cases) {
        QList<PageRow> rows;
        // The counts keep their defaults; only the title varies between the cases.
        for (const QString& title : c.titles)
            rows.append({ "/detail/1", title, "1 Go" });
        EXPECT_EQ(FrenchTrackerClient::answers(rows, c.query), c.expected) << c.name;
    }
}

TEST(FrenchTrackerText, DecodedEntities)
{
    // "&amp;" is decoded ahead of the others, so "&amp;lt;" ends as "<" and "&amp;#233;" as "é".
    // Numbers that name no character stay as written: 55296 is the surrogate 0xD800, 1114112 is
    // one past the last code point 0x10FFFF, and 4294967296 is 2^32, which would wrap to 0 in 32
    // bits. An upper-case X and names outside the known set are left alone too.
    const std::pair<QString, QString> cases[] = {
        { "A &amp; B &quot;C&quot;&nbsp;&lt;D&gt;", "A & B \"C\" <D>" },
        { "&amp;lt;b&amp;gt;", "<b>" },
        { "&#233;t&#xE9; &#xe9;", "été é" },
        { "&#128512;", QString::fromUtf8("😀") },
        { "&#55296; &#xD800;", "&#55296; &#xD800;" },
        { "&#1114112; &#x110000;", "&#1114112; &#x110000;" },
        { "&#4294967296;", "&#4294967296;" },
        { "&#12ab; &#X41; &#x; &#;", "&#12ab; &#X41; &#x; &#;" },
        { "&amp;#233;", "é" },
        { "&eacute;", "&eacute;" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(FrenchTrackerText::decodedEntities(text), expected) << text.toStdString();
}

TEST(FrenchTrackerText, NameCleanUps)
{
    EXPECT_EQ(FrenchTrackerText::squeezedWhitespace(" \n Le \t Film\r\n2020  "), "Le Film 2020");
    // The name is cut at the first marker: with "Leechers: 2 Seeders: 1" both go. A space before
    // the colon is accepted, but the case must match, so "taille:" stays. A text that starts with
    // a marker leaves an empty name.
    const std::pair<QString, QString> names[] = {
        { "Nom Taille : 1 Go", "Nom" },
        { "Nom Leechers: 2 Seeders: 1", "Nom" },
        { "Nom Complétés: 10", "Nom" },
        { "Nom Catégories: Film", "Nom" },
        { "Nom taille: 1 Go", "Nom taille: 1 Go" },
        { "Sans marqueur", "Sans marqueur" },
        { "Taille: 1 Go", "" },
    };
    for (const auto& [text, expected] : names)
        EXPECT_EQ(FrenchTrackerText::releaseNameOnly(text), expected) << text.toStdString();
}

TEST(FrenchTrackerPage, EmbeddedSiteOfASmallPortalPage)
{
    // The line break inside the tag is deliberate: src must be found on a later line than the
    // tag's name.
    const QString frame = R"(<iframe width="100%" class="site"
        src="https://www.site.example/accueil?x=1&amp;y=2" frameborder="0"></iframe>)";
    // `length` is the size of the padding, not that of the whole page.
    const auto padded = [](const QString& content, int length) {
        return "<html><body>" + content + "<p>" + QString("a").repeated(length) + "</p></body></html>";
    };
    struct Case
    {
        const char* name;
        QString page;
        std::optional<QString> expected;
    };
    // The address is returned as written, with "&amp;" still encoded. Size is counted in visible
    // characters: 7,000 times "e" plus a combining accent is 14,000 UTF-16 units but 7,000
    // characters, and the page still passes as small. The source must be absolute, with a host and
    // a web scheme, and the tag in lower case. No list of known hosts is applied here.
    const Case cases[] = {
        { "smallPortal", padded(frame, 5'000), "https://www.site.example/accueil?x=1&amp;y=2" },
        { "largePageIsTheSiteItself", padded(frame, 20'000), std::nullopt },
        { "decomposedAccentsCountOnce", padded(frame, 0) + QString("e\u0301").repeated(7'000),
            "https://www.site.example/accueil?x=1&amp;y=2" },
        { "relativeSource", padded(R"(<iframe src="/site/accueil"></iframe>)", 10), std::nullopt },
        { "noHost", padded(R"(<iframe src="https:///accueil"></iframe>)", 10), std::nullopt },
        { "otherScheme", padded(R"(<iframe src="file:///etc/passwd"></iframe>)", 10), std::nullopt },
        { "upperCaseTag", padded(R"(<IFRAME src="https://a.example/"></IFRAME>)", 10), std::nullopt },
        { "noFrame", padded("", 10), std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrenchTrackerClient::embeddedSite(c.page), c.expected) << c.name;
}
