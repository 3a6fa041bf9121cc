// Whether two names are one film, one show or one episode, as every reader asks: the spellings a
// title meets in files, folders and records (release dots, underscores, case, accents, articles,
// apostrophes, a country written four ways) are generated, each against each.
#include "Models/TitleIdentity.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/// A title written the ways names and records write it.
QStringList spellings(const QString& title)
{
    QString dotted = title;
    dotted.replace(u' ', u'.').remove(u':').replace(u"'"_s, u"."_s);
    QString underscored = title;
    underscored.replace(u' ', u'_');
    return { title, title.toUpper(), title.toLower(), dotted, underscored, u"  "_s + title + u" !"_s };
}

TEST(TitleIdentity, EverySpellingOfATitleIsTheSameFilm)
{
    const struct
    {
        QString title;
        QString plain;
        QString withoutArticle;
    } titles[] = {
        { u"Les Évadés"_s, u"Les Evades"_s, u"Évadés"_s },
        { u"L'Été meurtrier"_s, u"L Ete meurtrier"_s, u""_s },
        { u"The Matrix"_s, u"the matrix"_s, u"Matrix"_s },
        { u"Le Cercle rouge"_s, u"Le Cercle Rouge"_s, u"Cercle rouge"_s },
        { u"Marvel's The Avengers"_s, u"Marvels The Avengers"_s, u""_s },
    };
    for (const auto& t : titles) {
        QStringList forms = spellings(t.title) + spellings(t.plain);
        if (!t.withoutArticle.isEmpty())
            forms += spellings(t.withoutArticle);
        for (const QString& a : forms) {
            for (const QString& b : forms) {
                EXPECT_TRUE(TitleIdentity::spelledAlike(a, b)) << a.toStdString() << " / " << b.toStdString();
                EXPECT_EQ(TitleIdentity::filmKey(a, 1994), TitleIdentity::filmKey(b, 1994))
                    << a.toStdString() << " / " << b.toStdString();
            }
        }
    }
}

// Titles that differ, users' titles that a key once made one among them (a letter dropped before a
// dot or a hyphen, an article set aside twice, a name shown backwards), are never one film or show.
TEST(TitleIdentity, TitlesThatDifferAreNeverOneFilm)
{
    const std::pair<QString, QString> apart[] = {
        { u"Alien"_s, u"Aliens"_s },
        { u"Alien"_s, u"Alien Covenant"_s },
        { u"The Godfather"_s, u"The Godfather Part II"_s },
        { u"Les Évadés"_s, u"The Shawshank Redemption"_s },
        { u"Heat"_s, u""_s },
        { u"D-War"_s, u"War"_s },
        { u"D.Day"_s, u"Day"_s },
        { u"D Day"_s, u"Day"_s },
        { u"L.627"_s, u"627"_s },
        { u"La La Land"_s, u"Land"_s },
        { u"La La Land"_s, u"La Land"_s },
        { u"A-Team"_s, u"Team"_s },
        { u"D.E.B.S."_s, u"E.B.S."_s },
        { u"He\u202Eat"_s, u"Heat"_s },
    };
    for (const auto& [a, b] : apart) {
        EXPECT_FALSE(TitleIdentity::spelledAlike(a, b)) << a.toStdString() << " / " << b.toStdString();
        EXPECT_NE(TitleIdentity::filmKey(a, 1994), TitleIdentity::filmKey(b, 1994))
            << a.toStdString() << " / " << b.toStdString();
        EXPECT_NE(TitleIdentity::showKey(a), TitleIdentity::showKey(b)) << a.toStdString() << " / " << b.toStdString();
    }
    EXPECT_NE(TitleIdentity::filmKey(u"Heat"_s, 1995), TitleIdentity::filmKey(u"Heat"_s, 1986));
    EXPECT_NE(TitleIdentity::filmKey(u"Heat"_s, 1995), TitleIdentity::filmKey(u"Heat"_s, std::nullopt));
}

