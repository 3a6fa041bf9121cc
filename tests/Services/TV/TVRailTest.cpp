/*
 * Checks the pure functions that turn a library and a moment into the rails of the TV screen: the
 * seeded shuffle, the seed taken from the UTC day, and the build that joins them. The build tests
 * compare ids and order, because which rails appear, in what order and with which titles is the
 * whole result. The thresholds and caps are approached from both sides or passed by a few titles,
 * so a shift by one shows. The shuffled rails are compared with a direct call to `shuffled` using
 * the day's seed, so they rely on the shuffle tests for the exact order.
 */
#include "Services/TV/TVRail.h"

#include "Titres.h"

#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Returns a pointer into the list it is given, valid as long as that list is, and null when the
// rail was not built. A missing rail is a normal outcome in several tests.
const TVRail* rail(const QList<TVRail>& rails, const QString& id)
{
    for (const TVRail& candidate : rails) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

// Pads the numbers to two digits so that ids, and the titles taken from them, sort as text in the
// order of their numbers: "a02" comes before "a10". Without a `shape`, the items have no file and
// share the default date.
QList<LibraryItem> numbered(const QString& prefix, int count, const std::function<void(Titre&, int)>& shape = {})
{
    QList<LibraryItem> items;
    for (int i = 0; i < count; ++i) {
        Titre titre(prefix + QString::number(i).rightJustified(2, u'0'));
        if (shape)
            shape(titre, i);
        items.append(titre);
    }
    return items;
}

} // namespace

