/*
 * Checks how catalogue candidates, reviews, filmographies and releases are cut, sorted and turned
 * into the pages of remote browsing. Small builders make inputs with predictable ids and titles,
 * and most tests run a table of cases through one function of RemoteBrowsing. A result is compared
 * as it stands or written by JsonWriter and parsed again by Qt, which also shows whether an
 * optional key is left out. The tests share no state, so their order does not matter.
 */
#include "Services/Remote/RemoteBrowsing.h"

#include "Services/Remote/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;
using namespace RemoteBrowsing;

namespace {

// Takes a document whose root is an array or an object. A parse error is reported with the bytes
// but does not stop the test: the document is then null and reads as an empty object, so a size of
// 0 counts only together with the error check.
template <typename T> QJsonValue readBack(const T& document)
{
    const QByteArray bytes = JsonWriter::document(document);
    QJsonParseError error;
    const QJsonDocument read = QJsonDocument::fromJson(bytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << bytes.toStdString();
    return read.isArray() ? QJsonValue(read.array()) : QJsonValue(read.object());
}

// The defaults make a candidate without a rating but with a poster, which is enough to be kept as
// a suggestion; a test turns the poster off to see the title dropped.
MetadataCandidate candidate(qint64 id, std::optional<double> rating = std::nullopt, bool poster = true)
{
    MetadataCandidate made;
    made.id = id;
    made.title = u"Titre %1"_s.arg(id);
    made.rating = rating;
    if (poster)
        made.posterURL = u"https://img/%1.jpg"_s.arg(id);
    return made;
}

// Ids run from firstID and stop before firstID + count: candidates(25, 600) gives 600 to 624.
QList<MetadataCandidate> candidates(qint64 count, qint64 firstID = 1)
{
    QList<MetadataCandidate> made;
    for (qint64 id = firstID; id < firstID + count; ++id)
        made.append(candidate(id));
    return made;
}

template <typename T> QList<qint64> idsOf(const QList<T>& list)
{
    QList<qint64> ids;
    for (const T& element : list)
        ids.append(element.id);
    return ids;
}

// Only the title and the seeders are set, so a definition or a language expected from such a
// release has to be read out of its title.
ReleaseResult release(const QString& title, std::optional<int> seeders = std::nullopt)
{
    ReleaseResult made;
    made.title = title;
    made.seeders = seeders;
    return made;
}

// Titles are numbered from 1, so the title at index 40 is "Titre 41", the first of the third page
// of twenty.
QList<DiscoverFeed::BrowsedTitle> browsed(int count)
{
    QList<DiscoverFeed::BrowsedTitle> titles;
    for (int i = 1; i <= count; ++i)
        titles.append({ u"Titre %1"_s.arg(i), std::nullopt, { release(u"Titre.%1.1080p"_s.arg(i)) } });
    return titles;
}

} // namespace

TEST(RemoteBrowsingTest, PagesAreBroughtIntoOneToAThousand)
{
    // Both ends of qint64 are asked as well, since the number is brought into range whatever its
    // size: 1001 gives 1000, and so does the largest value.
    const struct
    {
        qint64 asked;
        qint64 page;
    } cases[] = {
        { std::numeric_limits<qint64>::min(), 1 },
        { -3, 1 },
        { 0, 1 },
        { 1, 1 },
        { 1000, 1000 },
        { 1001, 1000 },
        { std::numeric_limits<qint64>::max(), 1000 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(page(c.asked), c.page) << c.asked;
}

TEST(RemoteBrowsingTest, EachSuggestionPageReadsItsCataloguePages)
{
    using S = SuggestionSource;
    // The first page reads the trending lists, which have no page number; 0 and negative pages
    // count as the first.
    const QList<S> trending { { MediaKind::movie, std::nullopt }, { MediaKind::series, std::nullopt } };
    const struct
    {
        // From page 2 on, page p reads film pages 2p - 3 and 2p - 2 and series page p - 1. Page 3
        // thus reads films 3 and 4 and series 2. The largest value is first brought down to 1000,
        // which gives 1997, 1998 and 999.
        qint64 page;
        QList<S> sources;
    } cases[] = {
        { 1, trending },
        { 0, trending },
        { -7, trending },
        { 2, { { MediaKind::movie, 1 }, { MediaKind::movie, 2 }, { MediaKind::series, 1 } } },
        { 3, { { MediaKind::movie, 3 }, { MediaKind::movie, 4 }, { MediaKind::series, 2 } } },
        { std::numeric_limits<qint64>::max(),
            { { MediaKind::movie, 1997 }, { MediaKind::movie, 1998 }, { MediaKind::series, 999 } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(suggestionSources(c.page), c.sources) << c.page;
}

TEST(RemoteBrowsingTest, SuggestionsDropOwnedAndPosterlessTitlesAndSortByRating)
{
    // The owned title, 603, and the one without a poster, 3, have the two highest ratings, so
    // either would come first if it were let through.
    const QList<MetadataCandidate> gathered { candidate(1, 6.0), candidate(2, 7.5), candidate(3, 9.0, false),
        candidate(603, 9.5), candidate(4), candidate(5, 7.5), candidate(2, 7.5) };
    const QList<RemoteExtras::Voisin> kept = suggestions(gathered, { 603 }, 1);
    EXPECT_EQ(idsOf(kept), QList<qint64>({ 2, 5, 2, 1, 4 }))
        << "equal ratings keep their order, a missing one counts as 0, duplicates stay";
    for (const RemoteExtras::Voisin& voisin : kept)
        EXPECT_FALSE(voisin.possede);

    // One candidate goes because it is owned, the other for want of a poster, which leaves an
    // empty page from a list that was not empty.
    const QList<MetadataCandidate> onlyOwnedOrBare { candidate(603, 8.0), candidate(7, 8.0, false) };
    EXPECT_EQ(readBack(suggestions(onlyOwnedOrBare, { 603 }, 1)).toArray().size(), 0);
}

TEST(RemoteBrowsingTest, TheFirstSuggestionPageHoldsTwentyFourAndLaterOnesSixty)
{
    // A hundred candidates exceed both limits. Page 1000 still gets sixty from the same list: the
    // page number chooses the limit here and skips nothing, as the candidates given are already
    // those of that page.
    const QList<MetadataCandidate> many = candidates(100);
    const struct
    {
        qint64 page;
        qsizetype count;
    } cases[] = { { 1, 24 }, { 0, 24 }, { 2, 60 }, { 1000, 60 } };
    for (const auto& c : cases)
        EXPECT_EQ(readBack(suggestions(many, {}, c.page)).toArray().size(), c.count) << c.page;
}

TEST(RemoteBrowsingTest, ComplementsKeepSixReviewsAndEighteenSimilarTitles)
{
    QList<TMDBReview> reviews;
    for (int i = 0; i < 10; ++i)
        reviews.append({ u"r%1"_s.arg(i), u"Auteur %1"_s.arg(i), u"Texte"_s, std::nullopt, std::nullopt });
    // A review without an author is signed "Anonyme"; one without content keeps its key, with an
    // empty text.
    reviews[0].author.reset();
    reviews[0].content.reset();
    // Reviews 1, 2 and 3 cover the three states of a rating: given, missing from the author
    // details, and without any details. Only the first writes a "note".
    reviews[1].authorDetails = TMDBReview::AuthorDetails { 8.0, std::nullopt };
    reviews[2].authorDetails = TMDBReview::AuthorDetails {};
    // Starting at 600 puts the owned title, 603, at index 3, well inside the eighteen kept.
    QList<MetadataCandidate> similar = candidates(25, 600);

    // The qualified name is needed: the variable being declared is already in scope in its own
    // initializer and hides the function.
    const QJsonObject charge = readBack(RemoteBrowsing::charge(reviews, similar, { 603 })).toObject();
    const QJsonArray avis = charge.value("avis"_L1).toArray();
    const QJsonArray similaires = charge.value("similaires"_L1).toArray();
    ASSERT_EQ(avis.size(), 6);
    ASSERT_EQ(similaires.size(), 18);
    EXPECT_EQ(avis.at(0).toObject().value("auteur"_L1).toString(), u"Anonyme"_s);
    EXPECT_EQ(avis.at(0).toObject().value("texte"_L1).toString(u"absent"_s), u""_s);
    EXPECT_EQ(avis.at(1).toObject().value("note"_L1).toDouble(), 8.0);
    EXPECT_FALSE(avis.at(2).toObject().contains("note"_L1)) << "author details without a rating";
    EXPECT_FALSE(avis.at(3).toObject().contains("note"_L1)) << "no author details";
    // Unlike the suggestions, similar titles keep the owned ones in their place and mark them.
    EXPECT_EQ(similaires.at(3).toObject().value("id"_L1).toInteger(), 603);
    EXPECT_TRUE(similaires.at(3).toObject().value("possede"_L1).toBool());
    // The default of true makes a missing key fail, where a plain toBool() would read it as false.
    EXPECT_FALSE(similaires.at(0).toObject().value("possede"_L1).toBool(true));
}

TEST(RemoteBrowsingTest, ARoleSheetListsRecentYearsFirstThenPopularity)
{
    const auto role = [](qint64 id, std::optional<qint64> year, double popularity) {
        PersonRole made;
        made.tmdbID = id;
        made.title = u"Titre %1"_s.arg(id);
        made.year = year;
        made.popularity = popularity;
        return made;
    };
    // Ids 4 and 1 share 2021 and are parted by popularity, 9 before 5. Id 2 has the highest
    // popularity, 50, but no year, and so comes last.
    TMDBClient::Filmography person { u"Léa Seydoux"_s, std::nullopt, std::nullopt,
        { role(1, 2021, 5), role(2, std::nullopt, 50), role(3, 1999, 1), role(4, 2021, 9) } };
    // This is the role with id 2, found at index 3 once sorted.
    person.roles[1].kind = MediaKind::series;
    const RemotePersonne::Fiche sheet = fiche(person, { 3 });
    EXPECT_EQ(idsOf(sheet.roles), QList<qint64>({ 4, 1, 3, 2 }));
    EXPECT_TRUE(sheet.roles.at(2).possede);
    EXPECT_TRUE(sheet.roles.at(3).serie);
    const QJsonObject read = readBack(sheet).toObject();
    EXPECT_EQ(read.value("nom"_L1).toString(), u"Léa Seydoux"_s);
    EXPECT_FALSE(read.contains("biographie"_L1));
    EXPECT_FALSE(read.contains("photoURL"_L1));

    // Fifty-five roles exceed the limit of forty on a sheet.
    TMDBClient::Filmography prolific { u"X"_s, u"Bio"_s, u"https://img/x"_s, {} };
    for (int i = 0; i < 55; ++i)
        prolific.roles.append(role(i, 2000 + i, 1));
    EXPECT_EQ(readBack(fiche(prolific, {})).toObject().value("roles"_L1).toArray().size(), 40);
}

TEST(RemoteBrowsingTest, DiscoverPagesHoldTwentyTitlesAndNothingPastTheLast)
{
    // Forty-five titles make two full pages and a third of five, so page 4 is the first empty one.
    const QList<DiscoverFeed::BrowsedTitle> titles = browsed(45);
    const struct
    {
        qint64 page;
        QString first;
        qsizetype count;
    } cases[] = {
        { 1, u"Titre 1"_s, 20 },
        { 0, u"Titre 1"_s, 20 },
        { 3, u"Titre 41"_s, 5 },
        { 4, QString(), 0 },
        { std::numeric_limits<qint64>::max(), QString(), 0 },
    };
    for (const auto& c : cases) {
        const QList<DiscoverFeed::BrowsedTitle> page = discoverPage(titles, c.page);
        ASSERT_EQ(page.size(), c.count) << c.page;
        // first() must not be called on an empty list, which is what pages past the last give.
        if (c.count > 0) {
            EXPECT_EQ(page.first().title, c.first);
        }
    }
}

TEST(RemoteBrowsingTest, OnlyRecentOrdersByDate)
{
    // The match is exact, capitals included: "Recent", like an empty or another word, falls back
    // to popularity.
    const struct
    {
        QString ordre;
        DiscoverFeed::Order order;
    } cases[] = {
        { u"recent"_s, DiscoverFeed::Order::newest },
        { u"populaire"_s, DiscoverFeed::Order::popularity },
        { u""_s, DiscoverFeed::Order::popularity },
        { u"Recent"_s, DiscoverFeed::Order::popularity },
    };
    for (const auto& c : cases)
        EXPECT_EQ(order(c.ordre), c.order) << c.ordre.toStdString();
}

TEST(RemoteBrowsingTest, ADiscoverEntryTakesTheBestOfItsReleases)
{
    // Each value is taken over all the releases, not from one chosen release: in the first case
    // 1080 and the French come from one, the 12 seeders from the other. "French" inside a film's
    // own title does not make it French, and no releases give zeros.
    const struct
    {
        QList<ReleaseResult> releases;
        std::optional<QString> localID;
        qint64 sources;
        qint64 definition;
        bool francais;
    } cases[] = {
        { { release(u"Film.2019.MULTi.1080p"_s), release(u"Film 2019 720p"_s, 12) }, std::nullopt, 12, 1080, true },
        { { release(u"Film.2019.VF.720p"_s, 3) }, u"ID"_s, 3, 720, true },
        // A hyphen parts release words as a dot does.
        { { release(u"Film-VF-720p"_s) }, std::nullopt, 0, 720, true },
        { { release(u"The.French.Dispatch.2021.720p"_s) }, std::nullopt, 0, 720, false },
        { {}, std::nullopt, 0, 0, false },
    };
    for (const auto& c : cases) {
        DiscoverEntry entry { candidate(9, 7.1), c.releases, c.localID };
        const QJsonObject read = readBack(entree(entry)).toObject();
        EXPECT_EQ(read.value("id"_L1).toInteger(), 9);
        EXPECT_EQ(read.value("note"_L1).toDouble(), 7.1);
        EXPECT_EQ(read.value("possede"_L1).toBool(), c.localID.has_value());
        // The default of -1 tells a missing key from a true 0, which the cases without seeders
        // expect.
        EXPECT_EQ(read.value("sources"_L1).toInteger(-1), c.sources);
        EXPECT_EQ(read.value("definition"_L1).toInteger(-1), c.definition);
        EXPECT_EQ(read.value("francais"_L1).toBool(), c.francais);
    }
}