// A key keeps every letter of a title, and the spellings of one title meet, as folders, releases,
// film managers and sites write them: an abbreviation's dots, an elided article's apostrophe or dot,
// format characters a reader does not see.
TEST(TitleIdentity, ATitlesKeyKeepsEveryLetter)
{
    const QStringList meet[] = {
        { u"L.A. Confidential"_s, u"LA Confidential"_s, u"L.A.Confidential"_s, u"L A Confidential"_s,
            u"l_a_confidential"_s },
        { u"D.E.B.S."_s, u"DEBS"_s, u"D.E.B.S"_s, u"D E B S"_s, u"Debs"_s },
        { u"A.I. Artificial Intelligence"_s, u"AI Artificial Intelligence"_s, u"A.I.Artificial.Intelligence"_s },
        { u"Marvel's Agents of S.H.I.E.L.D."_s, u"Marvels Agents of SHIELD"_s, u"Marvels.Agents.of.S.H.I.E.L.D"_s },
        { u"L'Armée des ombres"_s, u"L’Armée des ombres"_s, u"L.Armee.des.Ombres"_s, u"LArmee Des Ombres"_s,
            u"l-armee-des-ombres"_s },
        { u"D'Artagnan"_s, u"D.Artagnan"_s },
        { u"The A-Team"_s, u"A-Team"_s, u"The.A-Team"_s },
        { u"La La Land"_s, u"La.La.Land"_s, u"la_la_land"_s, u"La La Land"_s },
        { u"Heat"_s, u"Hea\u200Bt"_s, u"\u202AHeat\u202C"_s, u"\u200EHeat"_s, u"He\u00ADat"_s, u"\uFEFFHeat"_s,
            u"\u202EtaeH"_s },
    };
    for (const QStringList& spellings : meet) {
        for (const QString& a : spellings) {
            for (const QString& b : spellings) {
                EXPECT_TRUE(TitleIdentity::spelledAlike(a, b)) << a.toStdString() << " / " << b.toStdString();
                EXPECT_EQ(TitleIdentity::filmKey(a, 1997), TitleIdentity::filmKey(b, 1997))
                    << a.toStdString() << " / " << b.toStdString();
            }
        }
    }
    // An elided article is set aside where its apostrophe marks it, in a comparison of two names.
    EXPECT_TRUE(TitleIdentity::spelledAlike(u"L'Été meurtrier", u"Ete.meurtrier"));
    EXPECT_TRUE(TitleIdentity::spelledAlike(u"Été meurtrier", u"L’Été meurtrier"));
    EXPECT_TRUE(TitleIdentity::folderSpellsFilm(u"L'Été meurtrier", u"Ete meurtrier"));
    EXPECT_FALSE(TitleIdentity::spelledAlike(u"L.Ete.meurtrier", u"Ete meurtrier"));
    EXPECT_FALSE(TitleIdentity::spelledAlike(u"L'Une chante l'autre pas", u"Chante l'autre pas"));
    EXPECT_TRUE((TitleIdentity::Names { { u"L'Été meurtrier"_s }, 1983 }.filmKeys().contains(
        TitleIdentity::filmKey(u"Ete.Meurtrier", 1983))));
    for (const QString& keyed : { u"He\u202Eat (1995)"_s, u"Hea\u200Bt"_s, u"\u2067Heat\u2069"_s }) {
        const QString key = TitleIdentity::titleKey(keyed);
        EXPECT_TRUE(std::none_of(key.cbegin(), key.cend(), [](QChar c) { return c.category() == QChar::Other_Format; }))
            << keyed.toStdString();
    }
}

