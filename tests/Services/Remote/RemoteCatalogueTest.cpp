/*
 * Checks the library document sent to the phone, key by key. Each test makes titles with the
 * fixtures, has RemoteCatalogue build and encode them under a fixed clock, and reads the JSON as
 * Qt parses it. Builds go through one helper, so each document is also checked to be valid JSON.
 * Many checks give a default that differs from the expected value, because a missing key would
 * otherwise read as an empty text, 0 or false.
 */
#include "Services/Remote/RemoteCatalogue.h"
#include "TestClock.h"
#include "TitleFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace TitleFixtures;

namespace {

/// The document as the phone reads it back.
class RemoteCatalogueTest : public ::testing::Test
{
protected:
    // `test` answers, for the id of a file, whether it has subtitles; its answer is read back
    // under "hasSubtitles".
    QJsonObject document(const QList<LibraryItem>& items, std::function<bool(const QString&)> test = {})
    {
        // Calling an empty std::function throws, so tests that do not care about subtitles get one
        // that says no to every file.
        if (!test)
            test = [](const QString&) { return false; };
        const QByteArray bytes = RemoteCatalogue::encode(RemoteCatalogue::build(items, test, m_clock));
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(bytes, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << bytes.toStdString();
        return parsed.object();
    }

    // For tests of a single title. The size is checked with EXPECT because ASSERT returns without
    // a value and does not compile in a function that returns one.
    QJsonObject onlyItem(const LibraryItem& item)
    {
        const QJsonArray items = document({ item }).value("items"_L1).toArray();
        EXPECT_EQ(items.size(), 1);
        return items.first().toObject();
    }

    // Lists are compared position by position, so the expected keys must be written in this same
    // sorted order.
    static QStringList keys(const QJsonObject& object)
    {
        QStringList names = object.keys();
        names.sort();
        return names;
    }

    // The 480 milliseconds are there to be dropped: the document's date ends at whole seconds,
    // 19:52:00Z.
    TestClock m_clock { QDateTime(QDate(2026, 12, 11), QTime(19, 52, 0, 480), Qt::UTC) };
};

// The role and the photo are left unset, so their keys appear only for a member to whom a test
// gives them.
CastMember member(qint64 id, qint64 order)
{
    return CastMember { id, u"Acteur %1"_s.arg(id), std::nullopt, std::nullopt, order };
}

} // namespace

TEST_F(RemoteCatalogueTest, AnEmptyLibraryIsADateAndAnEmptyList)
{
    const QJsonObject root = document({});
    EXPECT_EQ(root.value("generatedAt"_L1).toString(), u"2026-12-11T19:52:00Z"_s);
    // toArray() gives an empty array for a missing key too, so the type is checked first.
    EXPECT_TRUE(root.value("items"_L1).isArray());
    EXPECT_TRUE(root.value("items"_L1).toArray().isEmpty());
}

TEST_F(RemoteCatalogueTest, ABareTitleKeepsOnlyItsRequiredKeys)
{
    LibraryItem bare = film(u"Nu"_s);
    bare.media.addedAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const QJsonObject item = onlyItem(bare);
    // The whole set of keys is compared, so an optional value written as null would fail as much
    // as an extra key. Empty lists and a false "favorite" are still written.
    EXPECT_EQ(keys(item),
        QStringList({ u"addedAt"_s, u"distribution"_s, u"favorite"_s, u"files"_s, u"genres"_s, u"id"_s, u"kind"_s,
            u"realisateurs"_s, u"sortTitle"_s, u"title"_s }));
    EXPECT_EQ(item.value("addedAt"_L1).toString(), u"2026-01-02T03:04:05Z"_s);
    EXPECT_EQ(item.value("kind"_L1).toString(), u"movie"_s);
    EXPECT_TRUE(item.value("files"_L1).toArray().isEmpty());
}

TEST_F(RemoteCatalogueTest, EveryFieldIsCopiedUnderItsKey)
{
    LibraryItem full = series(u"Plein"_s, 2020);
    Media& media = full.media;
    media.sortTitle = u"plein"_s;
    // An empty overview is a value, not a missing one, and its key has to stay.
    media.overview = u""_s;
    media.runtime = 42;
    media.genres = { u"Drame"_s, u"Comédie"_s };
    media.posterURL = u"https://img/p.jpg"_s;
    media.backdropURL = u"https://img/b.jpg"_s;
    media.certification = u"12"_s;
    media.rottenTomatoes = 91;
    media.metascore = 77;
    media.trailerURL = u"https://video/t"_s;
    media.tagline = u"Accroche"_s;
    media.tmdbID = 1399;
    // Directors and creators are both filled, so that the names read back show which of the two
    // lists was taken.
    media.directors = { u"Réalisatrice"_s };
    media.creators = { u"Créateur"_s };
    full.userData.favorite = true;
    const QJsonObject item = onlyItem(full);
    EXPECT_EQ(item.value("kind"_L1).toString(), u"series"_s);
    EXPECT_EQ(item.value("sortTitle"_L1).toString(), u"plein"_s);
    EXPECT_EQ(item.value("year"_L1).toInteger(), 2020);
    EXPECT_EQ(item.value("overview"_L1).toString(u"absent"_s), u""_s);
    EXPECT_EQ(item.value("runtime"_L1).toInteger(), 42);
    EXPECT_EQ(item.value("genres"_L1).toArray(), QJsonArray({ u"Drame"_s, u"Comédie"_s }));
    EXPECT_EQ(item.value("posterURL"_L1).toString(), u"https://img/p.jpg"_s);
    EXPECT_EQ(item.value("backdropURL"_L1).toString(), u"https://img/b.jpg"_s);
    EXPECT_EQ(item.value("certification"_L1).toString(), u"12"_s);
    EXPECT_EQ(item.value("rottenTomatoes"_L1).toInteger(), 91);
    EXPECT_EQ(item.value("metascore"_L1).toInteger(), 77);
    EXPECT_EQ(item.value("bandeAnnonceURL"_L1).toString(), u"https://video/t"_s);
    EXPECT_EQ(item.value("tagline"_L1).toString(), u"Accroche"_s);
    EXPECT_EQ(item.value("tmdbID"_L1).toInteger(), 1399);
    EXPECT_TRUE(item.value("favorite"_L1).toBool());
    // A series names its creators, never its directors.
    EXPECT_EQ(item.value("realisateurs"_L1).toArray(), QJsonArray({ u"Créateur"_s }));
}

TEST_F(RemoteCatalogueTest, AFilmNamesItsDirectorsAndASeriesWithoutCreatorsNobody)
{
    LibraryItem movie = film(u"Film"_s);
    movie.media.directors = { u"D"_s };
    movie.media.creators = { u"C"_s };
    LibraryItem show = series(u"Série"_s);
    // Directors alone: a series without creators does not fall back on them, and its list stays
    // empty.
    show.media.directors = { u"D"_s };
    const QJsonArray items = document({ movie, show }).value("items"_L1).toArray();
    EXPECT_EQ(items.at(0).toObject().value("realisateurs"_L1).toArray(), QJsonArray({ u"D"_s }));
    EXPECT_TRUE(items.at(1).toObject().value("realisateurs"_L1).toArray().isEmpty());
}

TEST_F(RemoteCatalogueTest, TheRatingIsImdbsWhenKnownElseTmdbs)
{
    // "rating" holds IMDb's value when there is one, else TMDB's: 7.4 and 8.1 give 8.1. Both are
    // also sent under their own keys, and with neither all three keys are left out.
    const struct
    {
        std::optional<double> tmdb;
        std::optional<double> imdb;
        std::optional<double> rating;
    } cases[] = {
        { 7.4, std::nullopt, 7.4 },
        { 7.4, 8.1, 8.1 },
        { std::nullopt, 6.0, 6.0 },
        { std::nullopt, std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        LibraryItem rated = film(u"Noté"_s);
        rated.media.tmdbRating = c.tmdb;
        rated.media.imdbRating = c.imdb;
        const QJsonObject item = onlyItem(rated);
        const auto read = [&item](const char* key) -> std::optional<double> {
            const QJsonValue value = item.value(QLatin1StringView(key));
            return value.isUndefined() ? std::nullopt : std::optional(value.toDouble());
        };
        EXPECT_EQ(read("rating"), c.rating);
        EXPECT_EQ(read("noteTmdb"), c.tmdb);
        EXPECT_EQ(read("noteImdb"), c.imdb);
    }
}

TEST_F(RemoteCatalogueTest, TheCastIsTheTwelveFirstByBillingOrderKeepingTiesInStoredOrder)
{
    LibraryItem crowded = film(u"Foule"_s);
    // Id 1 gets order 19 and id 20 gets order 0, so cutting the list to twelve before sorting it
    // would keep the wrong members.
    for (qint64 id = 1; id <= 20; ++id)
        crowded.media.cast.append(member(id, 20 - id)); // stored last-billed first
    // Shares order 15 with id 5. Both fall past the twelfth place, which order 10 takes.
    crowded.media.cast.append(member(100, 15));
    crowded.media.cast[0].character = u"Rôle"_s;
    crowded.media.cast[0].profilePath = u"https://img/a.jpg"_s;
    // Id 1 moves from order 19 to 0 and ties with id 20. It is stored first, so a stable sort has
    // to put it first.
    crowded.media.cast[0].order = 0;
    const QJsonArray cast = onlyItem(crowded).value("distribution"_L1).toArray();
    ASSERT_EQ(cast.size(), 12);
    QList<qint64> ids;
    for (const QJsonValue& acteur : cast)
        ids.append(acteur.toObject().value("id"_L1).toInteger());
    // Orders 0 (ids 1 and 20, stored in that order), 1 … 10 (ids 19 … 10).
    EXPECT_EQ(ids, QList<qint64>({ 1, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10 }));
    const QJsonObject first = cast.first().toObject();
    EXPECT_EQ(first.value("nom"_L1).toString(), u"Acteur 1"_s);
    EXPECT_EQ(first.value("role"_L1).toString(), u"Rôle"_s);
    EXPECT_EQ(first.value("photoURL"_L1).toString(), u"https://img/a.jpg"_s);
    // Id 20 has neither a character nor a picture, so both keys are left out.
    EXPECT_FALSE(cast.at(1).toObject().contains("role"_L1));
    EXPECT_FALSE(cast.at(1).toObject().contains("photoURL"_L1));
}

TEST_F(RemoteCatalogueTest, FilesComeInEpisodeOrderWithTheirProgressAndSubtitles)
{
    LibraryItem show = series(u"Série"_s);
    // Files are added out of order, with episode 10 before episode 2, to show that episodes are
    // sorted as numbers and not as text. These variables are copies: later changes go through
    // show.files, where index 0 is season 2, episode 1.
    const VideoFile s2e1 = addFile(show, 2, 1, u"Retour"_s);
    const VideoFile s1e10 = addFile(show, 1, 10);
    const VideoFile s1e2 = addFile(show, 1, 2);
    // A file with neither season nor episode, which is expected ahead of the episodes.
    VideoFile bonus = addFile(show);
    show.files.last().filename = u"a-bonus.mkv"_s;
    // More than a signed 32-bit integer can hold (2,147,483,647), so the size must stay 64-bit all
    // the way to the JSON.
    show.files[0].size = 3'000'000'000;
    show.files[0].runtime = 50;
    show.files[0].episodeOverview = u"Résumé"_s;
    show.files[0].episodeStill = u"https://img/s.jpg"_s;
    setProgress(show, s1e10, 754.5, 3000, false);
    setProgress(show, s1e2, 3000, 3000, true);
    QStringList asked;
    // Notes each id it is asked about, and says yes to one file only, so an answer given to the
    // wrong file shows.
    const QJsonArray files = document({ show }, [&asked, &s1e2](const QString& id) {
        asked.append(id);
        return id == s1e2.id;
    }).value("items"_L1).toArray().first().toObject().value("files"_L1).toArray();

    ASSERT_EQ(files.size(), 4);
    QStringList ids;
    for (const QJsonValue& file : files)
        ids.append(file.toObject().value("id"_L1).toString());
    EXPECT_EQ(ids, QStringList({ bonus.id, s1e2.id, s1e10.id, s2e1.id }));
    // Comparing whole lists catches a file asked twice or left out, as well as a change of order.
    EXPECT_EQ(asked, ids) << "asked once per file, in order";

    // The bonus file has no progress stored: it is written with position 0 and as not watched,
    // while its season is left out.
    const QJsonObject never = files.at(0).toObject();
    EXPECT_EQ(never.value("position"_L1).toDouble(-1), 0);
    EXPECT_FALSE(never.value("watched"_L1).toBool(true));
    EXPECT_FALSE(never.contains("season"_L1));
    EXPECT_EQ(never.value("filename"_L1).toString(), u"a-bonus.mkv"_s);
    EXPECT_TRUE(files.at(1).toObject().value("watched"_L1).toBool());
    EXPECT_TRUE(files.at(1).toObject().value("hasSubtitles"_L1).toBool());
    // The position keeps its fraction of a second.
    EXPECT_EQ(files.at(2).toObject().value("position"_L1).toDouble(), 754.5);
    EXPECT_FALSE(files.at(2).toObject().value("hasSubtitles"_L1).toBool(true));
    const QJsonObject last = files.at(3).toObject();
    EXPECT_EQ(last.value("size"_L1).toInteger(), 3'000'000'000);
    EXPECT_EQ(last.value("season"_L1).toInteger(), 2);
    EXPECT_EQ(last.value("episode"_L1).toInteger(), 1);
    EXPECT_EQ(last.value("episodeTitle"_L1).toString(), u"Retour"_s);
    EXPECT_EQ(last.value("episodeOverview"_L1).toString(), u"Résumé"_s);
    EXPECT_EQ(last.value("episodeStill"_L1).toString(), u"https://img/s.jpg"_s);
    EXPECT_EQ(last.value("runtime"_L1).toInteger(), 50);
}

TEST_F(RemoteCatalogueTest, TitlesKeepTheGivenOrder)
{
    // The titles are sorted neither by name nor by kind, so any sorting done while building the
    // document would show.
    const QJsonArray items
        = document({ series(u"B"_s), film(u"A"_s), film(u"C"_s) }).value("items"_L1).toArray();
    QStringList titles;
    for (const QJsonValue& item : items)
        titles.append(item.toObject().value("title"_L1).toString());
    EXPECT_EQ(titles, QStringList({ u"B"_s, u"A"_s, u"C"_s }));
}
