// How shows count their episodes: absolute numbers past 999 arriving weekly, anime sequel seasons,
// air dates, specials and OVAs, "1of6", and bare numbers.
#include "HeldOutLayouts.h"
#include "HeldOutRows.h"

using namespace Qt::StringLiterals;

namespace HeldOutLayouts {

using namespace Rows;

namespace {

/// How a release group or a renamer writes an absolute episode of a show.
using AbsoluteName = QString (*)(const QString& show, int number);

// Puts the number after a spaced dash and before the quality in round brackets, so 998 reads "One
// Piece - 998 (1080p)" between two square-bracketed tags.
QString subsPleaseName(const QString& show, int number)
{
    // The last tag is the same for each number, so the number alone tells a show's files apart.
    // The row whose 1000 arrives before 999 spells these names out by hand; a change of format
    // must be made there too, or its order would name files the row does not have.
    return u"[SubsPlease] "_s + show + u" - "_s + padded(number) + u" (1080p) [5E1F0A2B].mkv"_s;
}

// Has the same dash as subsPleaseName, but a run of square brackets after the number: Bleach at
// 364 reads "Bleach - 364 [1080p]" and two more tags.
QString eraiName(const QString& show, int number)
{
    return u"[Erai-raws] "_s + show + u" - "_s + padded(number) + u" [1080p][Multiple Subtitle][7C3D9E10].mkv"_s;
}

// States the number twice, once padded to three digits and once plain: 99 gives "Fairy Tail - 099
// - Episode 99.mkv". The row expects one episode from the two, not a pair.
QString sonarrAnimeName(const QString& show, int number)
{
    return show + u" - "_s + padded(number, 3) + u" - Episode "_s + QString::number(number) + u".mkv"_s;
}

// The one format of the four with no dash: 997 gives "One Piece 997 VOSTFR 1080p.mkv", so a space
// alone parts the title from its number, and a second number follows.
QString frenchStreamName(const QString& show, int number)
{
    return show + u' ' + padded(number, 3) + u" VOSTFR 1080p.mkv"_s;
}

/// A weekly show's episodes `from` to `to`, arriving in their order, in `folder`.
Layout weekly(const char* what, const QString& folder, const QString& show, int from, int to, AbsoluteName name)
{
    // The absolute number is itself the expected episode, so 1000 is season 1, episode 1000, with
    // no split into seasons. The folder is added here, so `name` must return a bare file name.
    // Capturing by reference holds because the paths are finished strings before weekly returns.
    return shows(what, { { show, eps(1, from, to, [&](int e) { return folder + u'/' + name(show, e); }) } });
}

// Builds a grid around the step from three digits to four: each show with several four-file
// windows per format. Two shows give 2 x (4 x 3 + 2 x 2) = 32 rows, which take indexes 0 to 31 of
// the family.
QList<Layout> absoluteAcrossAThousand()
{
    QList<Layout> rows;
    const QList<std::pair<QString, QString>> showsAndFolders { { "One Piece", "One Piece" },
        { "Detective Conan", "Detective Conan" } };
    // Order matters: names.first(2) below picks the first two for the windows that do not cross
    // the step, so a format put in front of them would change which ones get those rows.
    const QList<AbsoluteName> names { &subsPleaseName, &eraiName, &sonarrAnimeName, &frenchStreamName };
    for (const auto& [show, folder] : showsAndFolders) {
        for (const AbsoluteName name : names) {
            // Four digits come in with the last file: 997 to 999 are stored first, then 1000 must
            // join the same title without changing its record.
            rows.append(weekly("a weekly anime from 997 to 1000", folder, show, 997, 1000, name));
            rows.append(weekly("a weekly anime from 998 to 1001", folder, show, 998, 1001, name));
            // One three-digit file comes before three longer ones. In the reverse order 1002, 1001
            // and 1000 are stored before 999 joins them.
            rows.append(weekly("a weekly anime from 999 to 1002", folder, show, 999, 1002, name));
        }
        for (const AbsoluteName name : names.first(2)) {
            rows.append(weekly("a weekly anime from 996 to 999", folder, show, 996, 999, name));
            // The whole window is past the step, so no three-digit neighbour is there to help show
            // that 1000 is an episode number.
            rows.append(weekly("a weekly anime from 1000 to 1003", folder, show, 1000, 1003, name));
        }
    }
    return rows;
}

} // namespace

// Absolute numbering as anime release groups and Sonarr's anime format write it, one file a week
// across 999 and 1000, and across 99 and 100.
QList<Layout> weeklyAbsoluteAnime()
{
    // The grid comes first, so the hand-written rows start at index 32. The index is part of a
    // test's name; a row added at the end leaves the other names as they are.
    return absoluteAcrossAThousand()
        + QList<Layout> {
              weekly("a weekly anime all past 1000", "One Piece", "One Piece", 1100, 1103, &subsPleaseName),
              weekly("a weekly anime across 99 and 100", "Black Clover", "Black Clover", 98, 101, &subsPleaseName),
              weekly("a weekly anime across 99 and 100, Sonarr's format", "Fairy Tail", "Fairy Tail", 99, 102,
                  &sonarrAnimeName),
              weekly("three-digit absolute numbers", "Bleach", "Bleach", 364, 367, &eraiName),
              weekly("a show with a number ending its title, across 99 and 100", "Eyeshield 21", "Eyeshield 21", 98,
                  101, &subsPleaseName),
              shows("the old HorribleSubs naming across 1000",
                  { { "Detective Conan",
                      eps(1, 998, 1001,
                          [](int e) {
                              return "Detective Conan/[HorribleSubs] Detective Conan - " + QString::number(e)
                                  + " [720p].mkv";
                          }) } }),
              shows("an absolute show in a dated folder",
                  { { "One Piece",
                      eps(1, 999, 1001,
                          [](int e) {
                              // The folder carries the year and the file does not. The row expects
                              // the title One Piece with 1999 as its year, and episodes 999 to
                              // 1001, so the year must stay out of both title and numbering.
                              return "One Piece (1999)/[SubsPlease] One Piece - " + QString::number(e)
                                  + " (1080p) [5E1F0A2B].mkv";
                          }),
                      1999 } }),
              arriving(weekly("a weekly anime whose 1000 arrives before 999", "One Piece", "One Piece", 998, 1001,
                           &subsPleaseName),
                  { "One Piece/[SubsPlease] One Piece - 998 (1080p) [5E1F0A2B].mkv",
                      "One Piece/[SubsPlease] One Piece - 1000 (1080p) [5E1F0A2B].mkv",
                      "One Piece/[SubsPlease] One Piece - 999 (1080p) [5E1F0A2B].mkv",
                      "One Piece/[SubsPlease] One Piece - 1001 (1080p) [5E1F0A2B].mkv" }),
          };
}

namespace {

/// Episodes of a sequel season as SubsPlease writes them: "Title S2 - 01".
QStringList sequel(const QString& folder, const QString& show, int season, int count)
{
    // `season` is both the expected season and the S mark in the name, so the two cannot drift
    // apart: season 4 gives "Dr. Stone S4 - 01", expected as 4x1. Unlike the absolute rows, the
    // numbers start again at 1 in each season.
    return eps(season, 1, count, [&](int e) {
        return folder + u"/[SubsPlease] "_s + show + u" S"_s + QString::number(season) + u" - "_s + padded(e)
            + u" (1080p) [0D1E2F3A].mkv"_s;
    });
}

/// Episodes of a sequel season written with a season word: "Title Season 2 - 01", "Title 2nd Season - 01".
QStringList sequelNamed(const QString& folder, const QString& prefix, int season, int count)
{
    // Here `season` sets the expectation alone. The season in the file name is part of `prefix`,
    // which the caller writes out together with the group tag, so the two must be kept in step:
    // "2nd Season" goes with 2.
    return eps(
        season, 1, count, [&](int e) { return folder + u'/' + prefix + u" - "_s + padded(e) + u" [1080p].mkv"_s; });
}

} // namespace

// Sequel seasons as release groups write them: "S2 - 01", "Season 2 - 01", "2nd Season - 01".
QList<Layout> animeSequelSeasons()
{
    QList<Layout> rows;
    // These titles hold things easily taken for markings: a lone x between words, a number at the
    // end, a hyphen, a dot. In "Mob Psycho 100 S2 - 01" the 100 stays in the title, and the result
    // is 2x1.
    const QStringList titles { "Jujutsu Kaisen", "Spy x Family", "Mob Psycho 100", "Kaguya-sama wa Kokurasetai",
        "Dr. Stone", "Oshi no Ko", "Boku no Hero Academia" };
    for (const QString& show : titles) {
        // The file name alone states season 2, and no first season is present. The season must
        // still be 2, not counted from what is there.
        rows.append(shows("a sequel season in the show's folder", { { show, sequel(show, show, 2, 3) } }));
        rows.append(shows("a sequel season in a season folder", { { show, sequel(show + "/Season 3", show, 3, 2) } }));
    }
    // The loop gave 14 rows, so these start at index 14. The suite's readOtherwise list names
    // AnimeSequelSeasons_18, which is the "3rd Season" row in the folder Slime; a row put in
    // before it would make that entry point at another layout.
    return rows
        + QList<Layout> {
              shows("the first season's last episodes, then the sequel's, in one folder",
                  { { "Oshi no Ko",
                      eps(1, 10, 11,
                          [](int e) {
                              // With no season mark, 10 and 11 are expected as 1x10 and 1x11,
                              // while "S2 - 01" in the same folder is 2x1. Both runs belong to one
                              // title, and neither may take its season from the other.
                              return "Oshi no Ko/[SubsPlease] Oshi no Ko - " + padded(e) + " (1080p) [0D1E2F3A].mkv";
                          })
                          + sequel("Oshi no Ko", "Oshi no Ko", 2, 2) } }),
              shows("a batch folder of season 1 and a folder of season 2",
                  { { "Jujutsu Kaisen",
                      eps(1, 1, 2,
                          [](int e) {
                              // Season 1 sits in the show's folder and season 2 in a neighbour
                              // whose name ends in S2. Both must lead to one title, without S2
                              // becoming part of it.
                              return "Jujutsu Kaisen/[SubsPlease] Jujutsu Kaisen - " + padded(e)
                                  + " (1080p) [0D1E2F3A].mkv";
                          })
                          + sequel("Jujutsu Kaisen S2", "Jujutsu Kaisen", 2, 2) } }),
              shows("a Season word before the number",
                  { { "Shingeki no Kyojin",
                      sequelNamed("Shingeki no Kyojin", "[Erai-raws] Shingeki no Kyojin Season 3", 3, 3) } }),
              shows("an ordinal season",
                  { { "Sousou no Frieren",
                      sequelNamed("Sousou no Frieren", "[Anime Time] Sousou no Frieren 2nd Season", 2, 3) } }),
              shows("a third season written 3rd Season",
                  { { "Tensei shitara Slime Datta Ken",
                      sequelNamed("Slime", "[Erai-raws] Tensei shitara Slime Datta Ken 3rd Season", 3, 2) } }),
              shows("Season 2 with a capital and a dash",
                  { { "Vinland Saga", sequelNamed("Vinland Saga", "[SubsPlease] Vinland Saga Season 2", 2, 3) } }),
              shows("an anime's S02E01 from a BD batch",
                  { { "Shingeki no Kyojin",
                      eps(2, 1, 2,
                          [](int e) {
                              // The season is stated twice, in brackets in the folder and as
                              // S02E01 in the file. The folder also has a group tag and a quality
                              // tag, and none of these may reach the expected title.
                              return "[Judas] Shingeki no Kyojin (Season 2) [BD 1080p]/[Judas] Shingeki no Kyojin - "
                                     "S02E"
                                  + padded(e) + ".mkv";
                          }) } }),
              shows("two sequel seasons side by side",
                  { { "Spy x Family",
                      sequel("Spy x Family", "Spy x Family", 2, 2) + sequel("Spy x Family", "Spy x Family", 3, 2) } }),
              shows("a sequel whose title ends with a number",
                  { { "Kaiju No. 8", sequel("Kaiju No. 8", "Kaiju No. 8", 2, 2) } }),
              shows("a sequel season on a shelf of three shows",
                  { { "Jujutsu Kaisen", sequel("Anime/Jujutsu Kaisen", "Jujutsu Kaisen", 2, 2) },
                      { "Dandadan",
                          eps(1, 1, 2,
                              [](int e) {
                                  // Anime is a shelf above the show folders, not a title. This
                                  // show has no season mark and stays in season 1, though its
                                  // neighbours on the shelf are in seasons 2 and 4.
                                  return "Anime/Dandadan/[SubsPlease] Dandadan - " + padded(e)
                                      + " (1080p) [0D1E2F3A].mkv";
                              }) },
                      { "Dr. Stone", sequel("Anime/Dr. Stone", "Dr. Stone", 4, 2) } }),
          };
}

namespace {

/// A daily show's episodes, named by `name` from their dates: one season, the days numbered in
/// their order among the files present.
Layout daily(const char* what, const QString& show, QList<QDate> days, const std::function<QString(const QDate&)>& name,
    std::optional<int> year = {})
{
    // `days` is this function's own copy, so the caller's list is left alone. Sorting first makes
    // the numbers follow the calendar whatever order a row lists its days in.
    std::sort(days.begin(), days.end());
    QStringList files;
    // The place in the sorted list, counted from 1, becomes the episode: 11 to 14 March give 1x1
    // to 1x4. The season is 1 even where a path has a Season 2024 folder.
    for (qsizetype index = 0; index < days.size(); ++index)
        files.append(ep(name(days.at(index)), 1, int(index) + 1));
    // dailyArriving picks files by position and relies on their standing in date order. When a row
    // gives no year, the suite does not compare the title's year.
    return shows(what, { { show, files, year } });
}

QDate day(int year, int month, int dayOfMonth)
{
    // An impossible day such as 30 February gives an invalid QDate, whose toString is empty, so
    // the path built from it would lose its date.
    return QDate(year, month, dayOfMonth);
}

/// Four weekdays of March 2024.
QList<QDate> aWeek()
{
    // 11 and 12 could also be months, 13 and 14 could not. If "11.03.2024" and "12.03.2024" were
    // read month first, they would become 3 November and 3 December and move behind the other two,
    // so the day-first row would come out in the wrong order.
    return { day(2024, 3, 11), day(2024, 3, 12), day(2024, 3, 13), day(2024, 3, 14) };
}

// The rows vary how the date is written and where the files sit, while the expectation keeps one
// shape: a single title, season 1, numbered by date. No path states an episode number, so it has
// to come from comparing the dates of the files present.
QList<Layout> dailyFormats()
{
    return {
        daily("Sonarr's default daily format", "The Daily Show", aWeek(),
            [](const QDate& d) {
                // 11 March gives "Season 2024/The Daily Show - 2024-03-11 - Guest.mkv", expected
                // as 1x1: neither the folder's year nor the month and day become season and
                // episode.
                return "The Daily Show/Season 2024/The Daily Show - " + d.toString(u"yyyy-MM-dd") + " - Guest.mkv";
            }),
        daily("a scene daily release", "The Daily Show", aWeek(),
            [](const QDate& d) {
                return "The Daily Show/The.Daily.Show." + d.toString(u"yyyy.MM.dd") + ".Guest.1080p.WEB.h264-EDITH.mkv";
            }),
        daily("Plex's date-based naming", "Quotidien", aWeek(),
            [](const QDate& d) { return "Quotidien/Quotidien - " + d.toString(u"yyyy-MM-dd") + ".mkv"; }),
        daily("FileBot's date in brackets", "The Daily Show", aWeek(),
            [](const QDate& d) {
                // Square brackets hold release tags in many other rows, but here they hold the
                // date. Dropping them unread would leave the four files with the same name.
                return "The Daily Show/The Daily Show [" + d.toString(u"yyyy.MM.dd") + "] Guest.mkv";
            }),
        daily("a European date, day first", "Quotidien", aWeek(),
            [](const QDate& d) { return "Quotidien/Quotidien " + d.toString(u"dd.MM.yyyy") + ".mp4"; }),
        daily("dates with spaces", "C à vous", aWeek(),
            [](const QDate& d) { return "C à vous/C à vous " + d.toString(u"yyyy MM dd") + ".mp4"; }),
        daily(
            "a show's year in its folder and files", "Last Week Tonight with John Oliver",
            { day(2024, 2, 18), day(2024, 2, 25), day(2024, 3, 3) },
            [](const QDate& d) {
                // Years stand in several places: 2014 in the folder and the file, 2024 in the
                // season folder, and the date's own. 2014 alone belongs to the show, and is passed
                // below as the expected year.
                return "Last Week Tonight with John Oliver (2014)/Season 2024/Last Week Tonight with John Oliver "
                       "(2014) - "
                    + d.toString(u"yyyy-MM-dd") + ".mkv";
            },
            2014),
        daily("a daily show across the new year", "Quotidien",
            { day(2023, 12, 20), day(2023, 12, 21), day(2024, 1, 8), day(2024, 1, 9) },
            [](const QDate& d) { return "Quotidien/Quotidien - " + d.toString(u"yyyy-MM-dd") + ".mkv"; }),
        daily("a daily show in year folders across the new year", "The Daily Show",
            { day(2023, 12, 14), day(2024, 1, 15), day(2024, 1, 16) },
            [](const QDate& d) {
                // The folder follows the date, so 14 December lies in Season 2023 and the January
                // days in Season 2024. The numbers run on across both folders: 1x1, then 1x2 and
                // 1x3.
                return "The Daily Show/Season " + QString::number(d.year()) + "/The Daily Show - "
                    + d.toString(u"yyyy-MM-dd") + " - Guest.mkv";
            }),
        daily("a news bulletin's dated files", "Le 20h", aWeek(),
            [](const QDate& d) { return "Le 20h/Le.20h." + d.toString(u"yyyy.MM.dd") + ".FRENCH.720p.WEB.x264.mkv"; }),
        daily("dated episodes loose on a shelf", "The Tonight Show Starring Jimmy Fallon", aWeek(),
            [](const QDate& d) {
                // No folder names the show, so the title has to come from the dotted words before
                // the date, and the shelf's name must not take its place.
                return "Talk-shows/The.Tonight.Show.Starring.Jimmy.Fallon." + d.toString(u"yyyy.MM.dd")
                    + ".Guest.720p.WEB.h264-GRP.mkv";
            }),
        daily("dated episodes with their titles", "C dans l'air", aWeek(),
            [](const QDate& d) {
                return "C dans l'air/C dans l'air - " + d.toString(u"yyyy-MM-dd") + " - Le sujet du jour.mp4";
            }),
    };
}

/// The week, with the days that arrived after the others given first.
Layout dailyArriving(const char* what, const QList<int>& order)
{
    // The expected numbers are set here from the dates, whatever `order` says, so a late arrival
    // changes the steps on the way and not the end result.
    Layout layout = daily(what, "Quotidien", aWeek(),
        [](const QDate& d) { return "Quotidien/Quotidien - " + d.toString(u"yyyy-MM-dd") + ".mkv"; });
    QStringList files;
    // Positions count in date order, 0 for 11 March to 3 for 14 March. { 0, 1, 3, 2 } brings 14
    // March in third; once 13 March follows, it must take 1x3 and 14 March must end as 1x4. Each
    // position has to be within the list, as at() requires.
    for (const int index : order)
        files.append(layout.files.at(index));
    return arriving(layout, files);
}

// Numbers depend on the files present, so days that arrive late or are deleted shift the ones
// after them. The title must keep its record while its episodes are renumbered.
QList<Layout> dailyComingAndGoing()
{
    // Builds the row's paths, the paths to delete and the paths expected afterwards, so that they
    // match character for character.
    const auto quotidien = [](const QDate& d) { return "Quotidien/Quotidien - " + d.toString(u"yyyy-MM-dd") + ".mkv"; };
    const auto dailyShow = [](const QDate& d) {
        return "The Daily Show/The.Daily.Show." + d.toString(u"yyyy.MM.dd") + ".Guest.1080p.WEB.h264-EDITH.mkv";
    };
    // The leaving rows give the full layout, the files to delete and the titles expected at the
    // end. With 12 March gone, 11 stays 1x1 while 13 and 14 move from 1x3 and 1x4 to 1x2 and 1x3.
    // With December gone, 8 January moves from 1x3 to 1x1. In the last row both days go and the
    // expected list is empty, so the title must go too.
    return {
        dailyArriving("a day that arrives late", { 0, 1, 3, 2 }),
        dailyArriving("the newest day first", { 3, 0, 1, 2 }),
        dailyArriving("days that arrive backwards then forwards", { 2, 1, 3, 0 }),
        leaving(daily("the watched day deleted", "Quotidien", aWeek(), quotidien), { quotidien(day(2024, 3, 11)) },
            { { "Quotidien",
                { ep(quotidien(day(2024, 3, 12)), 1, 1), ep(quotidien(day(2024, 3, 13)), 1, 2),
                    ep(quotidien(day(2024, 3, 14)), 1, 3) } } }),
        leaving(daily("two watched days deleted", "The Daily Show", aWeek(), dailyShow),
            { dailyShow(day(2024, 3, 11)), dailyShow(day(2024, 3, 12)) },
            { { "The Daily Show", { ep(dailyShow(day(2024, 3, 13)), 1, 1), ep(dailyShow(day(2024, 3, 14)), 1, 2) } } }),
        leaving(daily("a day in the middle deleted", "Quotidien", aWeek(), quotidien), { quotidien(day(2024, 3, 12)) },
            { { "Quotidien",
                { ep(quotidien(day(2024, 3, 11)), 1, 1), ep(quotidien(day(2024, 3, 13)), 1, 2),
                    ep(quotidien(day(2024, 3, 14)), 1, 3) } } }),
        leaving(daily("the newest day deleted", "Quotidien", aWeek(), quotidien), { quotidien(day(2024, 3, 14)) },
            { { "Quotidien",
                { ep(quotidien(day(2024, 3, 11)), 1, 1), ep(quotidien(day(2024, 3, 12)), 1, 2),
                    ep(quotidien(day(2024, 3, 13)), 1, 3) } } }),
        leaving(daily("last year's days deleted", "Quotidien",
                    { day(2023, 12, 20), day(2023, 12, 21), day(2024, 1, 8) }, quotidien),
            { quotidien(day(2023, 12, 20)), quotidien(day(2023, 12, 21)) },
            { { "Quotidien", { ep(quotidien(day(2024, 1, 8)), 1, 1) } } }),
        leaving(daily("every day deleted", "Quotidien", { day(2024, 3, 11), day(2024, 3, 12) }, quotidien),
            { quotidien(day(2024, 3, 11)), quotidien(day(2024, 3, 12)) }, {}),
    };
}

QList<Layout> moreDailyShows()
{
    // These paths differ from those of the lambda with the same name in dailyComingAndGoing: they
    // lie loose in Talk-shows beside the files of dailyShow, so the words before the date must
    // separate the two shows.
    const auto quotidien = [](const QDate& d) {
        return "Talk-shows/Quotidien." + d.toString(u"yyyy.MM.dd") + ".FRENCH.720p.WEB.x264-GRP.mkv";
    };
    const auto dailyShow = [](const QDate& d) {
        return "Talk-shows/The.Daily.Show." + d.toString(u"yyyy.MM.dd") + ".Guest.720p.WEB.h264-GRP.mkv";
    };
    // Each day is past 12, so "13-03-2024" cannot also be read month first. The day-first row with
    // dashes uses this list.
    const QList<QDate> days { day(2024, 3, 13), day(2024, 3, 14), day(2024, 3, 15) };
    // Two shows on one shelf are numbered apart: 13 March is 1x1 in both. Once Quotidien's 13
    // March is deleted, its 14 March moves from 1x2 to 1x1, while The Daily Show keeps 1x1 and 1x2
    // although it lies in the same folder.
    return {
        daily(
            "Sonarr's daily format with the show's year", "Quotidien", aWeek(),
            [](const QDate& d) {
                // The file holds 2017 and then 2024. The first is the show's year, as in the
                // folder, and is passed below; the second belongs to the air date.
                return "Quotidien (2017)/Quotidien (2017) - " + d.toString(u"yyyy-MM-dd") + " - Émission du jour.mkv";
            },
            2017),
        daily("a dotted talk show in year folders", "Late Night with Seth Meyers", aWeek(),
            [](const QDate& d) {
                return "Late Night with Seth Meyers/Season 2024/Late.Night.with.Seth.Meyers."
                    + d.toString(u"yyyy.MM.dd") + ".Guest.720p.WEB.h264-GRP.mkv";
            }),
        daily("a weekly show named by date, its folder shorter than its files", "Last Week Tonight",
            { day(2024, 2, 18), day(2024, 2, 25), day(2024, 3, 3) },
            [](const QDate& d) {
                // The files carry more words than the folder, and the folder's shorter name is the
                // expected title. The dates cross a month, 18 and 25 February then 3 March, so
                // they must be compared whole: by day of the month 3 would come first.
                return "Last Week Tonight/Last.Week.Tonight.with.John.Oliver." + d.toString(u"yyyy.MM.dd")
                    + ".720p.WEB.h264-GRP.mkv";
            }),
        daily("a day-first date with dashes", "Le 20h", days,
            [](const QDate& d) { return "Le 20h/Le 20h - " + d.toString(u"dd-MM-yyyy") + ".mp4"; }),
        shows("two dated shows loose on one shelf",
            { { "Quotidien", { ep(quotidien(day(2024, 3, 13)), 1, 1), ep(quotidien(day(2024, 3, 14)), 1, 2) } },
                { "The Daily Show",
                    { ep(dailyShow(day(2024, 3, 13)), 1, 1), ep(dailyShow(day(2024, 3, 14)), 1, 2) } } }),
        leaving(shows("a watched day of one of two dated shows on a shelf deleted",
                    { { "Quotidien", { ep(quotidien(day(2024, 3, 13)), 1, 1), ep(quotidien(day(2024, 3, 14)), 1, 2) } },
                        { "The Daily Show",
                            { ep(dailyShow(day(2024, 3, 13)), 1, 1), ep(dailyShow(day(2024, 3, 14)), 1, 2) } } }),
            { quotidien(day(2024, 3, 13)) },
            { { "Quotidien", { ep(quotidien(day(2024, 3, 14)), 1, 1) } },
                { "The Daily Show",
                    { ep(dailyShow(day(2024, 3, 13)), 1, 1), ep(dailyShow(day(2024, 3, 14)), 1, 2) } } }),
    };
}

} // namespace

// Shows named by air date (Sonarr's daily format, scene and Plex dates), their days numbered in
// date order among the files present; days arriving late and deleted once watched.
QList<Layout> dailyShows()
{
    // The order of the lists fixes each row's index: formats take 0 to 11, arrivals and deletions
    // 12 to 20, the rest 21 to 26. A row added to an earlier list renames the tests of the later
    // ones.
    return dailyFormats() + dailyComingAndGoing() + moreDailyShows();
}

// Specials, OVAs and pilots: Season 00 and Specials folders, S00E01, "OVA", "SP1", S01E00.
QList<Layout> specialsOvasAndPilots()
{
    // Makes the ordinary season 1 episodes, numbered 1 to `count`, that an OVA or OAD sits beside.
    // The special itself is added by the row with its own ep call.
    const auto episodes = [](const QString& folder, const QString& show, int count) {
        return eps(1, 1, count, [=](int e) {
            // The row whose OVA arrives between two episodes repeats these names by hand, tag
            // included, so a change of format has to be made there as well.
            return folder + u"/[SubsPlease] "_s + show + u" - "_s + padded(e) + u" (1080p) [1A2B3C4D].mkv"_s;
        });
    };
    // Season 0 marks a special, and episode -1 one without a number. "OVA2" and "SP02" are
    // expected as 0x2, a bare "OVA" as 0x-1. The file's own number wins over its folder, so S00E04
    // inside Season 4 is 0x4. It also wins over words: S02E09 named Christmas Special stays 2x9,
    // and the pilot S01E00 is 1x0. Specials keep their numbers when another is deleted: S00E02 is
    // still 0x2 once S00E01 is gone.
    return {
        shows("numbered specials in a Specials folder",
            { { "Doctor Who",
                { ep("Doctor Who (2005)/Specials/Doctor Who (2005) - S00E01 - The Christmas Invasion.mkv", 0, 1),
                    ep("Doctor Who (2005)/Specials/Doctor Who (2005) - S00E02 - The Runaway Bride.mkv", 0, 2),
                    ep("Doctor Who (2005)/Season 02/Doctor Who (2005) - S02E01 - New Earth.mkv", 2, 1) },
                2005 } }),
        shows("a special numbered far from the first",
            { { "Sherlock",
                { ep("Sherlock/Specials/Sherlock - S00E05 - The Abominable Bride.mkv", 0, 5),
                    ep("Sherlock/Season 3/Sherlock - S03E01 - The Empty Hearse.mkv", 3, 1) } } }),
        shows("a Season 00 folder, Plex's lower case",
            { { "Community",
                { ep("Community/Season 00/Community - s00e01 - Pilot Extended.mkv", 0, 1),
                    ep("Community/Season 01/Community - s01e01 - Pilot.mkv", 1, 1) } } }),
        shows("a special without a number in a Specials folder",
            { { "Sherlock",
                { ep("Sherlock/Specials/Sherlock - The Abominable Bride.mkv", 0, -1),
                    ep("Sherlock/Season 1/Sherlock - S01E01 - A Study in Pink.mkv", 1, 1) } } }),
        shows("two unnumbered specials",
            { { "Friends",
                { ep("Friends/Specials/Friends - The Reunion.mkv", 0, -1),
                    ep("Friends/Specials/Friends - The One After the Superbowl.mkv", 0, -1),
                    ep("Friends/Season 1/Friends - S01E01.mkv", 1, 1) } } }),
        shows("an OVA beside the episodes",
            { { "Sousou no Frieren",
                episodes("Sousou no Frieren", "Sousou no Frieren", 2)
                    + QStringList { ep(
                        "Sousou no Frieren/[SubsPlease] Sousou no Frieren - OVA (1080p) [1A2B3C4D].mkv", 0, -1) } } }),
        shows("two numbered OVAs",
            { { "Hellsing Ultimate",
                { ep("Hellsing Ultimate/[Group] Hellsing Ultimate - OVA1 [BD 1080p].mkv", 0, 1),
                    ep("Hellsing Ultimate/[Group] Hellsing Ultimate - OVA2 [BD 1080p].mkv", 0, 2) } } }),
        shows("an OAD beside the episodes",
            { { "Mob Psycho 100",
                episodes("Mob Psycho 100", "Mob Psycho 100", 2)
                    + QStringList { ep(
                        "Mob Psycho 100/[SubsPlease] Mob Psycho 100 - OAD (1080p) [1A2B3C4D].mkv", 0, -1) } } }),
        shows("BD specials numbered SP",
            { { "K-On!",
                { ep("K-On!/[Group] K-On! - 01 [BD 1080p].mkv", 1, 1),
                    ep("K-On!/[Group] K-On! - SP01 [BD 1080p].mkv", 0, 1),
                    ep("K-On!/[Group] K-On! - SP02 [BD 1080p].mkv", 0, 2) } } }),
        shows("a pilot numbered S01E00",
            { { "Lost",
                { ep("Lost/Season 1/Lost.S01E00.Pilot.mkv", 1, 0),
                    ep("Lost/Season 1/Lost.S01E01.Pilot.Part.1.mkv", 1, 1) } } }),
        shows("an unaired pilot as S00E01",
            { { "Sherlock",
                { ep("Sherlock/Season 00/Sherlock - S00E01 - Unaired Pilot.mkv", 0, 1),
                    ep("Sherlock/Season 01/Sherlock - S01E01 - A Study in Pink.mkv", 1, 1) } } }),
        shows("a special whose name says S00 inside a season folder",
            { { "Doctor Who",
                { ep("Doctor Who/Season 4/Doctor Who - S00E04 - The Next Doctor.mkv", 0, 4),
                    ep("Doctor Who/Season 4/Doctor Who - S04E01 - Partners in Crime.mkv", 4, 1) } } }),
        arriving(shows("a special that arrives after the episodes",
                     { { "Sherlock",
                         { ep("Sherlock/Specials/Sherlock - S00E01 - Many Happy Returns.mkv", 0, 1),
                             ep("Sherlock/Season 3/Sherlock - S03E01.mkv", 3, 1),
                             ep("Sherlock/Season 3/Sherlock - S03E02.mkv", 3, 2) } } }),
            { "Sherlock/Season 3/Sherlock - S03E01.mkv", "Sherlock/Season 3/Sherlock - S03E02.mkv",
                "Sherlock/Specials/Sherlock - S00E01 - Many Happy Returns.mkv" }),
        arriving(shows("an OVA that arrives between two episodes",
                     { { "Sousou no Frieren",
                         episodes("Sousou no Frieren", "Sousou no Frieren", 2)
                             + QStringList { ep(
                                 "Sousou no Frieren/[SubsPlease] Sousou no Frieren - OVA (1080p) [1A2B3C4D].mkv", 0,
                                 -1) } } }),
            { "Sousou no Frieren/[SubsPlease] Sousou no Frieren - 01 (1080p) [1A2B3C4D].mkv",
                "Sousou no Frieren/[SubsPlease] Sousou no Frieren - OVA (1080p) [1A2B3C4D].mkv",
                "Sousou no Frieren/[SubsPlease] Sousou no Frieren - 02 (1080p) [1A2B3C4D].mkv" }),
        leaving(shows("a watched special deleted",
                    { { "Doctor Who",
                        { ep("Doctor Who/Specials/Doctor Who - S00E01.mkv", 0, 1),
                            ep("Doctor Who/Specials/Doctor Who - S00E02.mkv", 0, 2),
                            ep("Doctor Who/Season 1/Doctor Who - S01E01.mkv", 1, 1) } } }),
            { "Doctor Who/Specials/Doctor Who - S00E01.mkv" },
            { { "Doctor Who",
                { ep("Doctor Who/Specials/Doctor Who - S00E02.mkv", 0, 2),
                    ep("Doctor Who/Season 1/Doctor Who - S01E01.mkv", 1, 1) } } }),
        leaving(shows("the first of two unnumbered specials deleted",
                    { { "Friends",
                        { ep("Friends/Specials/Friends - A.mkv", 0, -1), ep("Friends/Specials/Friends - B.mkv", 0, -1),
                            ep("Friends/Season 1/Friends - S01E01.mkv", 1, 1) } } }),
            { "Friends/Specials/Friends - A.mkv" },
            { { "Friends",
                { ep("Friends/Specials/Friends - B.mkv", 0, -1),
                    ep("Friends/Season 1/Friends - S01E01.mkv", 1, 1) } } }),
        shows("a French specials folder",
            { { "Kaamelott",
                { ep("Kaamelott/Spéciaux/Kaamelott - S00E01 - Le Dialogue de Paix.avi", 0, 1),
                    ep("Kaamelott/Livre I/Kaamelott - S01E01 - Heat.avi", 1, 1) } } }),
        shows("a Christmas special numbered in its season",
            { { "Downton Abbey",
                { ep("Downton Abbey/Season 2/Downton Abbey - S02E08.mkv", 2, 8),
                    ep("Downton Abbey/Season 2/Downton Abbey - S02E09 - Christmas Special.mkv", 2, 9) } } }),
        shows("an OVA numbered after a space",
            { { "Hellsing Ultimate",
                { ep("Hellsing Ultimate/[Group] Hellsing Ultimate - OVA 1 [BD 1080p].mkv", 0, 1),
                    ep("Hellsing Ultimate/[Group] Hellsing Ultimate - OVA 2 [BD 1080p].mkv", 0, 2) } } }),
        shows("Kodi's lower-case season 0 folder",
            { { "Columbo",
                { ep("Columbo/season 0/Columbo S00E01.avi", 0, 1),
                    ep("Columbo/season 1/Columbo S01E01.avi", 1, 1) } } }),
        shows("a French season 0 folder",
            { { "Engrenages",
                { ep("Engrenages/Saison 0/Engrenages - S00E01 - Making-of.mkv", 0, 1),
                    ep("Engrenages/Saison 1/Engrenages - S01E01.mkv", 1, 1) } } }),
        shows("a Specials folder holding a special numbered in its file only",
            { { "Fleabag",
                { ep("Fleabag/Specials/Fleabag - S00E01.mkv", 0, 1),
                    ep("Fleabag/Series 1/Fleabag - S01E01.mkv", 1, 1) } } }),
        shows("specials whose folder is named Season 0 and whose files give no number",
            { { "Sherlock",
                { ep("Sherlock/Season 0/Many Happy Returns.mkv", 0, -1),
                    ep("Sherlock/Season 0/The Abominable Bride.mkv", 0, -1),
                    ep("Sherlock/Season 1/Sherlock - S01E01.mkv", 1, 1) } } }),
    };
}

// "1of6", "Part 1 of 3": documentaries and miniseries as broadcasters' releases number them.
QList<Layout> partOfMiniseries()
{
    // `show` is the spelling used in the file, which may carry a prefix the expected title lacks.
    // `total` goes into the name alone: "Blue.Planet.II.1of7" is 1x1, and the 7 must not be read
    // as an episode.
    const auto bbc = [](const QString& folder, const QString& show, int total, const QList<int>& numbers) {
        QStringList files;
        // Keeps the order given instead of sorting, so a row can put part 6 before part 1. The
        // part number is the episode as it stands: 2, 5 and 7 stay so, with the gaps left open.
        for (const int n : numbers)
            files.append(ep(folder + u'/' + show + u'.' + QString::number(n) + u"of"_s + QString::number(total)
                    + u".720p.HDTV.x264-GRP.mkv"_s,
                1, n));
        return files;
    };
    // The same expectation as `bbc` for names written with spaces: "Les Rois maudits - Part 1 of
    // 3.mkv" is 1x1, an episode of a show and not one part of a film.
    const auto partOf = [](const QString& folder, const QString& show, int total, const QList<int>& numbers) {
        QStringList files;
        for (const int n : numbers)
            files.append(ep(folder + u'/' + show + u" - Part "_s + QString::number(n) + u" of "_s
                    + QString::number(total) + u".mkv"_s,
                1, n));
        return files;
    };
    // Unlike the dated shows, a part keeps its number when another is deleted: without part 1 of
    // Life Story, 2 and 3 stay 1x2 and 1x3. Where two series share a folder, both have a part 1
    // and a part 2, and the words before the number decide which title they join. The row arriving
    // out of order repeats the format of `bbc` by hand.
    return {
        shows("BBC's 1of6", { { "Life Story", bbc("Life Story", "BBC.Life.Story", 6, { 1, 2, 3 }) } }),
        shows("a padded 01of11",
            { { "Planet Earth",
                eps(1, 1, 3,
                    [](int e) {
                        // Part 1 gives "Planet.Earth.01of11", expected as 1x1. The year is in the
                        // folder alone, and the row expects it as the show's.
                        return "Planet Earth (2006)/Planet.Earth." + padded(e) + "of11.720p.HDDVD.x264-GRP.mkv";
                    }),
                2006 } }),
        shows("1of6 with episode titles",
            { { "Life",
                { ep("Life/BBC.Life.1of10.Challenges.of.Life.720p.HDTV.x264-GRP.mkv", 1, 1),
                    ep("Life/BBC.Life.2of10.Reptiles.and.Amphibians.720p.HDTV.x264-GRP.mkv", 1, 2) } } }),
        shows("1of6 loose on a documentary shelf",
            { { "Blue Planet II", bbc("Documentaires", "Blue.Planet.II", 7, { 1, 2, 3 }) } }),
        shows("Part 1 of 2",
            { { "Inside the Vatican",
                partOf("Inside the Vatican", "National Geographic - Inside the Vatican", 2, { 1, 2 }) } }),
        shows("Part 1 of 3 loose on a shelf",
            { { "Les Rois maudits", partOf("Mini-séries", "Les Rois maudits", 3, { 1, 2, 3 }) } }),
        shows("a Pt.1.of.2 release",
            { { "The Lost City of Z",
                { ep("Docs/Nat.Geo.The.Lost.City.of.Z.Pt.1.of.2.720p.HDTV.x264-GRP.mkv", 1, 1),
                    ep("Docs/Nat.Geo.The.Lost.City.of.Z.Pt.2.of.2.720p.HDTV.x264-GRP.mkv", 1, 2) } } }),
        shows("the last part first",
            { { "Life Story",
                bbc("Life Story", "BBC.Life.Story", 6, { 6 }) + bbc("Life Story", "BBC.Life.Story", 6, { 1 }) } }),
        shows("parts with gaps", { { "Frozen Planet", bbc("Frozen Planet", "BBC.Frozen.Planet", 7, { 2, 5, 7 }) } }),
        arriving(shows("parts arriving out of order",
                     { { "Life Story", bbc("Life Story", "BBC.Life.Story", 6, { 1, 2, 3, 4 }) } }),
            { "Life Story/BBC.Life.Story.3of6.720p.HDTV.x264-GRP.mkv",
                "Life Story/BBC.Life.Story.1of6.720p.HDTV.x264-GRP.mkv",
                "Life Story/BBC.Life.Story.4of6.720p.HDTV.x264-GRP.mkv",
                "Life Story/BBC.Life.Story.2of6.720p.HDTV.x264-GRP.mkv" }),
        leaving(shows("the first part deleted once watched",
                    { { "Life Story", bbc("Life Story", "BBC.Life.Story", 6, { 1, 2, 3 }) } }),
            { "Life Story/BBC.Life.Story.1of6.720p.HDTV.x264-GRP.mkv" },
            { { "Life Story", bbc("Life Story", "BBC.Life.Story", 6, { 2, 3 }) } }),
        leaving(shows("a middle part deleted",
                    { { "Frozen Planet", bbc("Frozen Planet", "BBC.Frozen.Planet", 7, { 1, 2, 3 }) } }),
            { "Frozen Planet/BBC.Frozen.Planet.2of7.720p.HDTV.x264-GRP.mkv" },
            { { "Frozen Planet", bbc("Frozen Planet", "BBC.Frozen.Planet", 7, { 1, 3 }) } }),
        shows("two miniseries in one folder",
            { { "Life Story", bbc("Documentaires", "BBC.Life.Story", 6, { 1, 2 }) },
                { "Frozen Planet", bbc("Documentaires", "BBC.Frozen.Planet", 7, { 1, 2 }) } }),
        shows("a miniseries in a season folder",
            { { "Chernobyl", partOf("Chernobyl/Season 1", "Chernobyl", 5, { 1, 2 }) } }),
        shows("a French miniseries, 1 of 4 with spaces",
            { { "Les Misérables",
                { ep("Les Misérables (2000)/Les Misérables 1 of 4.avi", 1, 1),
                    ep("Les Misérables (2000)/Les Misérables 2 of 4.avi", 1, 2) },
                2000 } }),
    };
}

// Bare numbers: "01.mkv", "Episode 1", "E01", "101" for season 1 episode 1, numbers with titles.
QList<Layout> bareNumbers()
{
    // With so little in the names, folders supply the rest: "Saison 2/01.mkv" is 2x1, and "E01"
    // without a season folder is 1x1. A three-digit number alone splits, 201 being 2x1, whereas
    // the weekly rows expect Black Clover's 101 whole, as 1x101. The unpadded 1 to 11 must go by
    // value, since as text 10 sorts before 2. Deletions move nothing: once 101 is gone, 102 is
    // still 1x2.
    return {
        shows("bare numbers in a season folder",
            { { "Le Bureau des légendes",
                eps(1, 1, 3, [](int e) { return "Le Bureau des légendes/Saison 1/" + padded(e) + ".mkv"; }) } }),
        shows("bare numbers in a second season folder",
            { { "Dix pour cent",
                eps(2, 1, 2, [](int e) { return "Dix pour cent/Saison 2/" + padded(e) + ".mkv"; }) } }),
        shows("Episode and a number",
            { { "Hero Corp",
                eps(1, 1, 3, [](int e) { return "Hero Corp/Episode " + QString::number(e) + ".avi"; }) } }),
        shows("Épisode and a padded number",
            { { "Les Revenants", eps(1, 1, 2, [](int e) { return "Les Revenants/Épisode " + padded(e) + ".mkv"; }) } }),
        shows("E and a number",
            { { "Skam France", eps(1, 1, 3, [](int e) { return "Skam France/E" + padded(e) + ".mp4"; }) } }),
        shows("Ep and a number", { { "Bref", eps(1, 1, 3, [](int e) { return "Bref/Ep " + padded(e) + ".mp4"; }) } }),
        shows("Ep. with a dot",
            { { "Bref", eps(1, 1, 2, [](int e) { return "Bref/Bref Ep. " + padded(e) + ".mp4"; }) } }),
        shows("numbers with episode titles",
            { { "Cosmos",
                { ep("Cosmos/01 - The Shores of the Cosmic Ocean.avi", 1, 1),
                    ep("Cosmos/02 - One Voice in the Cosmic Fugue.avi", 1, 2),
                    ep("Cosmos/03 - The Harmony of the Worlds.avi", 1, 3) } } }),
        shows("three-digit numbers that carry the season",
            { { "Friends",
                { ep("Friends/101.avi", 1, 1), ep("Friends/102.avi", 1, 2), ep("Friends/201.avi", 2, 1),
                    ep("Friends/202.avi", 2, 2) } } }),
        shows("numbers past nine without padding",
            { { "Les Shadoks", eps(1, 1, 11, [](int e) { return "Les Shadoks/" + QString::number(e) + ".avi"; }) } }),
        shows("the show's name then a bare number",
            { { "Les Shadoks",
                eps(1, 1, 3, [](int e) { return "Les Shadoks/Les Shadoks - " + padded(e) + ".avi"; }) } }),
        shows("Episode in a season folder",
            { { "Hero Corp",
                eps(2, 1, 2, [](int e) { return "Hero Corp/Saison 2/Episode " + padded(e) + ".avi"; }) } }),
        shows("bare numbers in a season folder with its year",
            { { "Engrenages",
                eps(1, 1, 2, [](int e) { return "Engrenages/Saison 1 (2005)/" + padded(e) + ".avi"; }) } }),
        arriving(
            shows("bare numbers arriving out of order",
                { { "Le Bureau des légendes",
                    eps(1, 1, 4, [](int e) { return "Le Bureau des légendes/Saison 1/" + padded(e) + ".mkv"; }) } }),
            { "Le Bureau des légendes/Saison 1/03.mkv", "Le Bureau des légendes/Saison 1/01.mkv",
                "Le Bureau des légendes/Saison 1/04.mkv", "Le Bureau des légendes/Saison 1/02.mkv" }),
        shows("bare numbers with a gap",
            { { "Hero Corp",
                { ep("Hero Corp/Episode 1.avi", 1, 1), ep("Hero Corp/Episode 2.avi", 1, 2),
                    ep("Hero Corp/Episode 5.avi", 1, 5) } } }),
        leaving(shows("the first bare number deleted",
                    { { "Skam France", eps(1, 1, 3, [](int e) { return "Skam France/E" + padded(e) + ".mp4"; }) } }),
            { "Skam France/E01.mp4" },
            { { "Skam France", eps(1, 2, 3, [](int e) { return "Skam France/E" + padded(e) + ".mp4"; }) } }),
        leaving(shows("a season-carrying number deleted",
                    { { "Friends",
                        { ep("Friends/101.avi", 1, 1), ep("Friends/102.avi", 1, 2), ep("Friends/201.avi", 2, 1) } } }),
            { "Friends/101.avi" }, { { "Friends", { ep("Friends/102.avi", 1, 2), ep("Friends/201.avi", 2, 1) } } }),
        shows("bare numbers on two seasons",
            { { "Dix pour cent",
                eps(1, 1, 2, [](int e) { return "Dix pour cent/Saison 1/" + padded(e) + ".mkv"; })
                    + eps(2, 1, 2, [](int e) { return "Dix pour cent/Saison 2/" + padded(e) + ".mkv"; }) } }),
        shows("Part and a number for a show's episodes",
            { { "Les Hommes de l'ombre",
                eps(1, 1, 2,
                    [](int e) { return "Les Hommes de l'ombre/Saison 1/Partie " + QString::number(e) + ".avi"; }) } }),
    };
}

} // namespace HeldOutLayouts