TEST(TitleIdentity, AFilmIsKnownByEveryTitleOfItsRecord)
{
    const TitleIdentity::Names record { { u"Les Évadés"_s, u"The Shawshank Redemption"_s, u"Rita Hayworth"_s }, 1994 };

    const QStringList keys = record.filmKeys();

    for (const QString& read : { u"The.Shawshank.Redemption"_s, u"Les Evades"_s, u"RITA HAYWORTH"_s })
        EXPECT_TRUE(keys.contains(TitleIdentity::filmKey(read, 1994))) << read.toStdString();
    EXPECT_FALSE(keys.contains(TitleIdentity::filmKey(u"Les Évadés"_s, 1995)));
    EXPECT_EQ(keys.size(), 3);
}

TEST(TitleIdentity, AFolderSpellsItsFilmWhateverItsFileAdds)
{
    EXPECT_TRUE(TitleIdentity::folderSpellsFilm(u"Le Samouraï", u"Samourai Fr"));
    EXPECT_TRUE(TitleIdentity::folderSpellsFilm(u"L'Été meurtrier", u"L Ete meurtrier"));
    EXPECT_TRUE(TitleIdentity::folderSpellsFilm(u"Marvel's The Avengers", u"Marvels The Avengers"));
    EXPECT_FALSE(TitleIdentity::folderSpellsFilm(u"Enfants", u"Ratatouille"));
    EXPECT_FALSE(TitleIdentity::folderSpellsFilm(u"Saga Alien", u"Alien"));
    EXPECT_FALSE(TitleIdentity::folderSpellsFilm(u"Alien", u"Alien Covenant"));
}

// The countries a show's guides and its files write: in brackets in a folder's name, bare in a
// release's, in either case.
TEST(TitleIdentity, AShowsCountryIsReadHoweverWrittenAndSetsItApart)
{
    const QStringList us { u"The Office (US)"_s, u"The.Office.US"_s, u"The Office US"_s, u"the office [us]"_s };
    const QStringList uk { u"The Office (UK)"_s, u"The.Office.UK"_s, u"The Office UK"_s, u"THE OFFICE [UK]"_s };
    for (const QString& a : us) {
        EXPECT_EQ(TitleIdentity::countryOf(a), u"US"_s) << a.toStdString();
        EXPECT_TRUE(TitleIdentity::sameShowTitle(a, u"The Office"_s)) << a.toStdString();
        EXPECT_FALSE(TitleIdentity::sameShowTitleAndCountry(a, u"The Office"_s)) << a.toStdString();
        for (const QString& b : us) {
            EXPECT_TRUE(TitleIdentity::sameShowTitleAndCountry(a, b)) << a.toStdString() << " / " << b.toStdString();
            EXPECT_EQ(TitleIdentity::showKey(a), TitleIdentity::showKey(b));
        }
        for (const QString& b : uk) {
            EXPECT_FALSE(TitleIdentity::sameShowTitle(a, b)) << a.toStdString() << " / " << b.toStdString();
            EXPECT_NE(TitleIdentity::showKey(a), TitleIdentity::showKey(b));
        }
    }
    EXPECT_EQ(TitleIdentity::bracketedCountry(u"The Office (US)"), u"US"_s);
    EXPECT_EQ(TitleIdentity::bracketedCountry(u"The Office US"), QString());
    EXPECT_EQ(TitleIdentity::bracketedCountry(u"Doctor Who (2005)"), QString());
    EXPECT_EQ(TitleIdentity::withoutBracketedCountry(u"The Office (UK)"), u"The Office"_s);
    EXPECT_FALSE(TitleIdentity::sameShowTitle(u"Star Trek", u"Star Trek The Next Generation"));
}

