#include "ParsedNamePrinter.h"
#include "Services/Library/FilenameParser.h"
#include "TestClock.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FilenameParserSeries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static TestClock clock;
        FilenameParser::useClock(clock);
    }
};

TEST_F(FilenameParserSeries, ShowFolderTitlesLoseSeasonsAndCompleteWords)
{
    struct Case
    {
        QString folder;
        QString title;
        std::optional<int> year;
    };
    const Case cases[] = {
        { u"Breaking Bad Saison 1"_s, u"Breaking Bad"_s, std::nullopt },
        { u"The Wire Saisons 1 à 5"_s, u"The Wire"_s, std::nullopt },
        { u"Twin Peaks (1990) Season 1-2 Integrale"_s, u"Twin Peaks"_s, 1990 },
        { u"Dark.S01-S03.Complete.1080p"_s, u"Dark"_s, std::nullopt },
        { u"Les Revenants - Intégrale"_s, u"Les Revenants"_s, std::nullopt },
        { u"The Office (US)"_s, u"The Office"_s, std::nullopt },
        { u"Kaamelott Livre I"_s, u"Kaamelott Livre I"_s, std::nullopt },
        { u"Engrenages Saisons Complètes"_s, u"Engrenages"_s, std::nullopt },
        { u"La Casa de Papel Temporada 2"_s, u"La Casa de Papel"_s, std::nullopt },
        // Normalisation turns the hyphen of a range into a space: no longer a range.
        { u"Narcos Seasons 1-3"_s, u"Narcos Seasons 1 3"_s, std::nullopt },
        { u"Dark Staffel 2"_s, u"Dark"_s, std::nullopt },
        { u"Lost S1-S6 Full"_s, u"Lost"_s, std::nullopt },
        // A box set's words, and the range after them however its dash was read.
        { u"Friends Complete Series 1-10"_s, u"Friends"_s, std::nullopt },
        { u"Seinfeld - The Complete Series"_s, u"Seinfeld"_s, std::nullopt },
        { u"The.Wire.Complete.Series.1080p.BluRay.x264-GRP"_s, u"The Wire"_s, std::nullopt },
        { u"Complete Series"_s, u"Complete Series"_s, std::nullopt },
        { u"1080p"_s, QString(), std::nullopt },
    };
    for (const Case& c : cases) {
        const ParsedName show = FilenameParser::parseSeriesFolder(c.folder);
        EXPECT_EQ(show.title, c.title) << c.folder.toStdString();
        EXPECT_EQ(show.year, c.year) << c.folder.toStdString();
    }
}

TEST_F(FilenameParserSeries, ShowFolderKeepsOtherFieldsWithoutEpisode)
{
    const ParsedName show = FilenameParser::parseSeriesFolder(u"Dark.S01E02.Secrets.2017.1080p.x265.mkv");
    EXPECT_EQ(show,
        (ParsedName {
            .title = u"Dark"_s, .year = 2017, .episodeTitle = u"Secrets 2017"_s, .tags = { u"1080P"_s, u"X265"_s } }));
    EXPECT_EQ(FilenameParser::parseSeriesFolder(u"Show - 12"), ParsedName { .title = u"Show 12"_s });
}

// A show folder's name is read whole, as download managers write it with full stops; a transfer
// that is one video file loses its extension.
TEST_F(FilenameParserSeries, ShowFolderNamesAreReadWhole)
{
    const std::pair<QString, QString> cases[] = {
        { u"Breaking.Bad"_s, u"Breaking Bad"_s },
        { u"The.Wire"_s, u"The Wire"_s },
        { u"Mr.Robot"_s, u"Mr Robot"_s },
        { u"Les.Revenants.S01.FRENCH.1080p"_s, u"Les Revenants"_s },
        { u"www.Torrent9.ph - Lupin.S01.FRENCH.720p"_s, u"Lupin"_s },
        { u"Show.Name.mkv"_s, u"Show Name"_s },
        { u"VOSTFR"_s, QString() },
    };
    for (const auto& [folder, title] : cases)
        EXPECT_EQ(FilenameParser::parseSeriesFolder(folder).title, title) << folder.toStdString();
    EXPECT_EQ(FilenameParser::parseSeriesFolder(u"Dark.S01-S03.Complete.1080p").tags, QStringList { u"1080P"_s });
}

