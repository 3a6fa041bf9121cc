// Show folders and their shelves, anime shelves, the folders NAS systems and desktops leave in a
// library, and folders reached through symbolic links.
#include "HeldOutLayouts.h"
#include "HeldOutRows.h"

using namespace Qt::StringLiterals;

namespace HeldOutLayouts {

using namespace Rows;

namespace {

/// Episodes 1 to `count` of a season, named as Sonarr's default standard format names them.
QStringList sonarrSeason(const QString& folder, const QString& show, int season, int count)
{
    // Both ends of the range are included, so a count of 2 gives episodes 1 and 2. The season goes
    // to eps as a number and is also written into the file name by the lambda, so the expected
    // season and the name cannot drift apart. Capturing by reference is enough because the result
    // is a list of finished strings that keeps nothing of the lambda.
    return eps(season, 1, count, [&](int e) {
        // The folder is passed whole, so callers choose between "Season 1" and "Season 01" while
        // the name keeps two digits. For "Breaking Bad/Season 1", "Breaking Bad", season 1,
        // episode 1, the path is "Breaking Bad/Season 1/Breaking Bad - S01E01 - Episode 1.mkv".
        // The number is padded after the E and plain in the episode's title.
        return folder + u'/' + show + u" - S"_s + padded(season) + u'E' + padded(e) + u" - Episode "_s
            + QString::number(e) + u".mkv"_s;
    });
}

// Layouts where the show's own folder, or its season pack, is the first folder of the path. An
// entry gives a description, then the expected titles with their episode rows and, where one is
// expected, a year. The rows are the only source of paths here, so changing a row changes both the
// files laid out and the result expected.
QList<Layout> showsInTheirFolders()
{
    // A year in brackets is expected as a separate value, while a country tag stays in the title,
    // even for "Shameless (US)", which has no namesake beside it. "1883" is a title and carries no
    // year. Specials are season 0, so S00E01 is given as 0, 1, and "2x01" is given as 2, 1. Where
    // the files are just "S01E01.mkv", only the folder can supply the title "Lupin".
    return {
        shows("Sonarr's default folders: Season 1, Season 2",
            { { "Breaking Bad",
                sonarrSeason("Breaking Bad/Season 1", "Breaking Bad", 1, 2)
                    + sonarrSeason("Breaking Bad/Season 2", "Breaking Bad", 2, 2) } }),
        shows("Plex's padded season folders",
            { { "Severance", sonarrSeason("Severance (2022)/Season 01", "Severance (2022)", 1, 3), 2022 } }),
        shows("French season folders",
            { { "Engrenages",
                eps(1, 1, 2, [](int e) { return "Engrenages/Saison 1/Engrenages.S01E" + padded(e) + ".FRENCH.mkv"; })
                    + eps(2, 1, 2,
                        [](int e) { return "Engrenages/Saison 2/Engrenages.S02E" + padded(e) + ".FRENCH.mkv"; }) } }),
        shows("S01 season folders",
            { { "Dark",
                eps(1, 1, 2, [](int e) { return "Dark/S01/Dark.S01E" + padded(e) + ".mkv"; })
                    + eps(2, 1, 1, [](int e) { return "Dark/S02/Dark.S02E" + padded(e) + ".mkv"; }) } }),
        shows("a Specials folder beside the seasons",
            { { "Doctor Who",
                QStringList {
                    ep("Doctor Who (2005)/Specials/Doctor Who (2005) - S00E01 - The Christmas Invasion.mkv", 0, 1) }
                    + sonarrSeason("Doctor Who (2005)/Season 01", "Doctor Who (2005)", 1, 2),
                2005 } }),
        shows("a Season 00 folder",
            { { "Sherlock",
                QStringList { ep("Sherlock/Season 00/Sherlock - S00E01 - Unaired Pilot.mkv", 0, 1) }
                    + sonarrSeason("Sherlock/Season 01", "Sherlock", 1, 2) } }),
        shows("two shows told apart by their years",
            { { "Doctor Who", sonarrSeason("Doctor Who (1963)/Season 1", "Doctor Who (1963)", 1, 2), 1963 },
                { "Doctor Who", sonarrSeason("Doctor Who (2005)/Season 1", "Doctor Who (2005)", 1, 2), 2005 } }),
        shows("two shows told apart by their countries",
            { { "The Office (US)", sonarrSeason("The Office (US)/Season 1", "The Office (US)", 1, 2) },
                { "The Office (UK)", sonarrSeason("The Office (UK)/Season 1", "The Office (UK)", 1, 2) } }),
        shows("a country tag on one show only",
            { { "Shameless (US)", sonarrSeason("Shameless (US)/Season 1", "Shameless (US)", 1, 2) } }),
        shows("two remakes told apart by years in their folders",
            { { "Battlestar Galactica",
                  eps(1, 1, 2,
                      [](int e) {
                          // The year stands in brackets in the folder and between dots in the
                          // file, as in "Battlestar.Galactica.1978.S01E01.mkv". It is expected as
                          // the year 1978 and must not end up in the title.
                          return "Battlestar Galactica (1978)/Season 1/Battlestar.Galactica.1978.S01E" + padded(e)
                              + ".mkv";
                      }),
                  1978 },
                { "Battlestar Galactica",
                    eps(1, 1, 2,
                        [](int e) {
                            // These rows have the same title, season and episode numbers as the
                            // 1978 ones. Only the year separates the two shows, and without it
                            // their first episodes would fall together as one S01E01.
                            return "Battlestar Galactica (2004)/Season 1/Battlestar.Galactica.2004.S01E" + padded(e)
                                + ".mkv";
                        }),
                    2004 } }),
        shows("a dotted season pack as the show's folder",
            { { "The Office (US)",
                eps(1, 1, 3,
                    [](int e) {
                        // No folder bears the plain name of the show: the pack itself comes first
                        // in the path. The expected title puts the country in brackets although
                        // the path spells it "The.Office.US", and the digits in "DD5.1" and
                        // "H.264" belong to neither season nor episode.
                        return "The.Office.US.S01.1080p.WEB-DL.DD5.1.H.264-GRP/The.Office.US.S01E" + padded(e)
                            + ".1080p.WEB-DL.DD5.1.H.264-GRP.mkv";
                    }) } }),
        shows("dotted season packs inside the show's folder",
            { { "Dark",
                eps(1, 1, 2,
                    [](int e) {
                        // The pack lies one level below the show's folder and takes the place of a
                        // season folder. Its name repeats the show, the season and the release
                        // tags, yet the title expected is just "Dark".
                        return "Dark/Dark.S01.1080p.NF.WEB-DL.DDP5.1.x264-GRP/Dark.S01E" + padded(e)
                            + ".1080p.NF.WEB-DL.DDP5.1.x264-GRP.mkv";
                    })
                    + eps(2, 1, 2,
                        [](int e) {
                            // The second pack is added to the same title's rows, so two
                            // differently named folders must come together as seasons 1 and 2 of
                            // one show.
                            return "Dark/Dark.S02.1080p.NF.WEB-DL.DDP5.1.x264-GRP/Dark.S02E" + padded(e)
                                + ".1080p.NF.WEB-DL.DDP5.1.x264-GRP.mkv";
                        }) } }),
        shows("episodes loose in the show's folder",
            { { "Dark", eps(1, 1, 3, [](int e) { return "Dark/Dark.S01E" + padded(e) + ".mkv"; }) } }),
        shows("episodes that do not name the show",
            { { "Lupin", eps(1, 1, 3, [](int e) { return "Lupin/Saison 1/S01E" + padded(e) + ".mkv"; }) } }),
        shows("episodes named by season and episode only, with titles",
            { { "Lupin", { ep("Lupin/S01E01 - Chapitre 1.mkv", 1, 1), ep("Lupin/S01E02 - Chapitre 2.mkv", 1, 2) } } }),
        shows("the 2x01 form",
            { { "Severance",
                { ep("Severance/Season 02/Severance - 2x01 - Hello, Ms. Cobel.mkv", 2, 1),
                    ep("Severance/Season 02/Severance - 2x02 - Goodbye, Mrs. Selvig.mkv", 2, 2) } } }),
        shows("a complete series folder",
            { { "Friends",
                eps(1, 1, 2,
                    [](int e) { return "Friends Complete Series 1-10/Season 1/Friends.S01E" + padded(e) + ".mkv"; })
                    + eps(2, 1, 1,
                        [](int e) {
                            // The "1-10" in the top folder is a range of seasons, not an episode,
                            // and "Complete Series" is no part of the title "Friends". Season 2
                            // runs from episode 1 to 1, so it holds a single file.
                            return "Friends Complete Series 1-10/Season 2/Friends.S02E" + padded(e) + ".mkv";
                        }) } }),
        shows("a French integral with its year",
            { { "Twin Peaks",
                eps(1, 1, 2,
                    [](int e) {
                        // The file name, "Twin.Peaks.S01E01.avi" for the first row, has no year,
                        // so the expected 1990 can come only from the top folder. That folder also
                        // holds the range "1-2" and the word "Intégrale", neither of which belongs
                        // to the title.
                        return "Twin Peaks (1990) Saison 1-2 Intégrale/Saison 1/Twin.Peaks.S01E" + padded(e) + ".avi";
                    }),
                1990 } }),
        shows("season folders with their names",
            { { "Dragons",
                eps(1, 1, 2,
                    [](int e) {
                        // The text after the season number names the season. The show is still
                        // expected as "Dragons", the name that both the outer folder and the file
                        // give.
                        return "Dragons/Season 01 - Riders of Berk/Dragons - S01E" + padded(e) + ".mkv";
                    }) } }),
        shows("Kaamelott's books as seasons",
            { { "Kaamelott",
                eps(1, 1, 2, [](int e) { return "Kaamelott/Livre I/Kaamelott - S01E" + padded(e) + ".avi"; })
                    + eps(
                        2, 1, 2, [](int e) { return "Kaamelott/Livre II/Kaamelott - S02E" + padded(e) + ".avi"; }) } }),
        shows("a whole series pack with a season range",
            { { "Game of Thrones",
                eps(1, 1, 2,
                    [](int e) {
                        // The top folder announces seasons 1 to 8, but the layout holds just two
                        // episodes of season 1. What is expected follows the files present, not
                        // the range in the folder's name.
                        return "Game.of.Thrones.S01-S08.COMPLETE.1080p.BluRay.x264-GRP/Season 1/Game.of.Thrones.S01E"
                            + padded(e) + ".1080p.BluRay.x264-GRP.mkv";
                    }) } }),
        shows("the Kodi 1x01 form alone",
            { { "Columbo", eps(1, 1, 2, [](int e) { return "Columbo/Season 1/1x" + padded(e) + ".mkv"; }) } }),
        shows("a show's title with a year in it",
            { { "1883", eps(1, 1, 2, [](int e) { return "1883/Season 1/1883 - S01E" + padded(e) + ".mkv"; }) } }),
        shows("a show whose title is a number and a word",
            { { "24", eps(1, 1, 2, [](int e) { return "24/Season 1/24.S01E" + padded(e) + ".mkv"; }) } }),
        shows("a show named with an apostrophe and a question mark",
            { { "Qu'est-ce qu'on attend ?",
                eps(1, 1, 2,
                    [](int e) {
                        // The expected title ends in " ?", which neither the folder nor the file
                        // has, as Windows does not allow a question mark in file names. The title
                        // therefore cannot be compared with the path letter for letter.
                        return "Qu'est-ce qu'on attend/Saison 1/Qu'est-ce qu'on attend - S01E" + padded(e) + ".mkv";
                    }) } }),
    };
}

// Layouts where the first folder is a shelf and not a show. No shelf name appears in an expected
// title, whether the shelf is a genre, a language, a channel or a watching state. When adding one,
// keep the shelf in the path only.
QList<Layout> showsOnShelves()
{
    // Some shelves hold a single show, so no neighbour shows that the outer folder is a shelf. The
    // to-watch shelf is the opposite case: episodes of two shows lie loose in one folder, and only
    // their file names tell "Lupin" from "The Bear".
    return {
        shows("a shelf of English shows, then the show",
            { { "Sherlock", sonarrSeason("Séries anglaises/Sherlock/Season 1", "Sherlock", 1, 2) } }),
        shows("a genre shelf of shows",
            { { "Kaamelott",
                  eps(1, 1, 2,
                      [](int e) { return "Comédies/Kaamelott/Livre I/Kaamelott - S01E" + padded(e) + ".avi"; }) },
                { "Caméra Café",
                    eps(1, 1, 2,
                        [](int e) {
                            // The second show on the shelf uses "Saison 1" where its neighbour
                            // uses "Livre I", so one shelf mixes two ways of naming a season.
                            return "Comédies/Caméra Café/Saison 1/Caméra Café - S01E" + padded(e) + ".avi";
                        }) } }),
        shows("a crime shelf holding one show",
            { { "Engrenages",
                eps(1, 1, 2,
                    [](int e) {
                        // With one show on the shelf, the path has three folders above the file:
                        // shelf, show, season. The file name repeats "Engrenages", which agrees
                        // with the second folder and not with the first.
                        return "Policier/Engrenages/Saison 1/Engrenages.S01E" + padded(e) + ".FRENCH.mkv";
                    }) } }),
        shows("a to-watch shelf holding the episodes of two shows",
            { { "Lupin", eps(1, 1, 2, [](int e) { return "À regarder/Lupin.S01E" + padded(e) + ".FRENCH.WEB.mkv"; }) },
                { "The Bear",
                    eps(2, 1, 2, [](int e) { return "À regarder/The.Bear.S02E" + padded(e) + ".1080p.WEB.mkv"; }) } }),
        shows("a shelf of shows two levels deep",
            { { "Le Bureau des légendes",
                  eps(1, 1, 2,
                      [](int e) {
                          // Two shelves are nested here, so the show is the third folder of the
                          // path. Neither "Séries" nor "Françaises" may be taken for it.
                          return "Séries/Françaises/Le Bureau des légendes/Saison 1/Le Bureau des légendes - S01E"
                              + padded(e) + ".mkv";
                      }) },
                { "Fargo",
                    eps(1, 1, 2,
                        [](int e) {
                            // This show shares only the outermost shelf with the one before it.
                            // The two must stay separate titles although both have an S01E01 and
                            // an S01E02.
                            return "Séries/Américaines/Fargo/Season 1/Fargo - S01E" + padded(e) + ".mkv";
                        }) } }),
        shows("a children's shelf of shows",
            { { "Peppa Pig",
                  eps(1, 1, 2,
                      [](int e) { return "Enfants/Peppa Pig/Saison 1/Peppa Pig - S01E" + padded(e) + ".mp4"; }) },
                { "Bluey",
                    eps(1, 1, 2,
                        [](int e) {
                            // The year is in both the folder and the file and is expected as 2018,
                            // while the neighbour on the same shelf has none. A year is thus a
                            // matter for one show, not for the whole shelf.
                            return "Enfants/Bluey (2018)/Season 01/Bluey (2018) - S01E" + padded(e) + ".mkv";
                        }),
                    2018 } }),
        shows("a finished shelf holding one show in a season pack",
            { { "Chernobyl",
                eps(1, 1, 3,
                    [](int e) {
                        // The pack lies directly on the shelf, with no folder named plainly after
                        // the show. "Chernobyl" has to be read from a name that also carries the
                        // season and the release tags.
                        return "Terminées/Chernobyl.S01.1080p.WEB-DL/Chernobyl.S01E" + padded(e) + ".1080p.WEB-DL.mkv";
                    }) } }),
        shows("an airing shelf and a finished shelf",
            { { "The Bear",
                  eps(3, 1, 2,
                      [](int e) { return "En cours/The Bear/Season 3/The Bear - S03E" + padded(e) + ".mkv"; }) },
                { "Chernobyl",
                    eps(1, 1, 2,
                        [](int e) {
                            // The two shelves stand side by side with one show each. The other
                            // show starts at season 3, so its first row is S03E01, and nothing in
                            // the layout supplies its earlier seasons.
                            return "Terminées/Chernobyl/Season 1/Chernobyl - S01E" + padded(e) + ".mkv";
                        }) } }),
        shows("a documentary shelf of dotted season packs",
            { { "Planet Earth II",
                eps(1, 1, 2,
                    [](int e) {
                        // The "II" belongs to the title here, unlike "Livre II" in the Kaamelott
                        // layout, where it numbers a season. The season comes from "S01", which
                        // follows it in both the pack's name and the file's.
                        return "Documentaires/Planet.Earth.II.S01.2160p.UHD.BluRay.x265-GRP/Planet.Earth.II.S01E"
                            + padded(e) + ".2160p.UHD.BluRay.x265-GRP.mkv";
                    }) } }),
        shows("a language shelf holding a show with its year",
            { { "The Night Of",
                eps(1, 1, 2,
                    [](int e) {
                        // The language tag is a folder by itself here, whereas in one of the anime
                        // layouts it is part of a shelf's name and of the file names. The show
                        // below it keeps its title, with 2016 as its year.
                        return "VOSTFR/The Night Of (2016)/Season 1/The Night Of (2016) - S01E" + padded(e) + ".mkv";
                    }),
                2016 } }),
        shows("a download folder holding loose episodes of one show",
            { { "Lupin",
                eps(3, 1, 2,
                    [](int e) {
                        // The files lie directly in the download folder, so the title can come
                        // only from their names. The rows begin at season 3, so the first is
                        // S03E01.
                        return "Téléchargements/Lupin.S03E" + padded(e) + ".MULTi.1080p.WEB.H264-GRP.mkv";
                    }) } }),
        shows("a shelf of three shows, one a dotted pack",
            { { "Dix pour cent",
                  eps(1, 1, 2,
                      [](int e) {
                          // The three shows have three shapes: a show folder with a season folder,
                          // a dotted pack, and a show folder with loose episodes. Being neighbours
                          // must not force one shape on the others.
                          return "Françaises/Dix pour cent/Saison 1/Dix pour cent - S01E" + padded(e) + ".mkv";
                      }) },
                { "Le Bureau des légendes",
                    eps(1, 1, 2,
                        [](int e) {
                            // The path writes "Legendes" without its accent and "Des" with a
                            // capital, while the expected title is "Le Bureau des légendes", so
                            // accents and case differ between the two. The two adjacent literals
                            // are joined by the language before the first plus, which gives one
                            // unbroken path.
                            return "Françaises/Le.Bureau.Des.Legendes.S01.FRENCH.1080p.WEB.x264-GRP/"
                                   "Le.Bureau.Des.Legendes.S01E"
                                + padded(e) + ".FRENCH.1080p.WEB.x264-GRP.mkv";
                        }) },
                { "Engrenages",
                    eps(1, 1, 2,
                        [](int e) { return "Françaises/Engrenages/Engrenages.S01E" + padded(e) + ".mkv"; }) } }),
        shows("a shelf named after a channel",
            { { "Fleabag",
                eps(1, 1, 2, [](int e) { return "BBC/Fleabag/Series 1/Fleabag - S01E" + padded(e) + ".mkv"; }) } }),
    };
}

} // namespace

// Show folders as Sonarr, Plex, Jellyfin and Kodi name them, and the shelves people put them on.
QList<Layout> showFoldersAndShelves()
{
    // The order is that of the two lists: shows in their own folders first, then those on shelves.
    return showsInTheirFolders() + showsOnShelves();
}

// Anime shelves of release groups' files: [Group] Title - 01 (1080p) [CRC], batches, versions.
QList<Layout> animeShelves()
{
    // These names carry no season, so the episodes are given as season 1. Folder and show are
    // separate because they can differ: "Animés/Frieren" holds files named "Sousou no Frieren".
    // For "Anime", "Dandadan", 1, 2 the first path is "Anime/[SubsPlease] Dandadan - 01 (1080p)
    // [A1B2C3D4].mkv".
    const auto subsPlease = [](const QString& folder, const QString& show, int from, int to) {
        return eps(1, from, to, [=](int e) {
            return folder + u"/[SubsPlease] "_s + show + u" - "_s + padded(e) + u" (1080p) [A1B2C3D4].mkv"_s;
        });
    };
    // Several rows hold numbers that are not episodes. In "Mob Psycho 100 - 01" the 100 belongs to
    // the title and the 01 is the episode. "01v2" is still episode 1, the v2 being its version. In
    // "Fate_Zero_01_(1280x720" the picture size looks like the 1x01 form but must not be read as
    // season and episode.
    return {
        shows("an anime shelf of three shows",
            { { "Sousou no Frieren", subsPlease("Anime/Sousou no Frieren", "Sousou no Frieren", 1, 3) },
                { "Jujutsu Kaisen", subsPlease("Anime/Jujutsu Kaisen", "Jujutsu Kaisen", 1, 2) },
                { "Spy x Family",
                    eps(1, 1, 2,
                        [](int e) {
                            // The "x" stands between words and is part of the title. This show's
                            // files follow another bracket style than its two neighbours', with
                            // the tags in square brackets straight after the number, as in "Spy x
                            // Family - 01 [1080p]".
                            return "Anime/Spy x Family/[Erai-raws] Spy x Family - " + padded(e)
                                + " [1080p][Multiple Subtitle][9F8E7D6C].mkv";
                        }) } }),
        shows("an anime shelf holding the episodes of two shows loose",
            { { "Dandadan", subsPlease("Anime", "Dandadan", 1, 2) },
                { "Oshi no Ko", subsPlease("Anime", "Oshi no Ko", 1, 2) } }),
        shows("an anime shelf holding one show",
            { { "Sousou no Frieren", subsPlease("Animés/Frieren", "Sousou no Frieren", 1, 3) } }),
        shows("a batch folder",
            { { "Vinland Saga",
                eps(1, 1, 2,
                    [](int e) {
                        // The season is written twice, as "(Season 1)" in the folder and as "S01"
                        // in the file, and both must lead to season 1. The literal is split inside
                        // a tag, so the space before the break is needed to keep "x265 10bit" as
                        // two words.
                        return "[Judas] Vinland Saga (Season 1) [BD 1080p][HEVC x265 "
                               "10bit][Dual-Audio][Eng-Subs]/[Judas] Vinland Saga - S01E"
                            + padded(e) + ".mkv";
                    }) } }),
        shows("a version 2 of an episode",
            { { "ERASED",
                { ep("[Kametsu] ERASED (BD 1080p Hi10 FLAC)/[Kametsu] ERASED - 01v2 (BD 1080p Hi10 FLAC) "
                     "[EC9FFC4B].mkv",
                      1, 1),
                    ep("[Kametsu] ERASED (BD 1080p Hi10 FLAC)/[Kametsu] ERASED - 02 (BD 1080p Hi10 FLAC) "
                       "[1A2B3C4D].mkv",
                        1, 2) } } }),
        shows("underscores for spaces",
            { { "Fate Zero",
                { ep("Fate Zero/[Coalgirls]_Fate_Zero_01_(1280x720_Blu-ray_FLAC)_[E56A8415].mkv", 1, 1),
                    ep("Fate Zero/[Coalgirls]_Fate_Zero_02_(1280x720_Blu-ray_FLAC)_[0B1C2D3E].mkv", 1, 2) } } }),
        shows("an anime shelf with airing and finished shelves",
            { { "Dandadan", subsPlease("Anime/En cours/Dandadan", "Dandadan", 1, 2) },
                { "Cowboy Bebop",
                    eps(1, 1, 2,
                        [](int e) {
                            // The two shelves inside "Anime" make the show the third folder. This
                            // show's files use the S01E01 form without a group, while its
                            // neighbour's have a bare episode number.
                            return "Anime/Terminés/Cowboy Bebop/Cowboy Bebop - S01E" + padded(e) + ".mkv";
                        }) } }),
        shows("a show with a number in its title",
            { { "Mob Psycho 100", subsPlease("Anime/Mob Psycho 100", "Mob Psycho 100", 1, 3) } }),
        shows("a show with a number ending its title",
            { { "Eyeshield 21", subsPlease("Anime/Eyeshield 21", "Eyeshield 21", 1, 2) } }),
        shows("a show with an x in its title",
            { { "Hunter x Hunter (2011)",
                eps(1, 1, 2,
                    [](int e) {
                        // Here "(2011)" stays in the expected title and no separate year is given,
                        // unlike "Bluey (2018)" among the shelves. Moving it into the year would
                        // change what this layout expects.
                        return "Anime/Hunter x Hunter (2011)/[HorribleSubs] Hunter x Hunter (2011) - " + padded(e)
                            + " [720p].mkv";
                    }) } }),
        shows("a BD batch with a resolution folder name",
            { { "Cowboy Bebop",
                eps(1, 1, 3,
                    [](int e) {
                        // The year is only in the folder, between the title and a tag in square
                        // brackets, so 1998 cannot be found from the file name. The first file is
                        // "[DB] Cowboy Bebop - 01", followed by tags whose digits are not
                        // episodes.
                        return "Anime/Cowboy Bebop (1998) [BD 1080p]/[DB] Cowboy Bebop - " + padded(e)
                            + " [Dual Audio 10bit BD1080p][HEVC-x265].mkv";
                    }),
                1998 } }),
        shows("an anime shelf in French",
            { { "One Punch Man",
                eps(1, 1, 2,
                    [](int e) {
                        // The shelf's name joins a kind of video and a language tag, and the tag
                        // comes again after the episode number. With no group in brackets, "One
                        // Punch Man - 01 VOSTFR 1080p.mkv" must still give the title and episode
                        // 1.
                        return "Animés VOSTFR/One Punch Man/One Punch Man - " + padded(e) + " VOSTFR 1080p.mkv";
                    }) } }),
    };
}

// Recycle bins, snapshots, thumbnails and trash folders of NAS systems and desktops, at any depth
// of either folder: what lies in them is no title.
QList<Layout> systemFolders()
{
    // The path is held once and used both as a file on disk and as the expected film's file, so
    // the two cannot come to differ.
    const QString alien = "Alien (1979)/Alien (1979).mkv";
    const Title alienTitle { "Alien", { alien }, 1979 };
    // Files and expected titles are passed separately here, unlike in the layouts above, so a file
    // can be present without being expected. If the other path were read, "Heat" would appear as a
    // second film, or "Alien" would gain a file that the expected title lacks.
    const auto filmBeside = [&](const char* what, const QString& other) {
        return films(what, { alien, other }, { alienTitle });
    };
    // Only episodes 1 and 2 are expected. The recycle bin rows inside this show use episode 3, so
    // reading one of them would show up as an extra episode.
    const QStringList breakingBad = sonarrSeason("Breaking Bad/Season 1", "Breaking Bad", 1, 2);
    // The unwanted path is listed before the show's own files. The rows pass through filesOf to
    // become files in the list, while the expected title takes them as sonarrSeason built them.
    // Both come from the same list, so the unwanted path is the only difference.
    const auto showBeside = [&](const char* what, const QString& other) {
        return shows(what, QStringList { other } + filesOf({ { "", breakingBad } }, MediaKind::series),
            { { "Breaking Bad", breakingBad } });
    };
    // Many unwanted files have a perfectly ordinary name, such as "Heat (1995).mkv" or a copy of
    // the film itself, so the folder is what rules them out. The resource forks beginning with
    // "._" lie beside the real video and differ from it by that prefix. The numbers 700 and 1
    // follow the order of the files, film first and fork second. In the thumbnail rows "Alien
    // (1979).mkv" can be a folder.
    return {
        filmBeside("a Synology recycle bin", "#recycle/Heat (1995)/Heat (1995).mkv"),
        filmBeside("a QNAP recycle bin", "@Recycle/Heat (1995).mkv"),
        filmBeside("a Samba recycle folder", ".recycle/Heat (1995).mkv"),
        filmBeside("a Windows recycle bin", "$RECYCLE.BIN/S-1-5-21-3623811015-3361044348-30300820-1013/$R4K2Z9Q.mkv"),
        filmBeside("an old Windows recycle bin", "RECYCLER/S-1-5-21-1004336348-1177238915-682003330-512/Dc1.avi"),
        filmBeside("a Windows system folder", "System Volume Information/Heat (1995).mkv"),
        filmBeside("a Linux desktop's trash", ".Trash-1000/files/Heat (1995).mkv"),
        filmBeside("the root's trash", ".Trash-0/files/Heat (1995).mkv"),
        filmBeside("a macOS volume's trash", ".Trashes/501/Heat (1995).mkv"),
        filmBeside("a file system's lost and found", "lost+found/#393219.mkv"),
        filmBeside("a Synology snapshot", "#snapshot/GMT+01_2024-03-15_0100/Alien (1979)/Alien (1979).mkv"),
        filmBeside("a QNAP snapshot", "@Recently-Snapshot/GMT+01_2024-03-15_0100/Alien (1979)/Alien (1979).mkv"),
        filmBeside("a NetApp snapshot", ".snapshot/hourly.0/Alien (1979)/Alien (1979).mkv"),
        filmBeside("an AFP trash folder", "Network Trash Folder/Heat (1995).mkv"),
        filmBeside("an AFP temporary folder", "Temporary Items/Heat (1995).mkv"),
        filmBeside("a netatalk resource fork of the film", "Alien (1979)/.AppleDouble/Alien (1979).mkv"),
        sized(filmBeside("a macOS resource fork beside the film", "Alien (1979)/._Alien (1979).mkv"), { 700, 1 }),
        filmBeside("Synology's thumbnails, in a folder named like the video",
            "Alien (1979)/@eaDir/Alien (1979).mkv/SYNOVIDEO_VIDEO_SCREENSHOT.jpg"),
        filmBeside("QNAP's thumbnails", "Alien (1979)/.@__thumb/Alien (1979).mkv"),
        filmBeside("a NAS temporary folder", "@tmp/Heat (1995).mkv"),
        filmBeside("a recycle bin inside a genre shelf", "Action/#recycle/Heat (1995)/Heat (1995).mkv"),
        filmBeside("a recycle bin inside the film's folder", "Alien (1979)/#recycle/Alien (1979) 720p.mkv"),
        filmBeside("a Windows recycle bin two levels down", "Films HD/$RECYCLE.BIN/S-1-5-21-1013/$RABC123.mkv"),
        filmBeside("a QNAP recycle bin in a shelf", "Nouveautés/@Recycle/Heat (1995).mkv"),
        filmBeside("a snapshot in a shelf",
            "Science-Fiction/#snapshot/GMT+01_2024-03-15_0100/Gattaca (1997)/Gattaca (1997).mkv"),
        films("a recycle bin holding a whole shelf",
            { "#recycle/Comédies/Les Visiteurs (1993).avi", "#recycle/Comédies/Le Dîner de cons (1998).mkv", alien },
            { alienTitle }),
        showBeside("a Synology recycle bin among shows", "#recycle/Dark/Season 1/Dark - S01E01 - Secrets.mkv"),
        showBeside("a QNAP recycle bin among shows", "@Recycle/Dark.S01E01.mkv"),
        showBeside("a Windows recycle bin among shows", "$RECYCLE.BIN/S-1-5-21-1013/$R0A1B2C.mkv"),
        showBeside("a Linux trash among shows", ".Trash-1000/files/Dark.S01E01.mkv"),
        showBeside("a snapshot of a show's season",
            "#snapshot/GMT+01_2024-03-15_0100/Breaking Bad/Season 1/Breaking Bad - S01E01 - Episode 1.mkv"),
        showBeside(
            "a recycle bin inside a show's folder", "Breaking Bad/#recycle/Breaking Bad - S01E03 - Episode 3.mkv"),
        showBeside("a recycle bin inside a season folder",
            "Breaking Bad/Season 1/@Recycle/Breaking Bad - S01E03 - Episode 3.mkv"),
        showBeside("Synology's thumbnails in a season folder",
            "Breaking Bad/Season 1/@eaDir/Breaking Bad - S01E01 - Episode 1.mkv/SYNOVIDEO_VIDEO_SCREENSHOT.jpg"),
        showBeside(
            "a macOS resource fork beside an episode", "Breaking Bad/Season 1/._Breaking Bad - S01E01 - Episode 1.mkv"),
        showBeside("a Windows system folder among shows", "System Volume Information/Dark.S01E01.mkv"),
        showBeside("a recycle bin in a shelf of shows", "Séries/#recycle/Dark/Dark.S01E01.mkv"),
    };
}

// Folders reached through symbolic links: another disk's films or a show's season, a link back
// into the library, two links to one folder.
QList<Layout> linkedFolders()
{
    // In a link's pair, the first path is the link's place inside the library and the second is
    // its target. Targets start from a level above, where "Films" and "Series" are the library's
    // own folders, so "Films" makes a loop. Expected paths go through the link's name: "Disque
    // 2/Alien (1979)", not "Disque externe/Films". Content reached twice is expected once: of two
    // links to "NAS/Films" only the path under "HDD" counts, and "Action" is kept over "À voir".
    return {
        linked(films("a linked disk beside a local film",
                   { { "Alien", { "Disque 2/Alien (1979)/Alien (1979).mkv" }, 1979 },
                       { "Heat", { "Heat (1995)/Heat (1995).mkv" }, 1995 } }),
            { { "Disque 2", "Disque externe/Films" } }),
        linked(film("a linked film folder", "Alien (1979)/Alien (1979).mkv", "Alien", 1979),
            { { "Alien (1979)", "USB/Alien (1979)" } }),
        linked(films("a linked shelf holding a saga",
                   { { "The Matrix", { "Sagas/Matrix/The Matrix (1999).mkv" }, 1999 },
                       { "The Matrix Reloaded", { "Sagas/Matrix/The Matrix Reloaded (2003).mkv" }, 2003 } }),
            { { "Sagas", "Disque externe/Sagas" } }),
        linked(film("a link back to the films folder", "Alien (1979)/Alien (1979).mkv", "Alien", 1979),
            { { "Tous les films", "Films" } }),
        linked(film("a film folder linking to itself", "Alien (1979)/Alien (1979).mkv", "Alien", 1979),
            { { "Alien (1979)/Alien (1979)", "Films/Alien (1979)" } }),
        linked(film("two links to one folder", "HDD/Alien (1979)/Alien (1979).mkv", "Alien", 1979),
            { { "HDD", "NAS/Films" }, { "NAS", "NAS/Films" } }),
        linked(shows("a show's season on another disk",
                   { { "Dark",
                       eps(1, 1, 2, [](int e) { return "Dark/Season 1/Dark - S01E" + padded(e) + ".mkv"; })
                           + eps(2, 1, 2, [](int e) { return "Dark/Season 2/Dark - S02E" + padded(e) + ".mkv"; }) } }),
            { { "Dark/Season 2", "Disque externe/Dark S2" } }),
        linked(shows("a show on another disk", { { "The Bear", sonarrSeason("The Bear/Season 1", "The Bear", 1, 2) } }),
            { { "The Bear", "Disque 2/Séries/The Bear" } }),
        linked(shows("a link back to the series folder",
                   { { "Dark", eps(1, 1, 2, [](int e) { return "Dark/Dark.S01E" + padded(e) + ".mkv"; }) } }),
            { { "Raccourci", "Series" } }),
        linked(shows("a linked shelf of anime",
                   { { "Sousou no Frieren",
                       eps(1, 1, 2,
                           [](int e) {
                               // The whole shelf is behind the link, so the path starts with
                               // "Anime" and the target's name, "Disque anime", does not appear.
                               // The title comes from the file, as the folder says only "Frieren".
                               return "Anime/Frieren/[SubsPlease] Sousou no Frieren - " + padded(e)
                                   + " (1080p) [A1B2C3D4].mkv";
                           }) } }),
            { { "Anime", "Disque anime" } }),
        linked(films("a shelf linking to a folder inside the library",
                   { { "Heat", { "Action/Heat (1995)/Heat (1995).mkv" }, 1995 } }),
            { { "À voir", "Films/Action" } }),
    };
}

} // namespace HeldOutLayouts