TEST(TitleIdentity, AShowIsKnownByAnyOfItsTitlesWithinItsYears)
{
    const TitleIdentity::Names casa { { u"La Casa de Papel"_s, u"Money Heist"_s }, 2017 };
    EXPECT_TRUE(casa.sameShow({ { u"Money.Heist"_s }, std::nullopt }));
    EXPECT_TRUE(casa.sameShow({ { u"la casa de papel"_s }, 2018 }));
    EXPECT_FALSE(casa.sameShow({ { u"Money Heist Korea"_s }, std::nullopt }));

    const TitleIdentity::Names who2005 { { u"Doctor Who"_s }, 2005 };
    EXPECT_FALSE(who2005.sameShow({ { u"Doctor Who"_s }, 1963 }));
    EXPECT_TRUE(who2005.sameShow({ { u"Doctor.Who"_s }, std::nullopt }));
    EXPECT_FALSE(
        (TitleIdentity::Names { { u"The Office (US)"_s }, std::nullopt }.sameShow({ { u"The Office UK"_s }, {} })));
    EXPECT_FALSE((TitleIdentity::Names { { u""_s }, std::nullopt }.sameShow({ { u""_s }, {} })));

    // The original title two records share without a country is each one's in its country.
    const TitleIdentity::Names us { { u"The Office (US)"_s, u"The Office"_s }, std::nullopt };
    const TitleIdentity::Names uk { { u"The Office (UK)"_s, u"The Office"_s }, std::nullopt };
    EXPECT_FALSE(us.sameShow(uk));
    EXPECT_EQ(us.country(), u"US"_s);
    for (const QString& key : us.showKeys())
        EXPECT_FALSE(uk.showKeys().contains(key)) << key.toStdString();
    EXPECT_TRUE(us.sameShow({ { u"The.Office.US"_s }, std::nullopt }));
    EXPECT_TRUE(us.sameShow({ { u"The Office"_s }, std::nullopt }));
}

// Two records are one title by their identification once identified, a show's country apart; by
// their title and year before.
TEST(TitleIdentity, RecordsOfOneTitleShareTheirKey)
{
    using TitleIdentity::recordKey;
    EXPECT_EQ(recordKey(MediaKind::movie, 603, u"Matrix", 1999), recordKey(MediaKind::movie, 603, u"The Matrix", 2000));
    EXPECT_EQ(recordKey(MediaKind::movie, {}, u"The Matrix", 1999), recordKey(MediaKind::movie, {}, u"Matrix", 1999));
    EXPECT_NE(recordKey(MediaKind::movie, 603, u"Matrix", 1999), recordKey(MediaKind::series, 603, u"Matrix", 1999));
    EXPECT_NE(recordKey(MediaKind::series, 2316, u"The Office (US)", 2005),
        recordKey(MediaKind::series, 2316, u"The Office (UK)", 2005));
    EXPECT_EQ(recordKey(MediaKind::series, {}, u"The Office (US)", {}),
        recordKey(MediaKind::series, {}, u"The.Office.US", {}));
    EXPECT_NE(
        recordKey(MediaKind::series, {}, u"The Office (US)", {}), recordKey(MediaKind::series, {}, u"The Office", {}));
    // Before identification a show's year tells its remakes apart, as the scan does.
    EXPECT_NE(recordKey(MediaKind::series, {}, u"House of Cards", 1990),
        recordKey(MediaKind::series, {}, u"House of Cards", 2013));
    EXPECT_NE(
        recordKey(MediaKind::series, {}, u"Doctor Who", 2005), recordKey(MediaKind::series, {}, u"Doctor Who", {}));
    EXPECT_EQ(
        recordKey(MediaKind::series, {}, u"Doctor Who", 2005), recordKey(MediaKind::series, {}, u"Doctor.Who", 2005));
    EXPECT_EQ(
        recordKey(MediaKind::series, 121, u"Doctor Who", 1963), recordKey(MediaKind::series, 121, u"Doctor Who", {}));
    EXPECT_NE(recordKey(MediaKind::movie, {}, u"House of Cards", 1990),
        recordKey(MediaKind::series, {}, u"House of Cards", 1990));
}

TEST(TitleIdentity, AnEpisodeIsItsSeasonAndNumber)
{
    EXPECT_EQ(TitleIdentity::episodeKey(1, 5), u"s01e05"_s);
    EXPECT_EQ(TitleIdentity::episodeKey(21, 1072), u"s21e1072"_s);
    EXPECT_EQ(TitleIdentity::episodeKey(std::nullopt, 5), QString());
}

} // namespace