// A country in brackets sets two shows of one title apart; a language or a year does not name one.
TEST_F(FilenameParserSeries, CountryOfAShowFolder)
{
    const std::pair<QString, QString> cases[] = {
        { u"The Office (US)"_s, u"US"_s },
        { u"The Office (UK)"_s, u"UK"_s },
        { u"Shameless [us]"_s, u"US"_s },
        { u"Skam (FR) Saison 1"_s, u"FR"_s },
        { u"Lupin (VF)"_s, QString() },
        { u"Dark (2017)"_s, QString() },
        { u"The Office"_s, QString() },
    };
    for (const auto& [folder, country] : cases)
        EXPECT_EQ(FilenameParser::countryTag(folder), country) << folder.toStdString();
}

TEST_F(FilenameParserSeries, SuffixesGoOnlyWhenTheyEndTheText)
{
    EXPECT_EQ(FilenameParser::strippingSeriesSuffixes(u"Dark Season 1 3 Complete"), u"Dark Season 1 3"_s);
    EXPECT_EQ(FilenameParser::strippingSeriesSuffixes(u"Season 2 Of Love"), u"Season 2 Of Love"_s);
    EXPECT_EQ(FilenameParser::strippingSeriesSuffixes(u"Show Saison 2 Integrale S01"), u"Show"_s);
    EXPECT_EQ(FilenameParser::strippingSeriesSuffixes(u"  the show complete  "), u"The Show"_s);
    // Suffix after suffix, pass after pass, down to the title.
    const QString chain = u" Saisons 1 à 5   S01 - S03\tComplete Saisons Intégrales"_s.repeated(50);
    EXPECT_EQ(FilenameParser::strippingSeriesSuffixes(u"Show"_s + chain), u"Show"_s);
}

