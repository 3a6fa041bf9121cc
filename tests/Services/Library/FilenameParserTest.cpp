/*
 * Runs FilenameParser over tables of file and folder names and compares what it reads from them
 * with what each row states. Two tables serve the full parse: one compares every field of the
 * result, the other the title and the part number, given what the folder says about the year. The
 * remaining tests call the smaller functions directly, from normalising and tokenising to regex
 * matching, so a wrong title can be traced to a step. The parser's clock is shared state that
 * decides which numbers may be years, so both fixtures install a fixed one before each of their
 * tests. Names are read as user-perceived characters, and the positions expected here count those,
 * not UTF-16 units.
 */
#include "Services/Library/FilenameParser.h"

#include "ParsedNamePrinter.h"
#include "TestClock.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace FilenameParser {
// GoogleTest finds this by argument-dependent lookup, which is why it sits in Token's own
// namespace and not in the unnamed one below. A failed token comparison then reads like "ab"@1,
// text and character position together, in place of a dump of bytes.
void PrintTo(const Token& token, std::ostream* out)
{
    *out << '"' << token.text.toStdString() << "\"@" << token.location;
}
} // namespace FilenameParser

namespace {

// The limit in force in these tests: the test clock starts in December 2026.
void useTestClock()
{
    // Being static, the clock is built at the first call and lives to the end of the program, so
    // it stays valid between one test and the next whatever the parser keeps of it.
    static TestClock clock;
    // Later calls install the same object again, which also undoes a clock that another test has
    // put in its place.
    FilenameParser::useClock(clock);
}

// One row of the whole-result table: a name to parse and the complete result it must give.
struct NameCase
{
    // Becomes the last part of the test's name, so GoogleTest needs it to be non-empty, unique in
    // the table and made of letters and digits; a duplicate stops the run while the tests are
    // being registered.
    const char* label;
    QString name;
    // Compared as a whole: a field the row leaves out keeps its default, and the parser must leave
    // it so too.
    ParsedName expected;
};

// GoogleTest prints a row's parameter through this operator. The name is enough, for the label
// already stands in the test's name and a failed comparison prints both results itself.
std::ostream& operator<<(std::ostream& out, const NameCase& c)
{
    // The conversion gives UTF-8, so accents and emoji in the names reach the report intact.
    return out << c.name.toStdString();
}

// Leaving a field out is an assertion: "Movie (1915).mkv" gives no year, so 1915 must be rejected
// as a year and stay in the title. The designators have to follow the order of ParsedName's
// members, or the row does not compile. As an example, in "Blade.Runner.2049.2017.1080p.mkv" 2049
// lies beyond the clock's limit and stays in the title, 2017 is the year and ends it, and 1080p
// after it becomes the tag 1080P. The threaded test at the end of the file walks the same rows, so
// a new row is checked there as well.
const NameCase NameCases[] = {
    // Films.
    { "FrenchFilmWithReleaseWords", u"Le.Fabuleux.Destin.d'Amelie.Poulain.2001.FRENCH.1080p.BluRay.x264-GROUP.mkv"_s,
        { .title = u"Le Fabuleux Destin d'Amelie Poulain"_s,
            .year = 2001,
            .tags = { u"1080P"_s, u"BLURAY"_s, u"X264"_s } } },
    { "BracketedYearIsPreferred", u"Blade Runner 2049 (2017).mkv"_s,
        { .title = u"Blade Runner 2049"_s, .year = 2017 } },
    { "YearBeyondLimitIsPartOfTitle", u"Blade.Runner.2049.2017.1080p.mkv"_s,
        { .title = u"Blade Runner 2049"_s, .year = 2017, .tags = { u"1080P"_s } } },
    { "FirstPlausibleYearFromPositionThree", u"2001.A.Space.Odyssey.1968.1080p.mkv"_s,
        { .title = u"2001 A Space Odyssey"_s, .year = 1968, .tags = { u"1080P"_s } } },
    { "YearAtStartDoesNotCut", u"1984.mkv"_s, { .title = u"1984"_s, .year = 1984 } },
    { "YearBefore1920IsNoYear", u"Movie (1915).mkv"_s, { .title = u"Movie 1915"_s } },
    { "AlternateTitleAfterYear", u"Le.Grand.Bleu.1988.The.Big.Blue.1080p.mkv"_s,
        { .title = u"Le Grand Bleu"_s, .year = 1988, .tags = { u"1080P"_s }, .alternateTitle = u"The Big Blue"_s } },
    { "LowerCaseTitleCapitalisedFourTagsKept",
        u"the.big.lebowski.1998.MULTi.VFF.2160p.UHD.BluRay.REMUX.HDR.HEVC.DTS-HD.MA.mkv"_s,
        { .title = u"The Big Lebowski"_s, .year = 1998, .tags = { u"MULTI"_s, u"VFF"_s, u"2160P"_s, u"UHD"_s } } },
    { "ReleaseWordAtStartStays", u"4K.Movie.Name.2019.mkv"_s,
        { .title = u"4K Movie Name"_s, .year = 2019, .tags = { u"4K"_s } } },
    { "TrailingLanguageWordDropped", u"Movie.Name.FRENCH.mkv"_s, { .title = u"Movie Name"_s } },
    // Words before the year belong to the title, release words or not; after it they are dropped.
    { "TitleWordThatIsAReleaseWord", u"The.Girl.in.the.Spiders.Web.2019.1080p.WEB-DL.x264.AC3-EVO.mkv"_s,
        { .title = u"The Girl in the Spiders Web"_s, .year = 2019, .tags = { u"1080P"_s, u"X264"_s } } },
    { "TitleWordThatIsALanguage", u"Johnny.English.2003.1080p.mkv"_s,
        { .title = u"Johnny English"_s, .year = 2003, .tags = { u"1080P"_s } } },
    { "LanguageWordBeforeReleaseWords", u"Movie.FRENCH.720p.mkv"_s, { .title = u"Movie"_s, .tags = { u"720P"_s } } },
    { "LanguageMarkerInCapitalsBeforeTheYear", u"Bienvenue.chez.les.Ch'tis.FRENCH.2008.DVDRip.mkv"_s,
        { .title = u"Bienvenue chez les Ch'tis"_s, .year = 2008 } },
    { "LanguageWordAfterTheYear", u"Movie.2011.FRENCH.1080p.mkv"_s,
        { .title = u"Movie"_s, .year = 2011, .tags = { u"1080P"_s } } },
    { "YearAtStartBeforeReleaseWords", u"1984.1080p.mkv"_s,
        { .title = u"1984"_s, .year = 1984, .tags = { u"1080P"_s } } },
    { "YearAtStartAndYearLater", u"2001.A.Space.Odyssey.1968.mkv"_s,
        { .title = u"2001 A Space Odyssey"_s, .year = 1968 } },
    { "YearAtStartThenLanguageWord", u"1984.French.DVDRip.XviD.avi"_s, { .title = u"1984"_s, .year = 1984 } },
    { "OnlyReleaseWords", u"1080p.mkv"_s, { .tags = { u"1080P"_s } } },
    { "EmptyName", QString(), {} },
    { "FrenchTagsAndGroup", u"Intouchables.2011.TRUEFRENCH.720p.BluRay.x264-LOST.mkv"_s,
        { .title = u"Intouchables"_s, .year = 2011, .tags = { u"TRUEFRENCH"_s, u"720P"_s, u"BLURAY"_s, u"X264"_s } } },
    { "SubtitledFrenchRelease", u"La.Haine.1995.VOSTFR.DVDRip.XviD.avi"_s,
        { .title = u"La Haine"_s, .year = 1995, .tags = { u"VOSTFR"_s } } },
    { "AccentedTitleWithBracketedYear", u"Amélie (2001) [1080p].mkv"_s, { .title = u"Amélie"_s, .year = 2001 } },
    { "SquareBracketYearKept", u"Inception [2010] 1080p.mkv"_s,
        { .title = u"Inception"_s, .year = 2010, .tags = { u"1080P"_s } } },
    { "BracketsAllowFutureYear", u"Movie (2090).mkv"_s, { .title = u"Movie"_s, .year = 2090 } },
    { "RepeatedPreferredYearCutsAtLast", u"Dune 2021 (2021).mkv"_s, { .title = u"Dune 2021"_s, .year = 2021 } },
    { "QuotesBecomeSpaces", u"Le \"Mépris\" 1963.mkv"_s, { .title = u"Le Mépris"_s, .year = 1963 } },
    { "CurlyApostropheStraightened", u"Ocean’s Eleven 2001.mkv"_s, { .title = u"Ocean's Eleven"_s, .year = 2001 } },
    { "UpperCaseTitleCapitalised", u"ÉTÉ.INDIEN.2019.mkv"_s, { .title = u"Été Indien"_s, .year = 2019 } },
    { "FolderNameLosesLastDotPart", u"The.Movie.2019"_s, { .title = u"The Movie"_s } },
    { "ImaxTag", u"Oppenheimer.2023.IMAX.2160p.mkv"_s,
        { .title = u"Oppenheimer"_s, .year = 2023, .tags = { u"IMAX"_s, u"2160P"_s } } },
    // Samples.
    { "SampleWord", u"sample-movie.mkv"_s, { .title = u"Sample Movie"_s, .isSample = true } },
    { "RarbgPrefix", u"Rarbg.Info.mp4"_s, { .title = u"Rarbg Info"_s, .isSample = true } },
    { "SampleAfterYear", u"the.matrix.1999.sample.mkv"_s,
        { .title = u"The Matrix"_s, .year = 1999, .isSample = true } },
    { "SampleInsideWord", u"Sampler.2010.mkv"_s, { .title = u"Sampler"_s, .year = 2010, .isSample = true } },
    // Episodes, in every marker form.
    { "SeasonEpisode", u"The.Office.US.S02E05.Halloween.720p.WEB-DL.x264.mkv"_s,
        { .title = u"The Office US"_s,
            .season = 2,
            .episode = 5,
            .episodeTitle = u"Halloween"_s,
            .tags = { u"720P"_s, u"X264"_s },
            .hasExplicitEpisode = true } },
    { "LowerCaseSeasonEpisode", u"breaking bad s01e02.mkv"_s,
        { .title = u"Breaking Bad"_s, .season = 1, .episode = 2, .hasExplicitEpisode = true } },
    { "SeasonEpisodeSeparated", u"Lupin.S01.E03.FRENCH.1080p.NF.WEB-DL.mkv"_s,
        { .title = u"Lupin"_s, .season = 1, .episode = 3, .tags = { u"1080P"_s }, .hasExplicitEpisode = true } },
    { "SeasonEpisodeHyphen", u"Plus.belle.la.vie.S12-E103.mkv"_s,
        { .title = u"Plus belle la vie"_s, .season = 12, .episode = 103, .hasExplicitEpisode = true } },
    { "CrossMarker", u"Friends 1x02 The One with the Sonogram.avi"_s,
        { .title = u"Friends"_s,
            .season = 1,
            .episode = 2,
            .episodeTitle = u"The One with the Sonogram"_s,
            .hasExplicitEpisode = true } },
    { "FrenchSeasonAndEpisodeWords", u"Dark Saison 2 Episode 3 Titre.mkv"_s,
        { .title = u"Dark"_s, .season = 2, .episode = 3, .episodeTitle = u"Titre"_s, .hasExplicitEpisode = true } },
    { "EnglishSeasonAndEpisodeWords", u"Show Season 1 Episode 10.mkv"_s,
        { .title = u"Show"_s, .season = 1, .episode = 10, .hasExplicitEpisode = true } },
    { "SeasonWithEpWord", u"Columbo.S03.Ep.2.mkv"_s,
        { .title = u"Columbo"_s, .season = 3, .episode = 2, .hasExplicitEpisode = true } },
    { "EpisodeOnlyMarker", u"A.B.Episode.12.Titre.mkv"_s,
        { .title = u"A B"_s, .episode = 12, .episodeTitle = u"Titre"_s, .hasExplicitEpisode = true } },
    { "AccentedEpisodeWordAnyCase", u"Les.Revenants.ÉPISODE.3.mkv"_s,
        { .title = u"Les Revenants"_s, .episode = 3, .hasExplicitEpisode = true } },
    { "FrenchEpisodeWithBookNumber", u"Kaamelott - Livre 1 - Episode 05 - Le Garde du Corps.avi"_s,
        { .title = u"Kaamelott Livre 1"_s,
            .episode = 5,
            .episodeTitle = u"Le Garde du Corps"_s,
            .hasExplicitEpisode = true } },
    { "EpShortMarker", u"Shogun.Ep07.mkv"_s, { .title = u"Shogun"_s, .episode = 7, .hasExplicitEpisode = true } },
    { "ReleaseWordBeforeMarkerCuts", u"Show.720p.S01E02.mkv"_s,
        { .title = u"Show"_s, .season = 1, .episode = 2, .tags = { u"720P"_s }, .hasExplicitEpisode = true } },
    // Episode markers up to four digits; four after a lone "e" only when glued to it, for "e" is also
    // the "and" of a title before its year.
    { "FourDigitEpisodeOnly", u"One.Piece.E1071.1080p.mkv"_s,
        { .title = u"One Piece"_s, .episode = 1071, .tags = { u"1080P"_s }, .hasExplicitEpisode = true } },
    { "FourDigitSeasonAndEpisode", u"One.Piece.S21E1071.mkv"_s,
        { .title = u"One Piece"_s, .season = 21, .episode = 1071, .hasExplicitEpisode = true } },
    { "FourDigitEpisodeWord", u"One Piece - Episode 1071.mkv"_s,
        { .title = u"One Piece"_s, .episode = 1071, .hasExplicitEpisode = true } },
    { "AndBeforeAYearIsNoMarker", u"Romeo e 1968.mkv"_s, { .title = u"Romeo e"_s, .year = 1968 } },
    // An air date ends the title like a year; its month and day are no episode's number.
    { "AirDateYearFirst", u"Quotidien.2024.03.14.mkv"_s, { .title = u"Quotidien"_s, .year = 2024 } },
    { "AirDateDayFirst", u"Quotidien 14-03-2024.mkv"_s, { .title = u"Quotidien"_s, .year = 2024 } },
    // A marker naming several episodes gives the first; the rest of it is no episode title.
    { "MultiEpisodeGlued", u"Wheels.S03E01E02.720p.HDTV.x264-IMMERSE.mkv"_s,
        { .title = u"Wheels"_s,
            .season = 3,
            .episode = 1,
            .tags = { u"720P"_s, u"HDTV"_s, u"X264"_s },
            .hasExplicitEpisode = true } },
    { "MultiEpisodeHyphenAndMarker", u"Show.S03E01-E02.mkv"_s,
        { .title = u"Show"_s, .season = 3, .episode = 1, .hasExplicitEpisode = true } },
    { "MultiEpisodeHyphenAndNumber", u"Show.S03E01-02.mkv"_s,
        { .title = u"Show"_s, .season = 3, .episode = 1, .hasExplicitEpisode = true } },
    { "MultiEpisodeThenReleaseWords", u"Show.S01E01-E02.720p.mkv"_s,
        { .title = u"Show"_s, .season = 1, .episode = 1, .tags = { u"720P"_s }, .hasExplicitEpisode = true } },
    { "MultiEpisodeCross", u"Friends 2x01-02 Le Mariage.avi"_s,
        { .title = u"Friends"_s,
            .season = 2,
            .episode = 1,
            .episodeTitle = u"Le Mariage"_s,
            .hasExplicitEpisode = true } },
    // Markers are looked for before the groups leave the name.
    { "CrossMarkerInBrackets", u"The Sopranos - [05x07] - In Camelot.mp4"_s,
        { .title = u"The Sopranos"_s,
            .season = 5,
            .episode = 7,
            .episodeTitle = u"In Camelot"_s,
            .hasExplicitEpisode = true } },
    { "MarkerInParentheses", u"Show (S01E02).mkv"_s,
        { .title = u"Show"_s, .season = 1, .episode = 2, .hasExplicitEpisode = true } },
    { "MultiEpisodeInBracketsAmongGroups", u"[Fansub] Show [S02E03E04] [1080p].mkv"_s,
        { .title = u"Show"_s, .season = 2, .episode = 3, .hasExplicitEpisode = true } },
    { "AccentedEpisodeTitle", u"Un.Village.Français.S03E07.Épisode.7.mkv"_s,
        { .title = u"Un Village Français"_s,
            .season = 3,
            .episode = 7,
            .episodeTitle = u"Épisode 7"_s,
            .hasExplicitEpisode = true } },
    // Films stored as several files: the part is neither title nor alternate title.
    { "DiscWordAfterTheReleaseWords", u"Les.Visiteurs.1993.FRENCH.DVDRip.CD1.avi"_s,
        { .title = u"Les Visiteurs"_s, .year = 1993, .part = 1 } },
    { "PartMarkerAloneInBrackets", u"Les Visiteurs (1993) (CD 2).avi"_s,
        { .title = u"Les Visiteurs"_s, .year = 1993, .looseNumber = 2, .part = 2 } },
    { "PartAfterTheYear", u"Les Visiteurs (1993) - partie 1.avi"_s,
        { .title = u"Les Visiteurs"_s, .year = 1993, .looseNumber = 1, .part = 1 } },
    // Alone, a "Part N" with no year before it is a sequel's title, written as the renamer writes a
    // part or not (« Harry Potter et les reliques de la mort - partie 2 »).
    { "PartAfterADashWithoutYear", u"Les Visiteurs - partie 2.avi"_s,
        { .title = u"Les Visiteurs partie 2"_s, .looseNumber = 2 } },
    { "PartEndingANameWithoutYear", u"Les Visiteurs Partie 2.avi"_s,
        { .title = u"Les Visiteurs Partie 2"_s, .looseNumber = 2 } },
    { "PartBeforeReleaseWordsOnly", u"Kill.Bill.Part2.FRENCH.DVDRip.avi"_s, { .title = u"Kill Bill Part2"_s } },
    { "DiscWordBeforeTheYear", u"Lawrence.of.Arabia.Disc.2.1962.mkv"_s,
        { .title = u"Lawrence of Arabia"_s, .year = 1962, .looseNumber = 2, .part = 2 } },
    { "PartBeforeTheYearBelongsToTheTitle", u"Harry.Potter.and.the.Deathly.Hallows.Part.1.2010.1080p.mkv"_s,
        { .title = u"Harry Potter and the Deathly Hallows Part 1"_s,
            .year = 2010,
            .tags = { u"1080P"_s },
            .looseNumber = 1 } },
    { "PartAtTheStartIsTheTitle", u"Partie 2.avi"_s, { .title = u"Partie 2"_s, .looseNumber = 2 } },
    { "EpisodeTitleKeepsItsPart", u"Show.S01E05.The.Battle.Part.2.mkv"_s,
        { .title = u"Show"_s,
            .season = 1,
            .episode = 5,
            .episodeTitle = u"The Battle Part 2"_s,
            .hasExplicitEpisode = true } },
    // How people write a title around it: its article after a comma for sorting, an edition after it.
    { "SortedArticleMovesToTheFront", u"Godfather, The (1972) Bluray-1080p.mkv"_s,
        { .title = u"The Godfather"_s, .year = 1972, .tags = { u"BLURAY"_s, u"1080P"_s } } },
    { "ElidedArticleAfterAComma", u"Armée des ombres, L' (1969).mkv"_s,
        { .title = u"L'Armée des ombres"_s, .year = 1969 } },
    { "ArticleAfterTheYear", u"Cave (2005), The.avi"_s, { .title = u"The Cave"_s, .year = 2005 } },
    { "CommasBeforeNoArticle", u"Crazy, Stupid, Love (2011).mkv"_s,
        { .title = u"Crazy, Stupid, Love"_s, .year = 2011 } },
    { "EditionAfterTheTitle", u"Aliens - Director's Cut (1986) 1080p DTS.mkv"_s,
        { .title = u"Aliens"_s, .year = 1986, .tags = { u"1080P"_s, u"DTS"_s } } },
    { "FrenchEditionAfterTheTitle", u"Le Seigneur des anneaux - Version longue (2001).mkv"_s,
        { .title = u"Le Seigneur des anneaux"_s, .year = 2001 } },
    { "PlexEditionBeforeTheYear", u"Blade Runner {edition-Final Cut} (1982).mkv"_s,
        { .title = u"Blade Runner"_s, .year = 1982 } },
    { "TitleThatIsAnEditionsName", u"The Final Cut (2004).mkv"_s, { .title = u"The Final Cut"_s, .year = 2004 } },
    { "EditionWithItsArticle", u"Blade.Runner.The.Final.Cut.1982.1080p.BluRay.x264-GRP.mkv"_s,
        { .title = u"Blade Runner"_s, .year = 1982, .tags = { u"1080P"_s, u"BLURAY"_s, u"X264"_s } } },
    { "DirectorsEditionWithItsArticle", u"Das.Boot.The.Directors.Cut.1981.mkv"_s,
        { .title = u"Das Boot"_s, .year = 1981 } },
    // Anime-style absolute numbers.
    { "FansubAbsoluteNumber", u"[SubsPlease] One Piece - 1071 (1080p) [ABCD1234].mkv"_s,
        { .title = u"One Piece 1071"_s, .looseNumber = 1071 } },
    { "FansubShortNumber", u"[HorribleSubs] Attack on Titan - 25 [1080p].mkv"_s,
        { .title = u"Attack on Titan 25"_s, .looseNumber = 25 } },
    { "YearLikeNumberNotLoose", u"Naruto - 2005.mkv"_s, { .title = u"Naruto"_s, .year = 2005 } },
    { "ZeroSkippedForLooseNumber", u"Bleach - 0 - 07.mkv"_s, { .title = u"Bleach 0 07"_s, .looseNumber = 7 } },
    // Positions count user-perceived characters: the emoji is one character, two UTF-16 units.
    { "EmojiCountsAsOneCharacter", u"👍 1999 2005.mkv"_s, { .title = u"👍 1999"_s, .year = 2005 } },
    { "OneCharacterEpisodeTitleDropped", u"Show.S01E01.👍.mkv"_s,
        { .title = u"Show"_s, .season = 1, .episode = 1, .hasExplicitEpisode = true } },
};

// "Part N" names a part of one film or a sequel. A name shows a part by a disc marker anywhere, or
// by a part word where the title has ended: after its year or a release word, or anywhere in a film's
// own folder that gives the year, unless the name's own year comes after it; a Roman numeral only
// after the year or a release word. The renamer's forms read back as the parts they name.
struct PartCase
{
    // File name with its extension, which the parser removes before it looks for a part.
    QString name;
    // Checked along with the part, since the two depend on each other: a marker read as a part
    // leaves the title, one read as a sequel's number stays in it. It is empty where the name
    // holds nothing but the part, as in "cd2.avi".
    QString title;
    // Empty where the name must give no part, either because the number belongs to a sequel or
    // because the marker makes no sense, such as the third of two.
    std::optional<int> part;
    // Defaults to no year from the folder, so rows with three values are read by their name alone.
    FilenameParser::FolderYear folderYear = FilenameParser::FolderYear::none;
};

// Short name for the fourth value of a row, read as a film that lies in its own folder, whose name
// gives the year.
constexpr auto InDatedFolder = FilenameParser::FolderYear::given;

// Many rows come in contrasting groups, and changing a rule should be tried against both sides.
// "Dune.Part.2.2160p.WEB-DL.mkv" keeps its number in the title, while
// "Les.Visiteurs.1993.Part.2.mkv" gives part 2 because the year has closed the title. A language
// word alone does not close it: "FRENCH.CD.A" stays in the title, whereas
// "1993.FRENCH.DVDRip.CD-B" gives 2. Letters count from A as 1. A count below its own number is
// refused, so "3of2" stays in the title and "[3-2]" goes as a bracketed group without giving a
// part.
const PartCase PartCases[] = {
    // Sequels and sagas.
    { u"Dune.Part.2.2160p.WEB-DL.mkv"_s, u"Dune Part 2"_s, std::nullopt },
    { u"The.Godfather.Part.2.1080p.BluRay.mkv"_s, u"The Godfather Part 2"_s, std::nullopt },
    { u"Kill.Bill.Part2.FRENCH.DVDRip.avi"_s, u"Kill Bill Part2"_s, std::nullopt },
    { u"Les Visiteurs Partie 2.avi"_s, u"Les Visiteurs Partie 2"_s, std::nullopt },
    { u"Dune.Part.Two.2024.2160p.WEB-DL.mkv"_s, u"Dune Part Two"_s, std::nullopt },
    { u"Kill.Bill.Vol.1.2003.1080p.BluRay.mkv"_s, u"Kill Bill Vol 1"_s, std::nullopt },
    { u"Kill.Bill.Vol.2.2004.1080p.BluRay.mkv"_s, u"Kill Bill Vol 2"_s, std::nullopt, InDatedFolder },
    { u"Harry.Potter.and.the.Deathly.Hallows.Part.1.2010.1080p.mkv"_s, u"Harry Potter and the Deathly Hallows Part 1"_s,
        std::nullopt },
    { u"Harry.Potter.and.the.Deathly.Hallows.Part.2.2011.1080p.mkv"_s, u"Harry Potter and the Deathly Hallows Part 2"_s,
        std::nullopt, InDatedFolder },
    { u"Harry.Potter.and.the.Deathly.Hallows.Part.1.1080p.BluRay.x264.mkv"_s,
        u"Harry Potter and the Deathly Hallows Part 1"_s, std::nullopt },
    { u"Les.Trois.Mousquetaires.Partie.1.FRENCH.1080p.mkv"_s, u"Les Trois Mousquetaires Partie 1"_s, std::nullopt },
    { u"Das.Boot.Teil.2.mkv"_s, u"Das Boot Teil 2"_s, std::nullopt },
    { u"Partie 2.avi"_s, u"Partie 2"_s, std::nullopt },
    { u"Rocky.Balboa.pt.2.avi"_s, u"Rocky Balboa pt 2"_s, std::nullopt },
    { u"Harry Potter et les reliques de la mort - partie 1.mkv"_s,
        u"Harry Potter et les reliques de la mort partie 1"_s, std::nullopt },
    { u"The.Godfather.Part.II.1974.1080p.mkv"_s, u"The Godfather Part II"_s, std::nullopt },
    { u"Rocky.Part.II.mkv"_s, u"Rocky Part II"_s, std::nullopt, InDatedFolder },
    { u"Les.Visiteurs.Partie.II.avi"_s, u"Les Visiteurs Partie II"_s, std::nullopt, InDatedFolder },
    { u"Le.CD.a.disparu.avi"_s, u"Le CD a disparu"_s, std::nullopt },
    { u"Disc.One.avi"_s, u"Disc One"_s, std::nullopt },
    // Disc markers, anywhere.
    { u"Les.Visiteurs.1993.CD1.avi"_s, u"Les Visiteurs"_s, 1 },
    { u"Les.Visiteurs.CD 2.avi"_s, u"Les Visiteurs"_s, 2 },
    { u"Les.Visiteurs.CDB.avi"_s, u"Les Visiteurs"_s, 2 },
    { u"Les Visiteurs (CDA).avi"_s, u"Les Visiteurs"_s, 1 },
    { u"Le.Grand.Bleu.DVD2.mkv"_s, u"Le Grand Bleu"_s, 2 },
    { u"Le.Grand.Bleu.1988.PAL.DVD9.iso"_s, u"Le Grand Bleu"_s, std::nullopt },
    { u"Lawrence.of.Arabia.Disc.2.1962.mkv"_s, u"Lawrence of Arabia"_s, 2 },
    { u"Le.Parrain.Disque.1.mkv"_s, u"Le Parrain"_s, 1 },
    { u"El.Laberinto.del.Fauno.Disco.2.mkv"_s, u"El Laberinto del Fauno"_s, 2 },
    { u"Jean.de.Florette.1of2.avi"_s, u"Jean de Florette"_s, 1 },
    { u"Jean de Florette (2 of 2).avi"_s, u"Jean de Florette"_s, 2 },
    { u"Jean.de.Florette.3of2.avi"_s, u"Jean de Florette 3of2"_s, std::nullopt },
    { u"CD1.La.Haine.1995.avi"_s, u"La Haine"_s, 1 },
    { u"Les.Visiteurs.CD2of2.avi"_s, u"Les Visiteurs"_s, 2 },
    { u"Les.Visiteurs.DVD1of2.avi"_s, u"Les Visiteurs"_s, 1 },
    { u"Les.Visiteurs.CD3of2.avi"_s, u"Les Visiteurs CD3of2"_s, std::nullopt },
    { u"cd2.avi"_s, QString(), 2 },
    // Part words where the title has ended.
    { u"Les.Visiteurs.1993.Part.2.mkv"_s, u"Les Visiteurs"_s, 2 },
    { u"Les.Visiteurs.FRENCH.DVDRip.XviD.Part1.avi"_s, u"Les Visiteurs"_s, 1 },
    { u"Cyrano.de.Bergerac.1990.pt2.avi"_s, u"Cyrano de Bergerac"_s, 2 },
    { u"Das.Boot.1981.Teil.1.mkv"_s, u"Das Boot"_s, 1 },
    { u"La.Vita.e.Bella.1997.Parte.2.avi"_s, u"La Vita e Bella"_s, 2 },
    { u"Film.Part1.avi"_s, u"Film"_s, 1, InDatedFolder },
    { u"Film.pt 2.avi"_s, u"Film"_s, 2, InDatedFolder },
    { u"Partie 2.avi"_s, QString(), 2, InDatedFolder },
    // A disc's spelled number or spaced letter where the title has ended; a part word's Roman
    // numeral after the year or a release word.
    { u"Les.Visiteurs.1993.FRENCH.DVDRip.CD-B.avi"_s, u"Les Visiteurs"_s, 2 },
    { u"Les.Visiteurs.FRENCH.CD.A.avi"_s, u"Les Visiteurs FRENCH CD A"_s, std::nullopt },
    { u"Les.Visiteurs.CD-A.avi"_s, u"Les Visiteurs"_s, 1, InDatedFolder },
    { u"Les.Visiteurs.1993.Disc.Two.avi"_s, u"Les Visiteurs"_s, 2 },
    { u"Les.Visiteurs.DVDRip.Disc.One.avi"_s, u"Les Visiteurs"_s, 1 },
    { u"Les.Visiteurs.1993.Part.I.avi"_s, u"Les Visiteurs"_s, 1 },
    { u"Les.Visiteurs.1993.Partie.II.avi"_s, u"Les Visiteurs"_s, 2 },
    { u"Les.Visiteurs.FRENCH.DVDRip.XviD.Part.IV.avi"_s, u"Les Visiteurs"_s, 4 },
    // The renamer's forms.
    { u"Les Visiteurs (1993) - partie 2.avi"_s, u"Les Visiteurs"_s, 2 },
    { u"Les Visiteurs - disque 2.avi"_s, u"Les Visiteurs"_s, 2 },
    // Stacking tools' forms: a letter after a dash that follows the year, a release group or a hidden
    // name, a part's letter, a part among a count in brackets, a part word joined to a title without a
    // year.
    { u"Cleopatra (1963)-a.avi"_s, u"Cleopatra"_s, 1 },
    { u"Cleopatra.1963-B.avi"_s, u"Cleopatra"_s, 2 },
    { u"Plan-B.avi"_s, u"Plan B"_s, std::nullopt },
    { u"Jean-Claude (2010)-X.avi"_s, u"Jean Claude"_s, std::nullopt },
    { u"Heat.1995.BluRay.x264-GRP-b.mkv"_s, u"Heat"_s, 2 },
    { u"Heat (1995) {imdb-tt0113277} [Bluray-1080p][DTS 5.1][x264]-GRP-a.mkv"_s, u"Heat"_s, 1 },
    { u"a8f3c92e1b7d4f60-b.mkv"_s, u"A8f3c92e1b7d4f60"_s, 2 },
    { u"Spider-Man-a.avi"_s, u"Spider Man a"_s, std::nullopt },
    { u"Cleopatra.1963.Part.A.DVDRip.avi"_s, u"Cleopatra"_s, 1 },
    { u"Cleopatra.1963.Part.B.DVDRip.avi"_s, u"Cleopatra"_s, 2 },
    { u"Plan.Part.A.avi"_s, u"Plan Part A"_s, std::nullopt },
    { u"Cleopatra (1963) [2-2].avi"_s, u"Cleopatra"_s, 2 },
    { u"Cleopatra (1963) (1-3).avi"_s, u"Cleopatra"_s, 1 },
    { u"Cleopatra (1963) [3-2].avi"_s, u"Cleopatra"_s, std::nullopt },
    { u"[Grp] Show [01-12].mkv"_s, u"Show"_s, std::nullopt },
    { u"Fitzcarraldo-pt1.avi"_s, u"Fitzcarraldo"_s, 1 },
    { u"Fitzcarraldo-part2.avi"_s, u"Fitzcarraldo"_s, 2 },
    { u"Fitzcarraldo pt1.avi"_s, u"Fitzcarraldo pt1"_s, std::nullopt },
    { u"Dune-Part.2.mkv"_s, u"Dune Part 2"_s, std::nullopt },
};

// Walks the part table in one test; the expectations do not stop it, so a single run reports every
// row that fails, each with its file name.
TEST(FilenameParserParts, APartMarkerNamesAPartOnlyWhereTheTitleHasEnded)
{
    for (const PartCase& c : PartCases) {
        // The depth is written out because the folder's year comes after it in the argument list;
        // it is the full depth, so no field is held back.
        const ParsedName reading = FilenameParser::parse(c.name, FilenameParser::ParseDepth::Full, c.folderYear);
        // A wrong title with a right part, or the reverse, shows which half of the decision went
        // astray: recognising the marker or taking it out of the name.
        EXPECT_EQ(reading.title, c.title) << c.name.toStdString();
        EXPECT_EQ(reading.part, c.part) << c.name.toStdString();
    }
}

// Files that name different parts are never one file twice, whatever tells a part from a sequel.
TEST(FilenameParserParts, AnyPartMarkerGivesItsNumber)
{
    // The looser reading beside the strict one above. "Dune.Part.2.2160p.WEB-DL.mkv" has no part
    // in the table of parts, as it may be a sequel, yet gives 2 here, so that two files differing
    // in that number are told apart. The rows without a number show that being looser does not
    // mean taking any digits: the 9 of "PAL.DVD9" and the resolution 1080p are not parts.
    const std::pair<QString, std::optional<int>> cases[] = {
        { u"Dune.Part.2.2160p.WEB-DL.mkv"_s, 2 },
        { u"Film.pt1.avi"_s, 1 },
        { u"Film.DVD2.mkv"_s, 2 },
        { u"Film [CDB].avi"_s, 2 },
        { u"Film.1993.PAL.DVD9.iso"_s, std::nullopt },
        { u"Film.2of2.avi"_s, 2 },
        { u"Film.CD2of2.avi"_s, 2 },
        { u"Film.1993.Part.II.avi"_s, 2 },
        { u"Film.1993.Disc.Two.avi"_s, 2 },
        { u"Film.1993.CD-B.avi"_s, 2 },
        { u"Film.1080p.mkv"_s, std::nullopt },
    };
    // The names are given without a folder's year, as this function does not need to know where
    // the title ends.
    for (const auto& [name, number] : cases)
        EXPECT_EQ(FilenameParser::anyPartNumber(name), number) << name.toStdString();
}

// An extra is known by its name as the media servers' guides (Plex's and Jellyfin's suffixes), trailer
// tools ("Official Trailer-trailer") and disc databases ("Trailer - Title") write it, in English and in
// French; titles and episodes that hold those words are none.
TEST(FilenameParserExtras, AnExtraIsToldByItsSuffixOrItsWords)
{
    // What separates the two halves is mostly punctuation. A hyphen glued to a suffix marks an
    // extra, so "Sandra Bullock-interview.mkv" is one and "Interview (2007).mkv" is a film. A
    // leading word counts when a dash follows it directly: "Trailer - The Martian.mkv" is an
    // extra, "Trailer Park Boys - The Movie (2006).mkv" is not. A spaced dash before the word
    // works for "Making of" or "Trailer" but not for "Bonus", which may be an episode's title. The
    // extension's case does not matter, as the ".MKV" row shows.
    const std::pair<QString, bool> cases[] = {
        { u"Sandra Bullock-interview.mkv"_s, true },
        { u"Making the film-behindthescenes.mkv"_s, true },
        { u"Official Trailer-trailer.mp4"_s, true },
        { u"Theatrical Trailer #1-trailer.mp4"_s, true },
        { u"The Martian (2015)-deletedscene.mkv"_s, true },
        { u"Costumes-featurette.MKV"_s, true },
        { u"Pizza on the roof-scene.mkv"_s, true },
        { u"Aningaaq-short.mkv"_s, true },
        { u"Table read-other.mkv"_s, true },
        { u"Best moments-clip.mkv"_s, true },
        { u"Heat (1995)-teaser.mkv"_s, true },
        { u"Teaser.mkv"_s, true },
        { u"Trailer 2.mkv"_s, true },
        { u"Bêtisier.mkv"_s, true },
        { u"Bande-annonce.mkv"_s, true },
        { u"Making of.mkv"_s, true },
        { u"Making.of.Heat.mkv"_s, true },
        { u"Gag Reel.mkv"_s, true },
        { u"Trailer - The Martian.mkv"_s, true },
        { u"Featurette - Collision Point.mkv"_s, true },
        { u"Deleted Scene - Ares IV.mkv"_s, true },
        { u"Scènes coupées - La fin.mkv"_s, true },
        { u"Chernobyl - Making of.mkv"_s, true },
        { u"Shōgun - Trailer.mkv"_s, true },
        { u"Heat (1995) - Bande-annonce VF.mkv"_s, true },
        // Titles and episodes.
        { u"The Martian (2015).mkv"_s, false },
        { u"Spider-Man (2002).mkv"_s, false },
        { u"The Others (2001).mkv"_s, false },
        { u"Interview (2007).mkv"_s, false },
        { u"The Interview (2014).mkv"_s, false },
        { u"Shorts (2009).mkv"_s, false },
        { u"Trailer.Park.Boys.S01E01.mkv"_s, false },
        { u"Trailer Park Boys - The Movie (2006).mkv"_s, false },
        { u"Extras.S01E01.mkv"_s, false },
        { u"Making a Murderer S01E01.mkv"_s, false },
        { u"Cleopatra (1963)-a.avi"_s, false },
        { u"Friends - Bonus.mkv"_s, false },
        { u"Each Other (2020).mkv"_s, false },
        { u"Dune (2021) - 2160p.mkv"_s, false },
    };
    // The false rows are as important as the true ones: a suffix rule made too wide would turn
    // "Spider-Man (2002).mkv" or "Cleopatra (1963)-a.avi" into extras.
    for (const auto& [name, extra] : cases)
        EXPECT_EQ(FilenameParser::namesAnExtra(name), extra) << name.toStdString();
}

// A DVD's files as the DVD-Video format names them, and a disc ripper's titles as it numbers them.
TEST(FilenameParserExtras, ADiscsFilesAreToldByTheirNames)
{
    using Dvd = FilenameParser::DvdTitleFile;
    // The two numbers are read from the name in order, so "vts_02_3.vob" gives 2 and 3 whatever
    // its case. "VIDEO_TS.VOB" holds no numbers and gives 0 and 0, which differs from an empty
    // result: it is one of the disc's files, whereas "Amadeus.VOB" is not. The first number needs
    // both digits and the extension must be VOB, hence the refusal of "VTS_1_1.VOB" and of the IFO
    // file.
    const std::pair<QString, std::optional<Dvd>> dvd[] = {
        { u"VTS_01_1.VOB"_s, Dvd { 1, 1 } },
        { u"vts_02_3.vob"_s, Dvd { 2, 3 } },
        { u"VTS_01_0.VOB"_s, Dvd { 1, 0 } },
        { u"VIDEO_TS.VOB"_s, Dvd { 0, 0 } },
        { u"VTS_01_1.IFO"_s, std::nullopt },
        { u"VTS_1_1.VOB"_s, std::nullopt },
        { u"Amadeus.VOB"_s, std::nullopt },
    };
    // Comparing the optionals checks both numbers at once and keeps a zero pair distinct from no
    // match.
    for (const auto& [name, file] : dvd)
        EXPECT_EQ(FilenameParser::dvdTitleFile(name), file) << name.toStdString();
    // The braces make an initializer list that lives as long as the loop, and its elements must
    // share one type, so each literal carries the suffix that makes it a QString. The accepted
    // form is an underscore, a t in either case and two digits at the end of the name, with
    // something before them.
    for (const QString& name : { u"title_t00.mkv"_s, u"HEAT_DISC1_t00.mkv"_s, u"B1_t01.mkv"_s, u"Inception_T12.mkv"_s })
        EXPECT_TRUE(FilenameParser::isDiscRipTitle(name)) << name.toStdString();
    // Each of the first, second and last names breaks one condition: "t00" has nothing before the
    // t, "Matt_t2" has one digit, "Robot_t100" has three. "Heat.1995" is an ordinary name with no
    // such ending.
    for (const QString& name : { u"t00.mkv"_s, u"Matt_t2.mkv"_s, u"Heat.1995.mkv"_s, u"Robot_t100.mkv"_s })
        EXPECT_FALSE(FilenameParser::isDiscRipTitle(name)) << name.toStdString();
}

// Gives each row of the table its own test, so a failing name does not hide the others and can be
// run alone.
class FilenameParserNames : public ::testing::TestWithParam<NameCase>
{
protected:
    // Runs before each row, so the limit on years depends neither on the day the tests are run nor
    // on a clock left by an earlier test.
    void SetUp() override { useTestClock(); }
};

// The body runs once per row; GetParam returns the row of the current run.
TEST_P(FilenameParserNames, ParsesEveryField)
{
    // Called with the name alone, so the default depth and folder year apply. The rows that expect
    // an explicit episode or a loose number rely on that default filling both fields, which the
    // shorter depth does not do.
    EXPECT_EQ(FilenameParser::parse(GetParam().name), GetParam().expected);
}

// The label function replaces GoogleTest's running index, giving names such as
// Table/FilenameParserNames.ParsesEveryField/EmptyName. Rows can then be moved or inserted without
// renaming the tests after them, and a filter can pick one by its label.
INSTANTIATE_TEST_SUITE_P(Table, FilenameParserNames, ::testing::ValuesIn(NameCases),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

// Fixture for the tests that bring their own cases instead of taking a row of the table.
class FilenameParserTest : public ::testing::Test
{
protected:
    // Also puts the usual clock back after the test that sets its own, so the tests can run in any
    // order within this fixture.
    void SetUp() override { useTestClock(); }
};

// The shorter depth still finds the episode but not how it was written: it serves callers that
// need the numbers without the flag and without the search for a loose one.
TEST_F(FilenameParserTest, ShortParseLeavesOutEpisodeFlagsAndLooseNumber)
{
    // A name with a plain marker, for which the full depth would set the explicit flag as well.
    const ParsedName episode
        = FilenameParser::parse(u"Dark.S01E02.mkv", FilenameParser::ParseDepth::WithoutEpisodeFlags);
    // The number must survive the shorter depth; together with the next line this shows that the
    // flag is left at false and not that the marker was missed.
    EXPECT_EQ(episode.episode, 2);
    EXPECT_FALSE(episode.hasExplicitEpisode);
    // At full depth a name of this form gives a loose number, as "Attack on Titan - 25" does in
    // the table, so the empty result here comes from the depth and not from the name.
    const ParsedName anime = FilenameParser::parse(u"Show - 12.mkv", FilenameParser::ParseDepth::WithoutEpisodeFlags);
    EXPECT_EQ(anime.looseNumber, std::nullopt);
}

// Shows that the limit is worked out from the installed clock each time it is asked for, and not
// fixed when the program starts.
TEST_F(FilenameParserTest, YearLimitFollowsTheClock)
{
    // Noon UTC in the middle of the year keeps the date in 2049 in every time zone.
    TestClock in2049(QDateTime(QDate(2049, 6, 1), QTime(12, 0), Qt::UTC));
    // Replaces the clock that SetUp has just installed; SetUp puts the usual one back before the
    // fixture's next test.
    FilenameParser::useClock(in2049);
    // The limit lies one year ahead of the clock: June 2049 allows 2050.
    EXPECT_EQ(FilenameParser::plausibleYearLimit(), 2050);
    // The same name is in the table with the opposite result. There 2049 is beyond the limit, so
    // the title is "Blade Runner 2049" and the year 2017; here 2049 is plausible and comes first,
    // so it ends the title and becomes the year.
    const ParsedName parsed = FilenameParser::parse(u"Blade.Runner.2049.2017.1080p.mkv");
    EXPECT_EQ(parsed.title, u"Blade Runner"_s);
    EXPECT_EQ(parsed.year, 2049);
}

// Normalising comes before a title can be cut: it turns separators into single spaces and decides
// which bracketed groups stay.
TEST_F(FilenameParserTest, NormalizeKeepsOnlyGroupsWithAYear)
{
    struct Case
    {
        QString input;
        QString expected;
    };
    // In the first row the underscore and the full stop become spaces, the group without a year
    // goes, and the other loses its brackets, leaving "Movie Name 2019". A group that holds a year
    // stays whole, so "x264 2019" keeps both words. Four digits are enough even if the parser
    // would refuse them as a year, as 1915 shows. Braces lose their marks but not their text, and
    // an unclosed bracket is treated the same way, so that a stray mark does not swallow the rest
    // of the name.
    const Case cases[] = {
        { u"Movie_Name.(Director's Cut)[2019]"_s, u"Movie Name 2019"_s },
        { u"[Group] Show (US) {x}"_s, u"Show x"_s },
        { u"A  \t B\n"_s, u"A B"_s },
        { u"It’s ''Quoted'' «Here»"_s, u"It's Quoted Here"_s },
        { u"(1915)(abc)[20xx]"_s, u"1915"_s },
        { u"Unclosed [bracket 1999"_s, u"Unclosed bracket 1999"_s },
        { u"E\u0301te\u0301"_s, u"Été"_s }, // decomposed accents are composed
        // A picture's size or a longer number holds no year.
        { u"[Coalgirls]_Clannad_(1920x1080_Blu-ray_FLAC)"_s, u"Clannad"_s },
        { u"Show (BD 1920X1080) [20190615]"_s, u"Show"_s },
        { u"Show (x264 2019)"_s, u"Show x264 2019"_s },
    };
    // Each failure is reported with its input, and the remaining inputs are still tried.
    for (const Case& c : cases)
        EXPECT_EQ(FilenameParser::normalize(c.input), c.expected) << c.input.toStdString();
}

// Covers the last step of a title: trimming punctuation at the ends, dropping release and language
// words, and setting capitals.
TEST_F(FilenameParserTest, CleanTitleTrimsDropsAndCapitalises)
{
    struct Case
    {
        QString input;
        QString expected;
    };
    // Capitals are set when the text is all in one case: "ÉTÉ INDIEN" becomes "Été Indien", while
    // "iPhone story" mixes cases and is left as written. A word starts after a space and not after
    // an apostrophe, hence "L'homme". A release word in front stays when a title follows, as in
    // "4k Movie", but text made of nothing else comes out empty. QString compares null and empty
    // as equal, so those rows accept either.
    const Case cases[] = {
        { u" - the matrix -- "_s, u"The Matrix"_s },
        { u"Movie Name FRENCH MULTI"_s, u"Movie Name"_s },
        { u"ÉTÉ INDIEN"_s, u"Été Indien"_s },
        { u"iPhone story"_s, u"iPhone story"_s },
        { u"l'homme qui rit"_s, u"L'homme Qui Rit"_s },
        { u"1080p x264"_s, QString() },
        { u"complete"_s, QString() },
        { u"4k movie"_s, u"4k Movie"_s },
        { u"|:;,."_s, QString() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilenameParser::cleanTitle(c.input), c.expected) << c.input.toStdString();
}

// The positions are those of characters. In the decomposed example the first word holds five
// UTF-16 units but three characters, so after the space the x stands at 4, where an index into the
// string would give 6.
TEST_F(FilenameParserTest, TokensCarryCharacterPositions)
{
    using FilenameParser::Token;
    // Counting from zero, the leading space is 0, "ab" starts at 1, two spaces take 3 and 4, and
    // "c" is at 5; runs of spaces make no empty tokens. The parentheses around the expected list
    // keep its commas from being read as separate macro arguments.
    EXPECT_EQ(FilenameParser::tokenize(u" ab  c "_s), (QList<Token> { { u"ab"_s, 1 }, { u"c"_s, 5 } }));
    // A decomposed é is one character; a space carrying a combining mark does not split.
    EXPECT_EQ(FilenameParser::tokenize(u"e\u0301te\u0301 x \u0301y"_s),
        (QList<Token> { { u"e\u0301te\u0301"_s, 0 }, { u"x \u0301y"_s, 4 } }));
    // A null string gives an empty list, so an empty name needs no special case before it is
    // tokenised.
    EXPECT_TRUE(FilenameParser::tokenize(QString()).isEmpty());
}

// Covers the title that follows an episode marker, taken from a given position to the words about
// the release.
TEST_F(FilenameParserTest, TrailingTitleStopsAtFirstReleaseWord)
{
    // The marker fills positions 0 to 5, so 6 is the first position after it; the text is plain
    // ASCII, so characters and string indexes agree here.
    const QString text = u"S01E01 The Pilot FRENCH 720p Extra"_s;
    // The space at position 6 is trimmed and the title ends before FRENCH. Extra, which follows
    // the release words, must not be added back.
    EXPECT_EQ(FilenameParser::trailingTitle(text, 6), u"The Pilot"_s);
    // A position at the very end is allowed and leaves nothing to read; the result is then no
    // title, not an empty one.
    EXPECT_EQ(FilenameParser::trailingTitle(text, text.size()), std::nullopt);
    EXPECT_EQ(FilenameParser::trailingTitle(u"x A"_s, 1), std::nullopt); // one character is too short
}

// Covers which of several years is chosen and where it stands, since its position is also where
// the title is cut.
TEST_F(FilenameParserTest, YearMatchPrefersBracketedThenLaterYears)
{
    // Reduces a match to its year and position so that each case fits on one line. The year is the
    // first captured group, since group 0 holds the whole match.
    const auto year = [](const QString& text, std::optional<int> preferred) {
        const std::optional<FilenameParser::RegexMatch> match = FilenameParser::yearMatch(text, preferred);
        // Keeps no match as an empty optional, so the cases that expect no year compare against
        // nullopt in the same way. QList's value gives an empty string for an index out of range,
        // so a match without that group fails the comparison instead of reading past the list.
        return match ? std::optional(std::pair(match->groups.value(1), match->location)) : std::nullopt;
    };
    // The preferred year stands at 0 and at 7, and the last one wins. Cutting there keeps an
    // earlier copy in the title, as "Dune 2021 (2021)" needs.
    EXPECT_EQ(year(u"1999 X 1999 Y 2005"_s, 1999), std::pair(u"1999"_s, qsizetype(7)));
    // The preferred 2010 is not in the text, so the ordinary search applies: 1999 at position 0 is
    // passed over, as it may begin a title, and 2005 at 7 is taken.
    EXPECT_EQ(year(u"1999 X 2005"_s, 2010), std::pair(u"2005"_s, qsizetype(7)));
    // A year near the start is still used when there is no later one; here it stands at position
    // 2.
    EXPECT_EQ(year(u"X 1999"_s, std::nullopt), std::pair(u"1999"_s, qsizetype(2)));
    // 2099 is beyond the test clock's limit, and no other number is there to fall back on.
    EXPECT_EQ(year(u"2099 only"_s, std::nullopt), std::nullopt);
    // 1850 lies before the earliest year accepted, so four digits alone do not make a match.
    EXPECT_EQ(year(u"no year 1850"_s, std::nullopt), std::nullopt);
}

// Covers the conversion from the string's own indexes to character positions, for the start of a
// match and for its length.
TEST_F(FilenameParserTest, MatchesAreLocatedInCharacters)
{
    // The family emoji is three emoji held together by joiners, eight UTF-16 units that count as
    // one character. The space is then 1 and "X1" starts at 2, where the raw index would be 9. The
    // lower-case pattern also finds the capital X, so matching ignores case.
    const QList<FilenameParser::RegexMatch> found
        = FilenameParser::allMatches(u"(x)(\\d)?"_s, u"👨‍👩‍👧 X1 x"_s);
    // Stops the test if the count is wrong, because the next lines index into the list.
    ASSERT_EQ(found.size(), 2);
    // The groups are the whole match, then each captured group in order, followed by position 2
    // and length 2.
    EXPECT_EQ(found[0], (FilenameParser::RegexMatch { { u"X1"_s, u"X"_s, u"1"_s }, 2, 2 }));
    // The optional digit took no part in this match, yet its group keeps a place as an empty
    // string, so a group's index means the same thing in every match of a pattern.
    EXPECT_EQ(found[1], (FilenameParser::RegexMatch { { u"x"_s, u"x"_s, QString() }, 5, 1 }));
}

// Covers replacement: text between matches is copied as it is, and each match goes through the
// given function.
TEST_F(FilenameParserTest, ReplacingRebuildsAroundMatches)
{
    // Receives the whole matched text, so a run of several letters is changed in one call.
    const auto upper = [](const QString& matched) { return matched.toUpper(); };
    // The matches are "bb" at 1 and "b" at 4. The text before, between and after them has to come
    // back unchanged, including the final d, which follows the last match.
    EXPECT_EQ(FilenameParser::replacingMatches(u"b+"_s, u"abbcbd"_s, upper), u"aBBcBd"_s);
    // With no match the function is not needed and the input comes back as it was.
    EXPECT_EQ(FilenameParser::replacingMatches(u"z"_s, u"abc"_s, upper), u"abc"_s);
}

// A pattern that does not compile is treated as one that matches nothing, instead of raising an
// error.
TEST_F(FilenameParserTest, BrokenPatternFindsNothing)
{
    // The text holds the pattern's letters, so the empty result shows that the pattern is not
    // retried as plain text.
    EXPECT_TRUE(FilenameParser::allMatches(u"(unclosed"_s, u"unclosed"_s).isEmpty());
    // The function would return an empty string for a match, so getting the full input back proves
    // that nothing was replaced.
    EXPECT_EQ(FilenameParser::replacingMatches(u"[z"_s, u"[z"_s, [](const QString&) { return QString(); }), u"[z"_s);
}

// A pattern can be valid and still take far too long on some input; the search has to give up and
// report no match.
TEST_F(FilenameParserTest, RunawayBacktrackingCountsAsNoMatch)
{
    // Forty letters and a final mark that keeps the pattern below from reaching the end of the
    // text.
    const QString text = QString(40, u'a') + u'!';
    // The nested repeats can divide forty letters in 2 to the power 39 ways, and each fails at the
    // exclamation mark. Trying them all would hang the test, so its finishing matters as much as
    // the empty result.
    EXPECT_TRUE(FilenameParser::allMatches(u"(a+)+$"_s, text).isEmpty());
    // The matcher is usable again afterwards.
    EXPECT_EQ(FilenameParser::allMatches(u"a+!"_s, text).size(), 1);
}

// Covers the number taken as an episode when no marker names one, and the numbers that must be
// passed over to find it.
TEST_F(FilenameParserTest, LooseEpisodeNumberSkipsZeroAndYears)
{
    // The lone 0 is skipped and the search goes on to the next number, read as decimal in spite of
    // its leading zero: 07 gives 7.
    EXPECT_EQ(FilenameParser::looseEpisodeNumber(u"Show - 0 - 07.mkv"), 7);
    // 2019 comes first but looks like a year, so it is skipped and 12 is found behind it.
    EXPECT_EQ(FilenameParser::looseEpisodeNumber(u"Show 2019 - 12.mkv"), 12);
    // Four digits do not make a year by themselves: the value 99 is what counts, so long-running
    // shows with padded numbers are read.
    EXPECT_EQ(FilenameParser::looseEpisodeNumber(u"Show 0099.mkv"), 99);
    // 1899 falls just below the numbers treated as years, so it is accepted as an episode.
    EXPECT_EQ(FilenameParser::looseEpisodeNumber(u"Show 1899.mkv"), 1899);
    EXPECT_EQ(FilenameParser::looseEpisodeNumber(u"Show ١٢.mkv"), std::nullopt); // not decimal ASCII
    // No digits at all gives an empty result and not 0, which would look like a number that was
    // found.
    EXPECT_EQ(FilenameParser::looseEpisodeNumber(u"Show.mkv"), std::nullopt);
}

// Pins where a file's name is cut, which the whole parse depends on, since a wrong cut loses a
// word of the title or its year.
TEST_F(FilenameParserTest, ExtensionRule)
{
    // The cut is at the last full stop, so earlier ones stay for the title.
    EXPECT_EQ(FilenameParser::withoutExtension(u"a.b.mkv"), u"a.b"_s);
    // A full stop in first place does not start an extension, or the whole name would be lost.
    EXPECT_EQ(FilenameParser::withoutExtension(u".hidden"), u".hidden"_s);
    // With nothing after the last full stop the extension is empty and the stop goes.
    EXPECT_EQ(FilenameParser::withoutExtension(u"Trailing."), u"Trailing"_s);
    EXPECT_EQ(FilenameParser::withoutExtension(u"No extension"), u"No extension"_s);
}

// A folder's name has no extension: what follows its last full stop is part of it. A file's name
// loses its own.
TEST_F(FilenameParserTest, AFolderNameIsReadWhole)
{
    // The struct needs no name because the rows are its one use. The rows with a full stop inside
    // the title would lose what follows it if read as files.
    const struct
    {
        QString folder;
        QString title;
        // Empty for folders that give no year, which must be told apart from a year wrongly read.
        std::optional<int> year;
    } cases[] = {
        { u"Mr. Nobody (2009)"_s, u"Mr Nobody"_s, 2009 },
        { u"E.T. l'extra-terrestre (1982)"_s, u"E T l'extra terrestre"_s, 1982 },
        { u"Kill Bill Vol. 1 (2003)"_s, u"Kill Bill Vol 1"_s, 2003 },
        { u"Le.Grand.Bleu"_s, u"Le Grand Bleu"_s, std::nullopt },
        { u"Heat.1995"_s, u"Heat"_s, 1995 },
        { u"Breaking.Bad"_s, u"Breaking Bad"_s, std::nullopt },
        { u"Inception.2010.1080p.BluRay.x264-SPARKS"_s, u"Inception"_s, 2010 },
        { u"www.Torrent9.ph - Tenet.2020.FRENCH.720p"_s, u"Tenet"_s, 2020 },
    };
    // Title and year are both checked, as losing the last part of a name can harm one and leave
    // the other right.
    for (const auto& c : cases) {
        // Uses the folder's own entry point; the parse for files would take ".1995" from
        // "Heat.1995" as an extension.
        const ParsedName folder = FilenameParser::parseFolderName(c.folder);
        EXPECT_EQ(folder.title, c.title) << c.folder.toStdString();
        EXPECT_EQ(folder.year, c.year) << c.folder.toStdString();
    }
    // The same text as the folder row "Heat.1995", read as a file: 1995 goes as the extension, so
    // the title is still "Heat" but there is no year.
    const ParsedName file = FilenameParser::parse(u"Heat.1995"_s);
    EXPECT_EQ(file.title, u"Heat"_s);
    EXPECT_EQ(file.year, std::nullopt);
}

// The download site a name begins with is no title, however the site writes itself there; a name
// that only looks like one keeps its words.
TEST_F(FilenameParserTest, ADownloadSitesTagIsNoTitle)
{
    const std::pair<QString, QString> cases[] = {
        { u"www.Torrent9.ph - Tenet.2020.FRENCH.720p.mkv"_s, u"Tenet"_s },
        { u"www.YTS.MX - Tenet (2020).mp4"_s, u"Tenet"_s },
        { u"YTS.MX - Tenet (2020).mp4"_s, u"Tenet"_s },
        { u"{www.Wawacity.tv} Tenet 2020 FRENCH.mkv"_s, u"Tenet"_s },
        { u"Cpasbien.io_Tenet.2020.FRENCH.avi"_s, u"Tenet"_s },
        { u"[ www.CpasBien.io ] Tenet.2020.avi"_s, u"Tenet"_s },
        { u"Torrent9.PH ---> Tenet.2020.mkv"_s, u"Tenet"_s },
        { u"www.zone-telechargement.ws - Tenet.2020.mkv"_s, u"Tenet"_s },
        { u"www.What.a.Wonderful.World.2010.FRENCH.DVDRip.XviD-GRP.avi"_s, u"www What a Wonderful World"_s },
        { u"Rarbg.Info.mp4"_s, u"Rarbg Info"_s },
        { u"Mission.Impossible-Fallout.2018.mkv"_s, u"Mission Impossible Fallout"_s },
    };
    // Goes through the whole parse and not the tag function alone, so the rows also show that the
    // year and the title are still found once the tag is gone.
    for (const auto& [name, title] : cases)
        EXPECT_EQ(FilenameParser::parse(name).title, title) << name.toStdString();
    // A name that is nothing but a tag is returned whole, so that removing the tag does not leave
    // an empty name.
    EXPECT_EQ(FilenameParser::withoutSiteTag(u"www.Torrent9.ph - "), u"www.Torrent9.ph - "_s);
}

// A number leading a name, then a dash or a full stop, may be a film's place in its saga; a title that
// begins with a number is written otherwise.
TEST_F(FilenameParserTest, AnOrderNumberLeadsAName)
{
    // The separator decides: a dash, plain or long, or a full stop followed by a space. "02. Harry
    // Potter" gives 2, but in "2.Fast.2.Furious" the full stop stands for a space and the number
    // belongs to the title. "21 Jump Street" has no separator at all. A number that looks like a
    // year is refused even before a dash, so 2001 gives nothing while 300 is accepted.
    const std::pair<QString, std::optional<int>> cases[] = {
        { u"1 - Les Aventuriers de l'arche perdue (1981).mkv"_s, 1 },
        { u"02. Harry Potter et la Chambre des secrets (2002).mkv"_s, 2 },
        { u"3 – Le Retour du roi.mkv"_s, 3 },
        { u"300 - La Naissance d'un empire (2014).mkv"_s, 300 },
        { u"2001 - L'Odyssée de l'espace (1968).mkv"_s, std::nullopt },
        { u"21 Jump Street (2012).mkv"_s, std::nullopt },
        { u"9 (2009).mkv"_s, std::nullopt },
        { u"1917.mkv"_s, std::nullopt },
        { u"2.Fast.2.Furious.2003.mkv"_s, std::nullopt },
    };
    // The result may hold nothing, so it is tested before its number is read.
    for (const auto& [name, number] : cases) {
        const std::optional<FilenameParser::OrderedName> ordered = FilenameParser::orderedName(name);
        EXPECT_EQ(ordered ? std::optional(ordered->number) : std::nullopt, number) << name.toStdString();
    }
    // The rest starts after the separator and its space and keeps the year and the extension, so
    // it is still a complete file name.
    EXPECT_EQ(FilenameParser::orderedName(u"1 - Les Aventuriers (1981).mkv")->rest, u"Les Aventuriers (1981).mkv"_s);
}

// A release's name gives a title, its year, then release words or a group; a shelf's name with a year,
// or a collection's span of years is no film's release.
TEST_F(FilenameParserTest, AReleaseNameHasATitleAYearAndReleaseWords)
{
    // The title and the year must be followed by something a release adds. One sign is enough:
    // "Heat.1995-GRP" has a group and no release words.
    for (const QString& name : { u"Heat.1995.1080p.BluRay.x264-AMIABLE"_s, u"The.Matrix.1999.DVDRip.XviD-DiAMOND"_s,
             u"Le.Samourai.1967.FRENCH.1080p.BluRay.x264-ROUGH"_s, u"Dune.2021.1080p.WEB-DL.DDP5.1.Atmos.H.264-GRP"_s,
             u"Heat.1995-GRP"_s })
        EXPECT_TRUE(FilenameParser::isReleaseName(name)) << name.toStdString();
    // Each name lacks one of the conditions. "Heat (1995)" has nothing after its year, "Films 4K
    // 2023" has the release word before it, and "2023 1080p" has no title. A language or an
    // edition after the year is not enough, as "Sorties 2023 VF" and the Alien row show, and the
    // span 2012-2015 names several films in spite of the release words after it.
    for (const QString& name :
        { u"Heat (1995)"_s, u"Heat.1995"_s, u"Sorties 2023"_s, u"Films 4K 2023"_s, u"Sorties 2023 VF"_s,
            u"2023 1080p"_s, u"Hunger.Games.2012-2015.1080p.BluRay"_s, u"Alien (1979) - Director's Cut"_s, u"1080p"_s })
        EXPECT_FALSE(FilenameParser::isReleaseName(name)) << name.toStdString();
}

// The show an episode's name gives before its marker, its air date or its part of a whole, none
// where the marker comes first.
TEST_F(FilenameParserTest, AnEpisodesNameGivesItsShow)
{
    // An empty string means that the name does not tell the show: either it starts with the marker
    // or date, or it holds no sure sign of an episode. A bare number is not such a sign, so
    // "Naruto 025.mkv" gives nothing, whereas " - 01" after a dash does. A year before the marker
    // is cut off, as in "Dark.2017.S01E02". "1of7" counts as an episode's place in a series, but
    // "CD1" after a year is part of a film and gives no show.
    const std::pair<QString, QString> cases[] = {
        { u"Dark.2017.S01E02.mkv"_s, u"Dark"_s },
        { u"The.Office.US.S01E01.720p.mkv"_s, u"The Office US"_s },
        { u"[SubsPlease] Sousou no Frieren - 01 (1080p).mkv"_s, u"Sousou no Frieren"_s },
        { u"www.Torrent9.ph - Lupin.S01E01.FRENCH.mkv"_s, u"Lupin"_s },
        { u"S01E02.mkv"_s, QString() },
        { u"Episode 3.avi"_s, QString() },
        { u"Naruto 025.mkv"_s, QString() },
        { u"Quotidien.2024.03.14.FRENCH.720p.WEB.x264-GRP.mkv"_s, u"Quotidien"_s },
        { u"The Daily Show - 2024-03-14 - Guest.mkv"_s, u"The Daily Show"_s },
        { u"2024-03-14.mkv"_s, QString() },
        { u"BBC.Frozen.Planet.1of7.720p.HDTV.x264-GRP.mkv"_s, u"Frozen Planet"_s },
        { u"Fairy Tail - 099 - Episode 99.mkv"_s, u"Fairy Tail"_s },
        { u"Heat.1995.CD1.avi"_s, QString() },
    };
    // Null and empty strings compare equal, so the rows without a show do not depend on which of
    // them is returned.
    for (const auto& [name, show] : cases)
        EXPECT_EQ(FilenameParser::showTitle(name), show) << name.toStdString();
}

// The order has to hold because it is the order in which words were found in the name.
TEST_F(FilenameParserTest, DedupeKeepsFirstOccurrences)
{
    // The second B and the second A go, and C moves up behind the first A. The parentheses keep
    // the commas of the expected list from splitting the macro's arguments.
    EXPECT_EQ(
        FilenameParser::dedupe({ u"B"_s, u"A"_s, u"B"_s, u"C"_s, u"A"_s }), (QStringList { u"B"_s, u"A"_s, u"C"_s }));
}

// Guards the word tables against an entry lost or added by accident. Whoever changes a table on
// purpose has to change its count here as well.
TEST_F(FilenameParserTest, WordTablesAreComplete)
{
    EXPECT_EQ(FilenameParser::junkTokens().size(), 111);
    EXPECT_EQ(FilenameParser::trailingOnlyTokens().size(), 28);
    EXPECT_EQ(FilenameParser::tagTokens().size(), 25);
    EXPECT_EQ(FilenameParser::videoExtensions().size(), 20);
    // A tag word has to be a release word too. One that stood in the tag table alone could be
    // shown as a tag without being recognised as a word that ends the title. The check also makes
    // both tables use the same spelling.
    for (const QString& tag : FilenameParser::tagTokens())
        EXPECT_TRUE(FilenameParser::junkTokens().contains(tag)) << tag.toStdString();
}

// Parsing must be usable from several threads without a lock in the caller. The clock is set by
// SetUp before the threads start and is left alone while they run.
TEST_F(FilenameParserTest, ParsesTheSameOnManyThreadsAtOnce)
{
    // Copied before any thread starts and then just read, so the threads can share it.
    std::vector<ParsedName> expected;
    for (const NameCase& c : NameCases)
        expected.push_back(c.expected);
    // One counter for each of the eight threads. As no two threads write to the same element, the
    // counts need neither a lock nor atomics.
    std::vector<int> mismatches(8, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < mismatches.size(); ++t) {
        // The index is captured by value because the loop changes it while the threads run; the
        // vectors are captured by reference and outlive the threads, which are joined below.
        threads.emplace_back([&, t] {
            // The rounds keep the threads overlapping for longer, which makes an unprotected cache
            // or matcher in the parser more likely to show.
            for (int round = 0; round < 50; ++round) {
                // Mismatches are counted here and judged later on the main thread, which keeps
                // thousands of possible reports out of the threads. The index ties each name to
                // its expected result, so both must keep the table's order.
                for (std::size_t i = 0; i < std::size(NameCases); ++i)
                    mismatches[t] += FilenameParser::parse(NameCases[i].name) == expected[i] ? 0 : 1;
            }
        });
    }
    // All threads must have ended before the counters are read and before the vectors they refer
    // to are destroyed.
    for (std::thread& thread : threads)
        thread.join();
    // Comparing the whole vector shows on failure which threads went wrong and how often, so a
    // fault in one thread can be told from one that strikes them all.
    EXPECT_EQ(mismatches, std::vector<int>(8, 0));
}

} // namespace