TEST(TVRailShuffle, FollowsTheSeededGeneratorExactly)
{
    const QStringList letters { u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs, u"E"_qs };
    const struct
    {
        // The expected orders are written out in full, so any change in the generator or in the
        // way its numbers are used fails here, even if the result is still a valid permutation.
        // Zero works as a seed like any other, and lists of one title or none come back as they
        // were.
        quint64 seed;
        QStringList input;
        QStringList expected;
    } cases[] = {
        { 20000, letters, { u"B"_qs, u"C"_qs, u"A"_qs, u"E"_qs, u"D"_qs } },
        { 0, letters, { u"A"_qs, u"C"_qs, u"D"_qs, u"B"_qs, u"E"_qs } },
        { 20000, { u"A"_qs }, { u"A"_qs } },
        { 20000, {}, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TVRail::shuffled(c.input, c.seed), c.expected) << c.seed << " " << c.input.join(u',').toStdString();
}

TEST(TVRailShuffle, DaySeedChangesAtMidnightUTC)
{
    const QDateTime midnight(QDate(2026, 12, 13), QTime(0, 0), Qt::UTC);
    // The seed is the number of whole UTC days since 1 January 1970. It therefore holds from
    // midnight to 23:59:59, 86399 seconds later, and rises by one a second after that.
    const quint64 day = quint64(QDate(1970, 1, 1).daysTo(midnight.date()));
    EXPECT_EQ(TVRail::daySeed(midnight), day);
    EXPECT_EQ(TVRail::daySeed(midnight.addSecs(86399)), day);
    EXPECT_EQ(TVRail::daySeed(midnight.addSecs(86400)), day + 1);
    EXPECT_EQ(TVRail::daySeed(midnight.addSecs(-1)), day - 1);
    // Paris is an hour ahead: 00:30 there is still the previous UTC day.
    EXPECT_EQ(TVRail::daySeed(QDateTime(QDate(2026, 12, 13), QTime(0, 30), QTimeZone("Europe/Paris"))), day - 1);
}

TEST(TVRailBuild, SmallLibrariesGiveOnlyTheRailsTheyFill)
{
    EXPECT_TRUE(TVRail::build({}, Titre::Jour).isEmpty());

    // One title is enough for "recent" and "movies", which have no minimum above one, whereas
    // "new" and the genres need four.
    const QList<TVRail> one = TVRail::build({ Titre(u"seul"_qs).fichier() }, Titre::Jour);
    EXPECT_EQ(railIds(one), (QStringList { u"recent"_qs, u"movies"_qs }));
    EXPECT_EQ(idsOf(one[1].items), QStringList { u"seul"_qs });
    EXPECT_EQ(one[0].title, u"Récemment ajoutés"_qs);

    // Three never-watched titles and a genre of three make no rail; the fourth makes both.
    const auto library
        = [](int count) { return numbered(u"t"_qs, count, [](Titre& t, int) { t.genres({ u"Drame"_qs }); }); };
    EXPECT_EQ(railIds(TVRail::build(library(3), Titre::Jour)), (QStringList { u"recent"_qs, u"movies"_qs }));
    EXPECT_EQ(railIds(TVRail::build(library(4), Titre::Jour)),
        (QStringList { u"recent"_qs, u"movies"_qs, u"new"_qs, u"genre-Drame"_qs }));
}

TEST(TVRailBuild, EveryRailInItsPlaceWithItsTitle)
{
    // Four unwatched titles of one genre are the least that bring out both "new" and the genre
    // rail. The started favourite then gives "resume" and "list", and the watched series gives
    // "series", so seven rails show at once and their relative order can be checked.
    QList<LibraryItem> library = numbered(u"new"_qs, 4, [](Titre& t, int) { t.genres({ u"Action"_qs }); });
    library << Titre(u"encours"_qs).arrete(1800, 3600).favori() << Titre(u"serie"_qs, MediaKind::series).vu();
    const QList<TVRail> rails = TVRail::build(library, Titre::Jour);
    // The genre rail takes the name of the genre as its title, while the others have fixed ones.
    const QStringList titles = [&rails] {
        QStringList list;
        for (const TVRail& r : rails)
            list.append(r.title);
        return list;
    }();
    EXPECT_EQ(railIds(rails),
        (QStringList {
            u"resume"_qs, u"recent"_qs, u"list"_qs, u"movies"_qs, u"series"_qs, u"new"_qs, u"genre-Action"_qs }));
    EXPECT_EQ(titles,
        (QStringList { u"Reprendre"_qs, u"Récemment ajoutés"_qs, u"Mes coups de cœur"_qs, u"Films"_qs, u"Séries"_qs,
            u"Jamais regardés"_qs, u"Action"_qs }));
}

TEST(TVRailBuild, CapsKeepTheLatest)
{
    // Added one day apart, played one hour apart: the newest come first.
    const QList<LibraryItem> added = numbered(u"a"_qs, 25, [](Titre& t, int i) { t.ajouteLe(Titre::Jour.addDays(i)); });
    const QList<LibraryItem> started
        = numbered(u"r"_qs, 21, [](Titre& t, int i) { t.arrete(1800, 3600, Titre::Jour.addSecs(3600 * i)); });
    // The list is shuffled first and cut to 30 afterwards. Cutting first would keep the last five
    // of the 35 titles out of the rail whatever the day.
    const QList<LibraryItem> unwatched = numbered(u"n"_qs, 35);
    const struct
    {
        QString rail;
        QList<LibraryItem> library;
        // `numbered` goes from oldest to newest, so the expected lists are read backwards and then
        // cut. For "recent", 25 titles against a cap of 24 give a24 down to a01, and a00 drops
        // out; for "resume", 21 against 20 drop r00.
        QStringList expected;
    } cases[] = {
        { u"recent"_qs, added, idsOf(QList<LibraryItem>(added.crbegin(), added.crend()).mid(0, 24)) },
        { u"resume"_qs, started, idsOf(QList<LibraryItem>(started.crbegin(), started.crend()).mid(0, 20)) },
        { u"new"_qs, unwatched, idsOf(TVRail::shuffled(unwatched, TVRail::daySeed(Titre::Jour)).mid(0, 30)) },
    };
    for (const auto& c : cases) {
        const QList<TVRail> rails = TVRail::build(c.library, Titre::Jour);
        const TVRail* capped = rail(rails, c.rail);
        ASSERT_TRUE(capped) << c.rail.toStdString();
        EXPECT_EQ(idsOf(capped->items), c.expected) << c.rail.toStdString();
    }
}

TEST(TVRailBuild, ResumeAndNeverWatchedFollowEachFilesProgress)
{
    const struct
    {
        const char* name;
        Titre titre;
        // "Resume" needs real progress. With a known duration the share counts: 30 of 3600 seconds
        // is 0.8 % and 3390 is 94.2 %, both outside the range. With a duration of 0 no share can
        // be computed, so the position decides, with 59 seconds too early and 61 enough.
        bool resume;
        // Not the opposite of `resume`. A title barely started or nearly over still counts as
        // never watched, whereas a watched film, or a series with one watched episode and an
        // unstarted one, belongs to neither rail.
        bool fresh;
    } cases[] = {
        { "half of a known duration", Titre(u"x"_qs).arrete(1800, 3600), true, false },
        { "no progress at all", Titre(u"x"_qs).fichier(), false, true },
        { "no files", Titre(u"x"_qs), false, true },
        { "unknown duration past a minute", Titre(u"x"_qs).arrete(61, 0), true, false },
        { "unknown duration within the first minute", Titre(u"x"_qs).arrete(59, 0), false, true },
        { "just started (under 1 %)", Titre(u"x"_qs).arrete(30, 3600), false, true },
        { "nearly over (past 94 %)", Titre(u"x"_qs).arrete(3390, 3600), false, true },
        { "watched film", Titre(u"x"_qs).vu(), false, false },
        { "series with one episode watched, next unstarted", Titre(u"x"_qs, MediaKind::series).vu().fichier(), false,
            false },
    };
    for (const auto& c : cases) {
        // Three unwatched companions so that a fourth never-watched title makes the rail show.
        QList<LibraryItem> library = numbered(u"c"_qs, 3);
        library.append(c.titre);
        const QList<TVRail> rails = TVRail::build(library, Titre::Jour);
        const TVRail* resume = rail(rails, u"resume"_qs);
        const TVRail* fresh = rail(rails, u"new"_qs);
        // The null test comes first because the rail may not exist. With a watched title, for
        // instance, just the three companions are left for "new" and the rail is not built, which
        // counts as the title being absent.
        EXPECT_EQ(resume && idsOf(resume->items).contains(u"x"_qs), c.resume) << c.name;
        EXPECT_EQ(fresh && idsOf(fresh->items).contains(u"x"_qs), c.fresh) << c.name;
    }
}

TEST(TVRailBuild, TitlesSortByCodePointsAfterComposition)
{
    // The comparison is by code point and not by language rules, so capitals come before small
    // letters: Babel, Zorro, avatar. The fourth title begins with E followed by a combining
    // accent. Composed, it becomes É (U+00C9) and sorts after "a"; left as it was, its plain E
    // would place it between Babel and Zorro.
    const QList<LibraryItem> library { Titre(u"e"_qs).nomme(u"E\u0301t\u00e9"_qs), Titre(u"a"_qs).nomme(u"avatar"_qs),
        Titre(u"z"_qs).nomme(u"Zorro"_qs), Titre(u"b"_qs).nomme(u"Babel"_qs), Titre(u"s"_qs, MediaKind::series) };
    const QList<TVRail> rails = TVRail::build(library, Titre::Jour);
    EXPECT_EQ(idsOf(rail(rails, u"movies"_qs)->items), (QStringList { u"b"_qs, u"z"_qs, u"a"_qs, u"e"_qs }));
    EXPECT_EQ(idsOf(rail(rails, u"series"_qs)->items), QStringList { u"s"_qs });
}

TEST(TVRailBuild, FavouritesKeepTheLibraryOrder)
{
    // The ids run against the alphabet, so a rail sorted by title would give a before z and fail.
    // The middle title is not a favourite and must be left out.
    const QList<LibraryItem> library { Titre(u"z"_qs).favori(), Titre(u"m"_qs), Titre(u"a"_qs).favori() };
    EXPECT_EQ(idsOf(rail(TVRail::build(library, Titre::Jour), u"list"_qs)->items), (QStringList { u"z"_qs, u"a"_qs }));
}

TEST(TVRailBuild, ShuffledRailsKeepOneOrderForAUTCDay)
{
    // Nine titles pass the minimum of four and stay under the cap of 30, so both rails hold the
    // entire library and can be compared with a plain shuffle of it.
    const QList<LibraryItem> library = numbered(u"g"_qs, 9, [](Titre& t, int) { t.genres({ u"Drame"_qs }); });
    const QDateTime morning(QDate(2026, 12, 13), QTime(0, 5), Qt::UTC);
    const QList<TVRail> early = TVRail::build(library, morning);
    // From 00:05, 23 hours lead to 23:05 on the same UTC day, so the seed is unchanged although
    // almost a full day has passed.
    const QList<TVRail> late = TVRail::build(library, morning.addSecs(23 * 3600));
    const QList<TVRail> nextDay = TVRail::build(library, morning.addDays(1));
    for (const QString& id : { u"new"_qs, u"genre-Drame"_qs }) {
        EXPECT_EQ(rail(early, id)->items, rail(late, id)->items) << id.toStdString();
        EXPECT_EQ(rail(early, id)->items, TVRail::shuffled(library, TVRail::daySeed(morning))) << id.toStdString();
        EXPECT_EQ(rail(nextDay, id)->items, TVRail::shuffled(library, TVRail::daySeed(morning) + 1))
            << id.toStdString();
        // Guards against a shuffle that ignores its seed, which would pass the comparison between
        // early and late.
        EXPECT_NE(rail(nextDay, id)->items, rail(early, id)->items) << id.toStdString();
    }
}

TEST(TVRailBuild, GenresBySizeThenByNameWhateverTheLibraryOrder)
{
    // Four titles in Western, four in Comédie, five in Drame (each title under one or two genres).
    QList<LibraryItem> library;
    // The library alternates Western and Comédie, with Western first, so keeping the order of
    // arrival would put Western ahead. They tie at four and the name decides, while Drame leads
    // with five: the four Westerns plus the title added below. Aventure has a single title and
    // makes no rail.
    for (int i = 0; i < 4; ++i) {
        library << Titre(u"w"_qs + QString::number(i)).genres({ u"Western"_qs, u"Drame"_qs });
        library << Titre(u"c"_qs + QString::number(i)).genres({ u"Comédie"_qs });
    }
    library << Titre(u"d"_qs).genres({ u"Drame"_qs }) << Titre(u"x"_qs).genres({ u"Aventure"_qs });
    const QStringList expected { u"genre-Drame"_qs, u"genre-Comédie"_qs, u"genre-Western"_qs };

    QList<LibraryItem> reversed(library.crbegin(), library.crend());
    for (const QList<LibraryItem>& order : { library, reversed }) {
        QStringList genres = railIds(TVRail::build(order, Titre::Jour));
        // The other rails are removed because their presence says nothing about the order of the
        // genres.
        genres.removeIf([](const QString& id) { return !id.startsWith(u"genre-"); });
        EXPECT_EQ(genres, expected);
    }
}