TEST_F(FilenameParserSeries, SeasonHintFromShowFolder)
{
    struct Case
    {
        QString folder;
        std::optional<int> season;
    };
    const Case cases[] = {
        { u"Breaking.Bad.S03"_s, 3 },
        { u"Show S02E01"_s, std::nullopt },
        { u"Show S02 E01"_s, std::nullopt },
        { u"Show S00"_s, std::nullopt },
        { u"Dark (2017) Season 0"_s, 0 },
        { u"Les Bleus Saison 04 (2001)"_s, 4 },
        { u"Shameless (US) s 2"_s, 2 },
        { u"Sons of Anarchy"_s, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilenameParser::seasonHint(c.folder), c.season) << c.folder.toStdString();
}

TEST_F(FilenameParserSeries, SeasonNumberFromSeasonFolder)
{
    struct Case
    {
        QString folder;
        std::optional<int> season;
    };
    const Case cases[] = {
        { u"Saison 02"_s, 2 }, { u"S03"_s, 3 }, { u"s 7"_s, 7 }, { u"Season IV"_s, 4 }, { u"Volume XIX"_s, 19 },
        { u"Saison 1 (2008)"_s, 1 }, { u"Season 0"_s, 0 }, { u"Série 5 VOSTFR"_s, 5 }, { u"Livre VI"_s, 6 },
        { u"Partie 3"_s, 3 }, { u"S1 - Episodes"_s, std::nullopt }, { u"Specials"_s, std::nullopt },
        { u"Season IIIIIII"_s, std::nullopt }, // more than six Roman digits
        { u"The Season 2"_s, std::nullopt }, // the word must open the name
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilenameParser::seasonNumber(c.folder), c.season) << c.folder.toStdString();
}

// A folder inside a show gives its files its season's number; its specials folder, as media servers
// and anime release groups name it, season 0; a daily show's year folder, a title's extras, none.
TEST_F(FilenameParserSeries, AFolderInsideAShowGivesItsSeason)
{
    const std::pair<QString, std::optional<int>> cases[] = {
        { u"Saison 02"_s, 2 },
        { u"Season 00"_s, 0 },
        { u"Specials"_s, 0 },
        { u"special"_s, 0 },
        { u"Spéciaux"_s, 0 },
        { u"Speciaux"_s, 0 },
        { u"OVA"_s, 0 },
        { u"OAV"_s, 0 },
        { u"OADs"_s, 0 },
        { u"Season 2024"_s, std::nullopt },
        { u"Extras"_s, std::nullopt },
        { u"Special Features"_s, std::nullopt },
        { u"Special Victims Unit"_s, std::nullopt },
    };
    for (const auto& [folder, season] : cases)
        EXPECT_EQ(FilenameParser::folderSeason(folder), season) << folder.toStdString();
}

// A documentary released as parts of a whole names its show before the part, the channel its
// release begins with set aside.
TEST_F(FilenameParserSeries, APartOfAWholeNamesItsShow)
{
    const std::pair<QString, QString> cases[] = {
        { u"BBC.Life.Story.1of6.720p.HDTV.x264-GRP.mkv"_s, u"Life Story"_s },
        { u"BBC.Life.1of10.Challenges.of.Life.720p.HDTV.x264-GRP.mkv"_s, u"Life"_s },
        { u"Planet.Earth.01of11.720p.BluRay.x264.mkv"_s, u"Planet Earth"_s },
        { u"Nat.Geo.The.Lost.City.of.Z.Pt.1.of.2.720p.HDTV.x264-GRP.mkv"_s, u"The Lost City of Z"_s },
        { u"Les Rois maudits - Part 1 of 3.mkv"_s, u"Les Rois maudits"_s },
        { u"Ultimate Airport Dubai Series 2 08of10 720p.mkv"_s, u"Ultimate Airport Dubai Series 2"_s },
        // A part past the count, a disc of a film, a title's own "of": no part of a whole.
        { u"Show.7of6.mkv"_s, QString() },
        { u"Heat.1995.CD1of2.avi"_s, QString() },
        { u"Out.of.Africa.1985.mkv"_s, QString() },
    };
    for (const auto& [name, show] : cases)
        EXPECT_EQ(FilenameParser::wholeTitle(name), show) << name.toStdString();
}

TEST_F(FilenameParserSeries, RomanNumeralsFromOneToFiftyNine)
{
    struct Case
    {
        QString text;
        std::optional<int> value;
    };
    const Case cases[] = {
        { u"xl"_s, 40 },
        { u"XIX"_s, 19 },
        { u"iv"_s, 4 },
        { u"iiii"_s, 4 },
        { u"vx"_s, 5 },
        { u"ivx"_s, 4 },
        { u"lix"_s, 59 },
        { u"lx"_s, std::nullopt },
        { u"ic"_s, std::nullopt },
        { QString(), std::nullopt },
        { u"iv "_s, std::nullopt },
        { u"mx"_s, std::nullopt },
        { u"iix"_s, 10 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilenameParser::romanNumeral(c.text), c.value) << c.text.toStdString();
}

TEST_F(FilenameParserSeries, AbsoluteNumberingOrSeasonInHundreds)
{
    struct Case
    {
        QList<int> numbers;
        bool absolute;
    };
    const Case cases[] = {
        { { 1, 2, 3 }, true },
        { { 101, 102, 103 }, false },
        { { 1, 2, 3, 100 }, false },
        { { 1, 1, 150 }, false },
        { { 99 }, true },
        { {}, false },
        { { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
              30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55,
              56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81,
              82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 103 },
            true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilenameParser::numbersAreAbsolute(c.numbers), c.absolute) << c.numbers.size();
}

// « Title - NN » names the episode's number, with or without a group before it, when the end,
// release words or « - » and an episode's title follow it; a year without a group is something else.
// A group's number counts episodes across the whole show, and so does one written as a download
// manager's absolute number, on four digits or three with a leading zero.
TEST_F(FilenameParserSeries, ADashAndANumberNameTheEpisode)
{
    const struct
    {
        QString name;
        std::optional<FilenameParser::AbsoluteEpisode> episode;
    } cases[] = {
        { u"Zom 100 - 04.mkv"_s, FilenameParser::AbsoluteEpisode { u"Zom 100"_s, 4, false } },
        { u"[Group] Mob Psycho 100 - 12 [1080p].mkv"_s,
            FilenameParser::AbsoluteEpisode { u"Mob Psycho 100"_s, 12, true } },
        { u"Mob Psycho 100 - 02 1080p WEB-GRP.mkv"_s,
            FilenameParser::AbsoluteEpisode { u"Mob Psycho 100"_s, 2, false } },
        { u"Frieren_-_05v2_(1080p).mkv"_s, FilenameParser::AbsoluteEpisode { u"Frieren"_s, 5, false } },
        { u"[SubsPlease] One Piece - 1999 (1080p).mkv"_s,
            FilenameParser::AbsoluteEpisode { u"One Piece"_s, 1999, true, std::nullopt, std::nullopt, true } },
        { u"Lost - 101.avi"_s, FilenameParser::AbsoluteEpisode { u"Lost"_s, 101, false } },
        { u"Doctor Who - 2005.mkv"_s, std::nullopt },
        { u"Dark - 01 - Secrets.mkv"_s,
            FilenameParser::AbsoluteEpisode { u"Dark"_s, 1, false, std::nullopt, u"Secrets"_s } },
        { u"Dark - 01 Secrets.mkv"_s, std::nullopt },
        { u"Fairy Tail - 099 - Welcome Back.mkv"_s,
            FilenameParser::AbsoluteEpisode { u"Fairy Tail"_s, 99, true, std::nullopt, u"Welcome Back"_s, true } },
        { u"Fairy Tail - 100 - The Fairies.mkv"_s,
            FilenameParser::AbsoluteEpisode { u"Fairy Tail"_s, 100, false, std::nullopt, u"The Fairies"_s } },
        { u"Friends - 101 - The One Where Monica Gets a Roommate.avi"_s,
            FilenameParser::AbsoluteEpisode {
                u"Friends"_s, 101, false, std::nullopt, u"The One Where Monica Gets a Roommate"_s } },
        { u"[Group] Frieren - 05 [1080p].mkv"_s, FilenameParser::AbsoluteEpisode { u"Frieren"_s, 5, true } },
        { u"[Group] One Piece - 998 [1080p].mkv"_s,
            FilenameParser::AbsoluteEpisode { u"One Piece"_s, 998, true, std::nullopt, std::nullopt, true } },
        { u"Zom 100.mkv"_s, std::nullopt },
        // Four digits after a dash count across the show, an episode's title may follow them.
        { u"Detective Conan - 1089.mkv"_s,
            FilenameParser::AbsoluteEpisode { u"Detective Conan"_s, 1089, true, std::nullopt, std::nullopt, true } },
        { u"One Piece - 1089 - Egghead.mkv"_s,
            FilenameParser::AbsoluteEpisode { u"One Piece"_s, 1089, true, std::nullopt, u"Egghead"_s, true } },
        // An anime release's season after its title: the number is that season's.
        { u"[SubsPlease] Vinland Saga S2 - 01 (1080p) [ABCD1234].mkv"_s,
            FilenameParser::AbsoluteEpisode { u"Vinland Saga"_s, 1, false, 2 } },
        { u"[Erai-raws] Kage no Jitsuryokusha ni Naritakute 2nd Season - 01v2 [1080p][39BEA80C].mkv"_s,
            FilenameParser::AbsoluteEpisode { u"Kage no Jitsuryokusha ni Naritakute"_s, 1, false, 2 } },
        { u"[Grp] Mushoku Tensei Season 2 - 01 [1080p].mkv"_s,
            FilenameParser::AbsoluteEpisode { u"Mushoku Tensei"_s, 1, false, 2 } },
        { u"Oshi no Ko 3rd Season - 05.mkv"_s, FilenameParser::AbsoluteEpisode { u"Oshi no Ko"_s, 5, false, 3 } },
        // A batch written with underscores: the number before the closing groups, whatever the title holds.
        { u"[Coalgirls]_Mob_Psycho_100_01_(1920x1080_Blu-ray_FLAC)_[A1B2C3D4].mkv"_s,
            FilenameParser::AbsoluteEpisode { u"Mob Psycho 100"_s, 1, true } },
        { u"[Coalgirls]_86_02_(1920x1080_Blu-ray_FLAC)_[A1B2C3D4].mkv"_s,
            FilenameParser::AbsoluteEpisode { u"86"_s, 2, true } },
        { u"[Group] Clannad 03 [BD 1080p].mkv"_s, FilenameParser::AbsoluteEpisode { u"Clannad"_s, 3, true } },
        { u"[Group] Clannad 03.mkv"_s, std::nullopt },
    };
    for (const auto& c : cases) {
        const std::optional<FilenameParser::AbsoluteEpisode> read = FilenameParser::absoluteEpisode(c.name);
        ASSERT_EQ(read.has_value(), c.episode.has_value()) << c.name.toStdString();
        if (read) {
            EXPECT_EQ(read->title, c.episode->title) << c.name.toStdString();
            EXPECT_EQ(read->number, c.episode->number) << c.name.toStdString();
            EXPECT_EQ(read->acrossTheShow, c.episode->acrossTheShow) << c.name.toStdString();
            EXPECT_EQ(read->season, c.episode->season) << c.name.toStdString();
            EXPECT_EQ(read->episodeTitle, c.episode->episodeTitle) << c.name.toStdString();
            EXPECT_EQ(read->pastNinetyNine, c.episode->pastNinetyNine) << c.name.toStdString();
        }
    }
}

// The specials media servers file in season 0, as releases name them after the title, with their
// own number when they give one; a title's own words are none.
TEST_F(FilenameParserSeries, ASpecialIsReadAfterTheTitle)
{
    using Special = FilenameParser::SpecialEpisode;
    const struct
    {
        QString name;
        std::optional<Special> special;
    } cases[] = {
        { u"[SubsPlease] Spy x Family - OVA (1080p) [ABCD1234].mkv"_s, Special {} },
        { u"[Erai-raws] Bocchi the Rock - Special - 02 [1080p].mkv"_s, Special { 2 } },
        { u"Air ~ Special 01.mkv"_s, Special { 1 } },
        { u"Show OVA [720p].mkv"_s, Special {} },
        { u"Show.SP2.1080p.mkv"_s, Special { 2 } },
        { u"Heroes.Unaired.Pilot.720p.HDTV.x264.mkv"_s, Special {} },
        { u"[SubsPlease] Spy x Family - 12.5 (1080p).mkv"_s, Special {} },
        { u"Dix Pour Cent - Bonus 1.mkv"_s, Special { 1 } },
        // A show's film, its French "hors-série" and a recap.
        { u"El.Camino.A.Breaking.Bad.Movie.2019.1080p.WEBRip.x264.mkv"_s, Special {} },
        { u"[Grp] Kimetsu no Yaiba the Movie - Mugen Train (1080p).mkv"_s, Special {} },
        { u"Kimetsu no Yaiba Movie 2.mkv"_s, Special { 2 } },
        { u"Kaamelott - Hors-série - Noël.avi"_s, Special {} },
        { u"Kaamelott.Hors.Serie.01.avi"_s, Special { 1 } },
        { u"[Grp] Solo Leveling - Recap (1080p).mkv"_s, Special {} },
        { u"Bee Movie Night.mkv"_s, std::nullopt },
        { u"Film Club - 03.mkv"_s, std::nullopt },
        { u"Show.SP.1080p.mkv"_s, std::nullopt },
        { u"Law.and.Order.Special.Victims.Unit.03.mkv"_s, std::nullopt },
        { u"[Group] Special Ops - 01 [1080p].mkv"_s, std::nullopt },
        { u"[SubsPlease] Spy x Family - 12 (1080p).mkv"_s, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilenameParser::specialEpisode(c.name), c.special) << c.name.toStdString();
}

// Broadcasters' daily shows give the day they aired as the download managers, the scene and the
// replays write it; a date that is no day is none.
TEST_F(FilenameParserSeries, AnAirDateIsReadInTheFormsItIsWritten)
{
    const struct
    {
        QString name;
        std::optional<QDate> day;
    } cases[] = {
        { u"Quotidien.2024.03.14.mkv"_s, QDate(2024, 3, 14) },
        { u"The Daily Show - 2024-03-14 - Guest.mkv"_s, QDate(2024, 3, 14) },
        { u"Quotidien 14-03-2024.mkv"_s, QDate(2024, 3, 14) },
        { u"Quotidien_20240314.mp4"_s, QDate(2024, 3, 14) },
        { u"Quotidien - Émission du 14 mars 2024.mp4"_s, QDate(2024, 3, 14) },
        { u"Quotidien - Émission du 1er avril 2024.mp4"_s, QDate(2024, 4, 1) },
        { u"Le Journal - 3 février 2025.mp4"_s, QDate(2025, 2, 3) },
        { u"Quotidien_20241399.mp4"_s, std::nullopt },
        { u"Quotidien.2024.02.30.mkv"_s, std::nullopt },
        { u"Mars 2024.mkv"_s, std::nullopt },
        // A year alone in brackets is a title's, whatever numbers the title holds.
        { u"9-1-1 (2018) - S01E01 - Pilot.mkv"_s, std::nullopt },
        { u"Show 1-2 (2019).mkv"_s, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilenameParser::airDate(c.name), c.day) << c.name.toStdString();
    EXPECT_EQ(FilenameParser::parseSeriesFolder(u"9-1-1 (2018)").title, u"9 1 1"_s);
}

} // namespace
