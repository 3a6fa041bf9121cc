// Files that come and go around numbered episodes and films: multi-episode files, extras and
// copies added to a show, episodes deleted once watched, films replaced by a larger copy.
#include "HeldOutLayouts.h"
#include "HeldOutRows.h"

using namespace Qt::StringLiterals;

namespace HeldOutLayouts {

using namespace Rows;

namespace {

/// A show's first season: a file of two episodes written in `style`, then episode 3.
Layout twoInOne(const char* what, const QString& show, const QString& style)
{
    // For show "The Series Title" and style "S01E01-02", this gives "The Series Title/Season 1/The
    // Series Title - S01E01-02 - Pilot.mkv", expected as season 1 episode 1. The next file is
    // numbered 3, not 2, so a reader that counted files instead of reading their names would get
    // it wrong.
    const QString folder = show + u"/Season 1/"_s;
    return shows(what,
        { { show,
            { ep(folder + show + u" - "_s + style + u" - Pilot.mkv"_s, 1, 1),
                ep(folder + show + u" - S01E03 - Episode 3.mkv"_s, 1, 3) } } });
}

/// A dotted release of two episodes written in `style`, then episode 3.
Layout twoInOneDotted(const char* what, const QString& show, const QString& style)
{
    // A copy is needed because `replace` changes the string in place, while the spaced form is
    // still used below for the show's title and its folder.
    QString dotted = show;
    // "Parks and Recreation" becomes "Parks.and.Recreation", so the first path for style
    // "S01E01-02" is "Parks and Recreation/Parks.and.Recreation.S01E01-02.720p.HDTV.x264-GRP.mkv".
    // There is no season folder here: the season comes from the file name alone.
    dotted.replace(u' ', u'.');
    return shows(what,
        { { show,
            { ep(show + u'/' + dotted + u'.' + style + u".720p.HDTV.x264-GRP.mkv"_s, 1, 1),
                ep(show + u'/' + dotted + u".S01E03.720p.HDTV.x264-GRP.mkv"_s, 1, 3) } } });
}

} // namespace

// Files of several episodes in each of Sonarr's multi-episode styles, Plex's and Jellyfin's ranges,
// Kodi's 1x01-02 and anime batches' "01-02": each shows as its first episode.
QList<Layout> multiEpisodeFiles()
{
    // Each pair is a row's description and the episode marker to put in its file names. The
    // descriptions are string literals, which live as long as the program, so the `const char*`
    // stays valid after this list is gone. For two episodes the Scene and Prefixed Range styles
    // are spelled alike, so they give the same paths under two descriptions.
    const QList<std::pair<const char*, QString>> styles { { "Sonarr's Extend style", "S01E01-02" },
        { "Sonarr's Duplicate style", "S01E01.S01E02" }, { "Sonarr's Repeat style", "S01E01E02" },
        { "Sonarr's Scene style", "S01E01-E02" }, { "Sonarr's Range style, three episodes", "S01E01-03" },
        { "Sonarr's Prefixed Range style", "S01E01-E02" } };
    // The six styles give two rows each, so twelve generated rows come before the nine written out
    // by hand below.
    QList<Layout> rows;
    // Both rows of a style carry the same description, so the description alone does not tell the
    // spaced form from the dotted one; the show's name does.
    for (const auto& [what, style] : styles) {
        // Here the marker stands between " - " separators, inside a season folder.
        rows.append(twoInOne(what, "The Series Title", style));
        // Here the marker stands between dots, directly in the show's folder. This matters most
        // for "S01E01.S01E02", where the dot inside the marker is the same character as the
        // separators around it.
        rows.append(twoInOneDotted(what, "Parks and Recreation", style));
    }
    // The hand-written rows give a multi-episode file the number of the first episode in its name:
    // "s02e18-e19" is 2, 18 and "25-26" is 1, 25. In the `arriving` row the second list holds the
    // same two paths in the order they come, S01E03 first, and the numbers must not depend on that
    // order. In the `leaving` row the double file goes and S01E03 must stay episode 3, though it
    // is then the only file left.
    return rows
        + QList<Layout> {
              shows("Jellyfin's S01E01-E02 beside single episodes",
                  { { "Series Name A",
                      { ep("Series Name A (2010)/Season 01/Series Name A S01E01-E02.mkv", 1, 1),
                          ep("Series Name A (2010)/Season 01/Series Name A S01E03.mkv", 1, 3),
                          ep("Series Name A (2010)/Season 01/Series Name A S01E04.mkv", 1, 4) },
                      2010 } }),
              shows("Plex's lower-case range in a later season",
                  { { "Grey's Anatomy",
                      { ep("Grey's Anatomy/Season 02/Grey's Anatomy - s02e17 - Superstition.mkv", 2, 17),
                          ep("Grey's Anatomy/Season 02/Grey's Anatomy - s02e18-e19 - Yesterday.mkv", 2, 18),
                          ep("Grey's Anatomy/Season 02/Grey's Anatomy - s02e20 - Band-Aid Covers the Bullet Hole.mkv",
                              2, 20) } } }),
              shows("Kodi's 1x01-02",
                  { { "Columbo",
                      { ep("Columbo/Season 1/Columbo 1x01-02.avi", 1, 1),
                          ep("Columbo/Season 1/Columbo 1x03.avi", 1, 3) } } }),
              shows("an anime batch's 01-02",
                  { { "Cowboy Bebop",
                      { ep("Cowboy Bebop/[Group] Cowboy Bebop - 01-02 [DVD].mkv", 1, 1),
                          ep("Cowboy Bebop/[Group] Cowboy Bebop - 03 [DVD].mkv", 1, 3) } } }),
              shows("a two-part finale in one file, last",
                  { { "Lost",
                      { ep("Lost/Season 1/Lost.S01E22.720p.mkv", 1, 22),
                          ep("Lost/Season 1/Lost.S01E23-E24.720p.mkv", 1, 23) } } }),
              arriving(shows("a multi-episode file arriving after the next episode",
                           { { "Lost",
                               { ep("Lost/Season 1/Lost.S01E01E02.720p.mkv", 1, 1),
                                   ep("Lost/Season 1/Lost.S01E03.720p.mkv", 1, 3) } } }),
                  { "Lost/Season 1/Lost.S01E03.720p.mkv", "Lost/Season 1/Lost.S01E01E02.720p.mkv" }),
              shows("a multi-episode file in a later season",
                  { { "Parks and Recreation",
                      { ep("Parks and Recreation/Season 3/Parks and Recreation - S03E04.mkv", 3, 4),
                          ep("Parks and Recreation/Season 3/Parks and Recreation - S03E05-E06.mkv", 3, 5) } } }),
              shows("an anime's last two episodes in one file",
                  { { "Cowboy Bebop",
                      { ep("Cowboy Bebop/[Group] Cowboy Bebop - 24 [DVD].mkv", 1, 24),
                          ep("Cowboy Bebop/[Group] Cowboy Bebop - 25-26 [DVD].mkv", 1, 25) } } }),
              leaving(shows("a multi-episode file deleted once watched",
                          { { "Lost",
                              { ep("Lost/Season 1/Lost.S01E01E02.720p.mkv", 1, 1),
                                  ep("Lost/Season 1/Lost.S01E03.720p.mkv", 1, 3) } } }),
                  { "Lost/Season 1/Lost.S01E01E02.720p.mkv" },
                  { { "Lost", { ep("Lost/Season 1/Lost.S01E03.720p.mkv", 1, 3) } } }),
          };
}

// Extras folders of the media servers' guides added beside a numbered show, and samples in
// season packs: the episodes keep their numbers whatever comes.
QList<Layout> extrasBesideEpisodes()
{
    // Both bounds are included, so this makes three entries, from "Breaking Bad/Season 1/Breaking
    // Bad - S01E01.mkv" to S01E03. The entries carry their season and episode along with the path,
    // so they serve as expectations and not as plain file paths.
    const QStringList episodes
        = eps(1, 1, 3, [](int e) { return "Breaking Bad/Season 1/Breaking Bad - S01E" + padded(e) + ".mkv"; });
    // The same expected title is shared by the rows built with the two lambdas below. It lists the
    // three episodes and nothing else, so an extra that was taken for an episode, or for a copy of
    // one, would make the row differ.
    const Title show { "Breaking Bad", episodes };
    // The plain paths of the three episodes, without their numbers, so that an extra's plain path
    // can be joined to them in one list of files.
    const QStringList paths = filesOf({ show }, MediaKind::series);
    // The files and the expected titles are passed separately, because the extra has to be among
    // the files and absent from the titles. Capturing by reference is sound since the lambda is
    // called only while this function is still running.
    const auto extraAfter = [&](const char* what, const QString& extra) {
        // Sizes go by position in the list of files: three episodes of 700, then the extra at 250.
        // Adding an episode to `episodes` needs another 700 here and in `extraBefore`.
        return sized(shows(what, paths + QStringList { extra }, { show }), { 700, 700, 700, 250 });
    };
    // The same row with the extra ahead of the episodes, for the case where it is met before there
    // is any numbered file to compare it with.
    const auto extraBefore = [&](const char* what, const QString& extra) {
        // The sizes have to move along with the extra. With the order used in `extraAfter`, the
        // extra would weigh 700 and the third episode 250.
        return sized(shows(what, QStringList { extra } + paths, { show }), { 250, 700, 700, 700 });
    };
    // Some extras look much like episodes. "S01E01 - Commentary" and the sample "dark.s01e01"
    // carry a real episode's number, yet must not be listed as second copies of it. The sample and
    // the creditless opening sit between two episodes in the list of files, so their sizes, 30 and
    // 60, come second. In the row where the extra is deleted, the titles afterwards are the same
    // `show` as before, because the extra never counted among them.
    return {
        extraAfter("an Extras folder added to a show", "Breaking Bad/Extras/Making of.mkv"),
        extraAfter("a Featurettes folder added to a show", "Breaking Bad/Featurettes/Inside Breaking Bad.mkv"),
        extraAfter("a Behind The Scenes folder added to a show", "Breaking Bad/Behind The Scenes/On set.mkv"),
        extraAfter("an Interviews folder added to a show", "Breaking Bad/Interviews/Bryan Cranston.mkv"),
        extraAfter("a Deleted Scenes folder added to a show", "Breaking Bad/Deleted Scenes/Scene 12.mkv"),
        extraAfter("a Trailers folder added to a show", "Breaking Bad/Trailers/Season 1 Trailer.mkv"),
        extraAfter("a Bonus folder added to a show", "Breaking Bad/Bonus/Gag reel.mkv"),
        extraAfter("a Bonus Disc folder added to a show", "Breaking Bad/Bonus Disc/Making of.mkv"),
        extraAfter("an Extras folder inside a season", "Breaking Bad/Season 1/Extras/Making of.mkv"),
        extraAfter("an extra named like an episode in an Extras folder",
            "Breaking Bad/Extras/Breaking Bad - S01E01 - Commentary.mkv"),
        extraAfter("Jellyfin's Other folder", "Breaking Bad/Other/Original Pilot Script Reading.mkv"),
        extraAfter("Jellyfin's Clips folder", "Breaking Bad/Clips/Best moments.mkv"),
        extraBefore("an Extras folder before the episodes", "Breaking Bad/Extras/Making of.mkv"),
        extraBefore("a Featurettes folder before the episodes", "Breaking Bad/Featurettes/Inside Breaking Bad.mkv"),
        sized(shows("a sample in a season pack",
                  { "Dark.S01.1080p.NF.WEB-DL.x264-GRP/Dark.S01E01.1080p.NF.WEB-DL.x264-GRP.mkv",
                      "Dark.S01.1080p.NF.WEB-DL.x264-GRP/Sample/dark.s01e01.1080p.sample.mkv",
                      "Dark.S01.1080p.NF.WEB-DL.x264-GRP/Dark.S01E02.1080p.NF.WEB-DL.x264-GRP.mkv" },
                  { { "Dark",
                      { ep("Dark.S01.1080p.NF.WEB-DL.x264-GRP/Dark.S01E01.1080p.NF.WEB-DL.x264-GRP.mkv", 1, 1),
                          ep("Dark.S01.1080p.NF.WEB-DL.x264-GRP/Dark.S01E02.1080p.NF.WEB-DL.x264-GRP.mkv", 1, 2) } } }),
            { 700, 30, 700 }),
        sized(shows("an anime creditless opening beside the episodes",
                  { "Cowboy Bebop/[DB] Cowboy Bebop - 01 [BD1080p].mkv",
                      "Cowboy Bebop/Extras/[DB] Cowboy Bebop - NCOP [BD1080p].mkv",
                      "Cowboy Bebop/[DB] Cowboy Bebop - 02 [BD1080p].mkv" },
                  { { "Cowboy Bebop",
                      { ep("Cowboy Bebop/[DB] Cowboy Bebop - 01 [BD1080p].mkv", 1, 1),
                          ep("Cowboy Bebop/[DB] Cowboy Bebop - 02 [BD1080p].mkv", 1, 2) } } }),
            { 700, 60, 700 }),
        leaving(extraAfter("an extra deleted", "Breaking Bad/Extras/Making of.mkv"),
            { "Breaking Bad/Extras/Making of.mkv" }, { show }),
        sized(shows("extras folders added to an absolute-numbered anime",
                  { "One Piece/[SubsPlease] One Piece - 1000 (1080p) [5E1F0A2B].mkv",
                      "One Piece/[SubsPlease] One Piece - 1001 (1080p) [5E1F0A2B].mkv",
                      "One Piece/Extras/One Piece - Episode of Luffy.mkv" },
                  { { "One Piece",
                      { ep("One Piece/[SubsPlease] One Piece - 1000 (1080p) [5E1F0A2B].mkv", 1, 1000),
                          ep("One Piece/[SubsPlease] One Piece - 1001 (1080p) [5E1F0A2B].mkv", 1, 1001) } } }),
            { 700, 700, 400 }),
    };
}

namespace {

/// Two copies of a show's episode (season 1 episode 2 unless told), the smaller first, then the next one.
Layout twoCopies(const char* what, const QString& show, const QString& first, const QString& second,
    const QString& next, int season = 1, int episode = 2)
{
    // Both copies get the same season and episode, and the following file gets one more in the
    // same season: 1, 2 twice then 1, 3 by default, or 1, 1000 twice then 1, 1001. The numbers are
    // not read from the paths, so a caller whose files name another episode or season must pass
    // `season` and `episode` to match.
    const QStringList files { ep(first, season, episode), ep(second, season, episode), ep(next, season, episode + 1) };
    // The sizes follow the order of `files`, so the second copy is twice the first. Callers must
    // therefore pass the lesser copy as `first`. Both copies stay listed under the one title: a
    // copy is neither dropped nor given the next number.
    return sized(shows(what, { { show, files } }), { 700, 1400, 700 });
}

} // namespace

// Second copies of an episode: another quality, a PROPER or a REPACK, a season pack beside a
// single download; and the smaller copy deleted.
QList<Layout> episodeCopies()
{
    // The prefix stops right after "E", so the episode number comes with the rest: `dark + "02 -
    // 720p.mkv"` is "Dark/Season 1/Dark - S01E02 - 720p.mkv".
    const QString dark = "Dark/Season 1/Dark - S01E";
    // Unlike `dark`, this prefix already holds the episode number, 02. That is why the paths of
    // Lupin's episode 3 are written out in full in the rows below.
    const QString lupin = "Lupin/Lupin.S01E02.";
    // In the `leaving` rows the deleted path must be spelled exactly as in the row it wraps, and
    // the titles that follow list what remains: the larger copy still as episode 2 (or 1000), then
    // the next episode. In "copies that arrive before the first episode" the files and the titles
    // are in different orders. The sizes follow the files: 1400 for 02 in 1080p, 700 for 02 in
    // 720p and 1400 for 01, while the titles put episode 1 first.
    return {
        twoCopies("a 720p and a 1080p copy", "Dark", dark + "02 - 720p.mkv", dark + "02 - 1080p.mkv",
            dark + "03 - 1080p.mkv"),
        twoCopies("a REPACK beside the first release", "Lupin", lupin + "FRENCH.720p.WEB.x264-GRP.mkv",
            lupin + "REPACK.FRENCH.720p.WEB.x264-GRP.mkv", "Lupin/Lupin.S01E03.FRENCH.720p.WEB.x264-GRP.mkv"),
        twoCopies("a PROPER beside the first release", "Parks and Recreation",
            "Parks and Recreation/Parks.and.Recreation.S01E02.720p.HDTV.x264-GRP.mkv",
            "Parks and Recreation/Parks.and.Recreation.S01E02.PROPER.720p.HDTV.x264-GRP.mkv",
            "Parks and Recreation/Parks.and.Recreation.S01E03.720p.HDTV.x264-GRP.mkv"),
        twoCopies("a 720p and a 1080p anime release", "Sousou no Frieren",
            "Sousou no Frieren/[SubsPlease] Sousou no Frieren - 02 (720p) [1A2B3C4D].mkv",
            "Sousou no Frieren/[SubsPlease] Sousou no Frieren - 02 (1080p) [5E6F7A8B].mkv",
            "Sousou no Frieren/[SubsPlease] Sousou no Frieren - 03 (1080p) [9C0D1E2F].mkv"),
        twoCopies("two groups' releases of one anime episode", "Sousou no Frieren",
            "Sousou no Frieren/[SubsPlease] Sousou no Frieren - 02 (1080p) [1A2B3C4D].mkv",
            "Sousou no Frieren/[Erai-raws] Sousou no Frieren - 02 [1080p][Multiple Subtitle][5E6F7A8B].mkv",
            "Sousou no Frieren/[SubsPlease] Sousou no Frieren - 03 (1080p) [9C0D1E2F].mkv"),
        twoCopies("a single download beside a season pack", "Dark", "Dark/Dark.S01E02.720p.WEB.x264-GRP.mkv",
            "Dark/Dark.S01.1080p.NF.WEB-DL.x264-GRP/Dark.S01E02.1080p.NF.WEB-DL.x264-GRP.mkv",
            "Dark/Dark.S01.1080p.NF.WEB-DL.x264-GRP/Dark.S01E03.1080p.NF.WEB-DL.x264-GRP.mkv"),
        twoCopies("a VF and a VOSTFR copy", "Lupin", lupin + "FRENCH.1080p.WEB.x264-GRP.mkv",
            lupin + "VOSTFR.1080p.WEB.x264-GRP.mkv", "Lupin/Lupin.S01E03.FRENCH.1080p.WEB.x264-GRP.mkv"),
        twoCopies("a copy of an absolute episode", "One Piece",
            "One Piece/[SubsPlease] One Piece - 1000 (720p) [1A2B3C4D].mkv",
            "One Piece/[SubsPlease] One Piece - 1000 (1080p) [5E6F7A8B].mkv",
            "One Piece/[SubsPlease] One Piece - 1001 (1080p) [9C0D1E2F].mkv", 1, 1000),
        leaving(twoCopies("the smaller copy deleted", "Dark", dark + "02 - 720p.mkv", dark + "02 - 1080p.mkv",
                    dark + "03 - 1080p.mkv"),
            { dark + "02 - 720p.mkv" },
            { { "Dark", { ep(dark + "02 - 1080p.mkv", 1, 2), ep(dark + "03 - 1080p.mkv", 1, 3) } } }),
        leaving(twoCopies("the first release deleted for its REPACK", "Lupin", lupin + "FRENCH.720p.WEB.x264-GRP.mkv",
                    lupin + "REPACK.FRENCH.720p.WEB.x264-GRP.mkv", "Lupin/Lupin.S01E03.FRENCH.720p.WEB.x264-GRP.mkv"),
            { lupin + "FRENCH.720p.WEB.x264-GRP.mkv" },
            { { "Lupin",
                { ep(lupin + "REPACK.FRENCH.720p.WEB.x264-GRP.mkv", 1, 2),
                    ep("Lupin/Lupin.S01E03.FRENCH.720p.WEB.x264-GRP.mkv", 1, 3) } } }),
        leaving(twoCopies("a copy of an absolute episode deleted", "One Piece",
                    "One Piece/[SubsPlease] One Piece - 1000 (720p) [1A2B3C4D].mkv",
                    "One Piece/[SubsPlease] One Piece - 1000 (1080p) [5E6F7A8B].mkv",
                    "One Piece/[SubsPlease] One Piece - 1001 (1080p) [9C0D1E2F].mkv", 1, 1000),
            { "One Piece/[SubsPlease] One Piece - 1000 (720p) [1A2B3C4D].mkv" },
            { { "One Piece",
                { ep("One Piece/[SubsPlease] One Piece - 1000 (1080p) [5E6F7A8B].mkv", 1, 1000),
                    ep("One Piece/[SubsPlease] One Piece - 1001 (1080p) [9C0D1E2F].mkv", 1, 1001) } } }),
        sized(shows("copies that arrive before the first episode",
                  { dark + "02 - 1080p.mkv", dark + "02 - 720p.mkv", dark + "01 - 1080p.mkv" },
                  { { "Dark",
                      { ep(dark + "01 - 1080p.mkv", 1, 1), ep(dark + "02 - 1080p.mkv", 1, 2),
                          ep(dark + "02 - 720p.mkv", 1, 2) } } }),
            { 1400, 700, 1400 }),
        sized(shows("two episodes each with two copies",
                  { { "Dark",
                      { ep(dark + "01 - 720p.mkv", 1, 1), ep(dark + "01 - 1080p.mkv", 1, 1),
                          ep(dark + "02 - 720p.mkv", 1, 2), ep(dark + "02 - 1080p.mkv", 1, 2) } } }),
            { 700, 1400, 700, 1400 }),
        twoCopies("a copy in the season folder and one loose in the show's folder", "Dark",
            "Dark/Dark.S01E02.720p.WEB.x264-GRP.mkv", dark + "02 - 1080p.mkv", dark + "03 - 1080p.mkv"),
        twoCopies("copies of a sequel season's episode", "Jujutsu Kaisen",
            "Jujutsu Kaisen/[SubsPlease] Jujutsu Kaisen S2 - 02 (720p) [1A2B3C4D].mkv",
            "Jujutsu Kaisen/[SubsPlease] Jujutsu Kaisen S2 - 02 (1080p) [5E6F7A8B].mkv",
            "Jujutsu Kaisen/[SubsPlease] Jujutsu Kaisen S2 - 03 (1080p) [9C0D1E2F].mkv", 2, 2),
        sized(shows("copies of a special",
                  { { "Sherlock",
                      { ep("Sherlock/Specials/Sherlock - S00E01 - 720p.mkv", 0, 1),
                          ep("Sherlock/Specials/Sherlock - S00E01 - 1080p.mkv", 0, 1),
                          ep("Sherlock/Season 1/Sherlock - S01E01.mkv", 1, 1) } } }),
            { 700, 1400, 700 }),
        sized(shows("copies of a multi-episode file",
                  { { "Lost",
                      { ep("Lost/Season 1/Lost.S01E01E02.720p.mkv", 1, 1),
                          ep("Lost/Season 1/Lost.S01E01E02.1080p.mkv", 1, 1),
                          ep("Lost/Season 1/Lost.S01E03.1080p.mkv", 1, 3) } } }),
            { 700, 1400, 700 }),
        twoCopies("a MULTi and a VOSTFR copy of an anime episode", "One Punch Man",
            "One Punch Man/One.Punch.Man.S01E02.VOSTFR.1080p.WEB.mkv",
            "One Punch Man/One.Punch.Man.S01E02.MULTi.1080p.BluRay.mkv",
            "One Punch Man/One.Punch.Man.S01E03.MULTi.1080p.BluRay.mkv"),
        twoCopies("an HDTV and a WEB-DL copy of a daily-numbered show", "Last Week Tonight",
            "Last Week Tonight/Last.Week.Tonight.S01E02.720p.HDTV.x264-GRP.mkv",
            "Last Week Tonight/Last.Week.Tonight.S01E02.1080p.WEB-DL.x264-GRP.mkv",
            "Last Week Tonight/Last.Week.Tonight.S01E03.1080p.WEB-DL.x264-GRP.mkv"),
    };
}

namespace {

// Both ends are included, so (1, 4) makes four entries and (2, 2) makes just one. The rows below
// use that to name a single episode, and to build the list before and the list after a deletion
// from the same spelling.
QStringList weeklyEpisodes(int from, int to)
{
    // The padding turns 3 into "03", which gives "The Bear/Season 1/The Bear - S01E03.mkv", always
    // in season 1.
    return eps(1, from, to, [](int e) { return "The Bear/Season 1/The Bear - S01E" + padded(e) + ".mkv"; });
}

// Absolute numbers are kept as they are and filed under season 1, so episode 1000 is season 1
// episode 1000. `from` must not be above `to` where a caller takes the first entry, since
// `constFirst` needs a list that is not empty.
QStringList onePiece(int from, int to)
{
    // The number is written without padding, so 998 to 1001 goes from three digits to four within
    // one show. The rows below delete on either side of that change.
    return eps(1, from, to,
        [](int e) { return "One Piece/[SubsPlease] One Piece - " + QString::number(e) + " (1080p) [5E1F0A2B].mkv"; });
}

} // namespace

// Episodes deleted once watched, a pass after each: what stays keeps its numbers and its record.
QList<Layout> watchedAndDeleted()
{
    // Each `leaving` takes the layout before, the paths to delete, and the titles that must
    // remain. Where a path comes from a helper, `pathOf` takes it out of an entry that also holds
    // numbers; elsewhere it is written out and must match the generated name to the letter. What
    // remains keeps its own numbers: deleting 1 and 2 of four leaves 3 and 4, not a new 1 and 2.
    // The OVA's 0, -1 marks a special whose name gives no episode number. A show whose files are
    // all deleted is absent from the remaining titles.
    return {
        leaving(shows("the first two episodes of a weekly show deleted", { { "The Bear", weeklyEpisodes(1, 4) } }),
            { pathOf(weeklyEpisodes(1, 1).constFirst()), pathOf(weeklyEpisodes(2, 2).constFirst()) },
            { { "The Bear", weeklyEpisodes(3, 4) } }),
        leaving(shows("the last episode deleted", { { "The Bear", weeklyEpisodes(1, 3) } }),
            { pathOf(weeklyEpisodes(3, 3).constFirst()) }, { { "The Bear", weeklyEpisodes(1, 2) } }),
        leaving(shows("an absolute anime's 1000 and 1001 deleted", { { "One Piece", onePiece(1000, 1003) } }),
            { pathOf(onePiece(1000, 1000).constFirst()), pathOf(onePiece(1001, 1001).constFirst()) },
            { { "One Piece", onePiece(1002, 1003) } }),
        leaving(shows("an absolute anime's 998 and 999 deleted", { { "One Piece", onePiece(998, 1001) } }),
            { pathOf(onePiece(998, 998).constFirst()), pathOf(onePiece(999, 999).constFirst()) },
            { { "One Piece", onePiece(1000, 1001) } }),
        leaving(shows("every episode past 999 deleted", { { "One Piece", onePiece(998, 1001) } }),
            { pathOf(onePiece(1000, 1000).constFirst()), pathOf(onePiece(1001, 1001).constFirst()) },
            { { "One Piece", onePiece(998, 999) } }),
        leaving(shows("a whole season deleted",
                    { { "Dark",
                        eps(1, 1, 2, [](int e) { return "Dark/Season 1/Dark - S01E" + padded(e) + ".mkv"; })
                            + eps(2, 1, 2, [](int e) { return "Dark/Season 2/Dark - S02E" + padded(e) + ".mkv"; }) } }),
            { "Dark/Season 1/Dark - S01E01.mkv", "Dark/Season 1/Dark - S01E02.mkv" },
            { { "Dark", eps(2, 1, 2, [](int e) { return "Dark/Season 2/Dark - S02E" + padded(e) + ".mkv"; }) } }),
        leaving(shows("one show deleted whole, another kept",
                    { { "Dark", eps(1, 1, 2, [](int e) { return "Dark/Dark.S01E" + padded(e) + ".mkv"; }) },
                        { "The Bear", weeklyEpisodes(1, 2) } }),
            { "Dark/Dark.S01E01.mkv", "Dark/Dark.S01E02.mkv" }, { { "The Bear", weeklyEpisodes(1, 2) } }),
        leaving(shows("a sequel season's first episode deleted",
                    { { "Jujutsu Kaisen",
                        eps(2, 1, 3,
                            [](int e) {
                                // The season passed to `eps` is 2, in step with the "S2" in the
                                // name. For 1 the name has "S2 - 01", which must equal the path
                                // deleted just below.
                                return "Jujutsu Kaisen/[SubsPlease] Jujutsu Kaisen S2 - " + padded(e)
                                    + " (1080p) [0D1E2F3A].mkv";
                            }) } }),
            { "Jujutsu Kaisen/[SubsPlease] Jujutsu Kaisen S2 - 01 (1080p) [0D1E2F3A].mkv" },
            { { "Jujutsu Kaisen",
                eps(2, 2, 3,
                    [](int e) {
                        // In `eps(2, 2, 3, ...)` the first 2 is the season and the second the
                        // first episode left, so this gives episodes 2 and 3 of season 2. The text
                        // must stay the same as in the lambda above, or the titles would name
                        // files the layout never had.
                        return "Jujutsu Kaisen/[SubsPlease] Jujutsu Kaisen S2 - " + padded(e)
                            + " (1080p) [0D1E2F3A].mkv";
                    }) } }),
        leaving(shows("the episodes of a loose shelf deleted one show at a time",
                    { { "Lupin",
                          eps(1, 1, 2, [](int e) { return "À regarder/Lupin.S01E" + padded(e) + ".FRENCH.WEB.mkv"; }) },
                        { "The Bear",
                            eps(2, 1, 2,
                                [](int e) { return "À regarder/The.Bear.S02E" + padded(e) + ".1080p.WEB.mkv"; }) } }),
            { "À regarder/Lupin.S01E01.FRENCH.WEB.mkv", "À regarder/Lupin.S01E02.FRENCH.WEB.mkv" },
            { { "The Bear",
                eps(2, 1, 2, [](int e) { return "À regarder/The.Bear.S02E" + padded(e) + ".1080p.WEB.mkv"; }) } }),
        leaving(
            shows("bare numbers, the first two deleted",
                { { "Le Bureau des légendes",
                    eps(1, 1, 4, [](int e) { return "Le Bureau des légendes/Saison 1/" + padded(e) + ".mkv"; }) } }),
            { "Le Bureau des légendes/Saison 1/01.mkv", "Le Bureau des légendes/Saison 1/02.mkv" },
            { { "Le Bureau des légendes",
                eps(1, 3, 4, [](int e) { return "Le Bureau des légendes/Saison 1/" + padded(e) + ".mkv"; }) } }),
        leaving(shows("an anime's first season deleted before its sequel",
                    { { "Oshi no Ko",
                        eps(1, 10, 11,
                            [](int e) {
                                // The first season's names have no season mark: "Oshi no Ko - 10"
                                // is season 1 episode 10. Only the sequel's names say "S2".
                                return "Oshi no Ko/[SubsPlease] Oshi no Ko - " + padded(e) + " (1080p) [0D1E2F3A].mkv";
                            })
                            + eps(2, 1, 2,
                                [](int e) {
                                    // The sequel's count starts again at 1, so its "S2 - 01"
                                    // follows the first season's 11 within the same folder and
                                    // under the same title.
                                    return "Oshi no Ko/[SubsPlease] Oshi no Ko S2 - " + padded(e)
                                        + " (1080p) [0D1E2F3A].mkv";
                                }) } }),
            { "Oshi no Ko/[SubsPlease] Oshi no Ko - 10 (1080p) [0D1E2F3A].mkv",
                "Oshi no Ko/[SubsPlease] Oshi no Ko - 11 (1080p) [0D1E2F3A].mkv" },
            { { "Oshi no Ko",
                eps(2, 1, 2,
                    [](int e) {
                        // With the unmarked files gone, only "S2" names are left in the folder.
                        // They must stay episodes 1 and 2 of season 2, and not slide down to
                        // season 1.
                        return "Oshi no Ko/[SubsPlease] Oshi no Ko S2 - " + padded(e) + " (1080p) [0D1E2F3A].mkv";
                    }) } }),
        leaving(shows("a season pack's episodes deleted but one",
                    { { "Dark",
                        eps(1, 1, 3,
                            [](int e) {
                                // The season is written twice in these paths, as "S01" in the
                                // pack's folder and as "S01E01" in the file. The folder lies
                                // inside the show's own folder, so the title is still "Dark".
                                return "Dark/Dark.S01.1080p.NF.WEB-DL.x264-GRP/Dark.S01E" + padded(e)
                                    + ".1080p.NF.WEB-DL.x264-GRP.mkv";
                            }) } }),
            { "Dark/Dark.S01.1080p.NF.WEB-DL.x264-GRP/Dark.S01E01.1080p.NF.WEB-DL.x264-GRP.mkv",
                "Dark/Dark.S01.1080p.NF.WEB-DL.x264-GRP/Dark.S01E02.1080p.NF.WEB-DL.x264-GRP.mkv" },
            { { "Dark",
                eps(1, 3, 3,
                    [](int e) {
                        // The range from 3 to 3 leaves one file. Alone in its pack it must still
                        // be episode 3.
                        return "Dark/Dark.S01.1080p.NF.WEB-DL.x264-GRP/Dark.S01E" + padded(e)
                            + ".1080p.NF.WEB-DL.x264-GRP.mkv";
                    }) } }),
        leaving(shows("the middle episode of a weekly show deleted", { { "The Bear", weeklyEpisodes(1, 3) } }),
            { pathOf(weeklyEpisodes(2, 2).constFirst()) },
            { { "The Bear", weeklyEpisodes(1, 1) + weeklyEpisodes(3, 3) } }),
        leaving(shows("an OVA deleted, the episodes kept",
                    { { "Sousou no Frieren",
                        { ep("Sousou no Frieren/[SubsPlease] Sousou no Frieren - 01 (1080p) [1A2B3C4D].mkv", 1, 1),
                            ep("Sousou no Frieren/[SubsPlease] Sousou no Frieren - 02 (1080p) [1A2B3C4D].mkv", 1, 2),
                            ep("Sousou no Frieren/[SubsPlease] Sousou no Frieren - OVA (1080p) [1A2B3C4D].mkv", 0,
                                -1) } } }),
            { "Sousou no Frieren/[SubsPlease] Sousou no Frieren - OVA (1080p) [1A2B3C4D].mkv" },
            { { "Sousou no Frieren",
                { ep("Sousou no Frieren/[SubsPlease] Sousou no Frieren - 01 (1080p) [1A2B3C4D].mkv", 1, 1),
                    ep("Sousou no Frieren/[SubsPlease] Sousou no Frieren - 02 (1080p) [1A2B3C4D].mkv", 1, 2) } } }),
        leaving(shows("bare numbers on two seasons, the first season deleted",
                    { { "Dix pour cent",
                        eps(1, 1, 2, [](int e) { return "Dix pour cent/Saison 1/" + padded(e) + ".mkv"; })
                            + eps(2, 1, 2, [](int e) { return "Dix pour cent/Saison 2/" + padded(e) + ".mkv"; }) } }),
            { "Dix pour cent/Saison 1/01.mkv", "Dix pour cent/Saison 1/02.mkv" },
            { { "Dix pour cent",
                eps(2, 1, 2, [](int e) { return "Dix pour cent/Saison 2/" + padded(e) + ".mkv"; }) } }),
        leaving(shows("an absolute anime across 99 and 100, the first two deleted",
                    { { "Black Clover",
                        eps(1, 98, 101,
                            [](int e) {
                                // The range 98 to 101 passes from two digits to three, so the
                                // names change width halfway. The two deleted are the two-digit
                                // ones, 98 and 99.
                                return "Black Clover/[SubsPlease] Black Clover - " + padded(e)
                                    + " (1080p) [5E1F0A2B].mkv";
                            }) } }),
            { "Black Clover/[SubsPlease] Black Clover - 98 (1080p) [5E1F0A2B].mkv",
                "Black Clover/[SubsPlease] Black Clover - 99 (1080p) [5E1F0A2B].mkv" },
            { { "Black Clover",
                eps(1, 100, 101,
                    [](int e) {
                        // Only three-digit numbers are left, and with no lower number beside them
                        // 100 and 101 must still be read as episodes 100 and 101 of season 1.
                        return "Black Clover/[SubsPlease] Black Clover - " + padded(e) + " (1080p) [5E1F0A2B].mkv";
                    }) } }),
        leaving(shows("a miniseries' last part deleted",
                    { { "Life Story",
                        eps(1, 1, 3,
                            [](int e) {
                                // The number is not padded, giving "1of6", "2of6" and "3of6";
                                // `padded` would write "03of6" and the deleted path would no
                                // longer match. The name speaks of six parts though the layout
                                // holds three, so the total in the name is not a count of the
                                // files. The title is the folder's "Life Story", without the "BBC"
                                // that the file names begin with.
                                return "Life Story/BBC.Life.Story." + QString::number(e) + "of6.720p.HDTV.x264-GRP.mkv";
                            }) } }),
            { "Life Story/BBC.Life.Story.3of6.720p.HDTV.x264-GRP.mkv" },
            { { "Life Story",
                eps(1, 1, 2,
                    [](int e) {
                        // Parts 1 and 2 remain, and losing the third must not change them, even
                        // though the names still say "of6".
                        return "Life Story/BBC.Life.Story." + QString::number(e) + "of6.720p.HDTV.x264-GRP.mkv";
                    }) } }),
        leaving(shows("a special deleted from Season 00",
                    { { "Sherlock",
                        { ep("Sherlock/Season 00/Sherlock - S00E01 - Unaired Pilot.mkv", 0, 1),
                            ep("Sherlock/Season 01/Sherlock - S01E01 - A Study in Pink.mkv", 1, 1) } } }),
            { "Sherlock/Season 00/Sherlock - S00E01 - Unaired Pilot.mkv" },
            { { "Sherlock", { ep("Sherlock/Season 01/Sherlock - S01E01 - A Study in Pink.mkv", 1, 1) } } }),
        leaving(shows("an episode deleted from one of two shows in their folders",
                    { { "Dark", eps(1, 1, 2, [](int e) { return "Dark/Season 1/Dark - S01E" + padded(e) + ".mkv"; }) },
                        { "The Bear", weeklyEpisodes(1, 2) } }),
            { "Dark/Season 1/Dark - S01E01.mkv" },
            { { "Dark", eps(1, 2, 2, [](int e) { return "Dark/Season 1/Dark - S01E" + padded(e) + ".mkv"; }) },
                { "The Bear", weeklyEpisodes(1, 2) } }),
        leaving(films("a film deleted from a saga folder",
                    { { "Toy Story", { "Pixar/Toy Story (1995)/Toy Story (1995).mkv" }, 1995 },
                        { "Toy Story 2", { "Pixar/Toy Story 2 (1999)/Toy Story 2 (1999).mkv" }, 1999 },
                        { "Toy Story 3", { "Pixar/Toy Story 3 (2010)/Toy Story 3 (2010).mkv" }, 2010 } }),
            { "Pixar/Toy Story (1995)/Toy Story (1995).mkv" },
            { { "Toy Story 2", { "Pixar/Toy Story 2 (1999)/Toy Story 2 (1999).mkv" }, 1999 },
                { "Toy Story 3", { "Pixar/Toy Story 3 (2010)/Toy Story 3 (2010).mkv" }, 2010 } }),
        leaving(films("a watched film deleted among others",
                    { { "Heat", { "Heat (1995)/Heat (1995).mkv" }, 1995 },
                        { "Alien", { "Alien (1979)/Alien (1979).mkv" }, 1979 } }),
            { "Heat (1995)/Heat (1995).mkv" }, { { "Alien", { "Alien (1979)/Alien (1979).mkv" }, 1979 } }),
        leaving(films("a watched loose film deleted from a shelf",
                    { { "Les Visiteurs", { "Comédies/Les Visiteurs (1993).avi" }, 1993 },
                        { "Le Dîner de cons", { "Comédies/Le Dîner de cons (1998).mkv" }, 1998 } }),
            { "Comédies/Les Visiteurs (1993).avi" },
            { { "Le Dîner de cons", { "Comédies/Le Dîner de cons (1998).mkv" }, 1998 } }),
        leaving(films("a film's second part deleted",
                    { { "Shoah", { "Shoah (1985)/Shoah (1985) - part1.mkv", "Shoah (1985)/Shoah (1985) - part2.mkv" },
                        1985 } }),
            { "Shoah (1985)/Shoah (1985) - part2.mkv" },
            { { "Shoah", { "Shoah (1985)/Shoah (1985) - part1.mkv" }, 1985 } }),
    };
}

namespace {

/// A film and its larger copy, which arrives after it: the film is the larger copy, with the record
/// it had; when `leaves`, the first copy is deleted then.
Layout upgraded(const char* what, const QString& title, int year, const QString& first, const QString& larger,
    const QList<LayoutCorpus::Title>& others = {}, bool leaves = true)
{
    // The film's title lists only the larger copy, although both copies are among the files. The
    // other films come after it as they were given, and with `others` left empty the list is this
    // one film.
    const QList<LayoutCorpus::Title> titles = QList<LayoutCorpus::Title> { { title, { larger }, year } } + others;
    // Taken from the expected titles, so the neighbouring films need to be written only once, as
    // titles, to be among the files too.
    const QStringList otherFiles = filesOf(others, MediaKind::movie);
    // These two sizes belong to `first` and `larger`, in that order, and must stay ahead of the
    // neighbours' sizes because the files are listed that way below.
    QList<qint64> sizes { 700, 8000 };
    // One size of 1400 for each neighbouring file, counted on the files and not on the titles,
    // since a title can hold several files. With Heat and Gattaca beside Alien the list becomes
    // 700, 8000, 1400, 1400; with no neighbours nothing is added. The round brackets matter: in
    // braces, the count and 1400 would be two elements.
    sizes.append(QList<qint64>(otherFiles.size(), 1400));
    // The files are given explicitly because the titles leave out `first`; a list of files drawn
    // from the titles alone would not contain the copy to be replaced. Their order, `first`,
    // `larger`, then the others, is the one `sizes` was built for.
    Layout layout = sized(films(what, QStringList { first, larger } + otherFiles, titles), sizes);
    // The same `titles` serve before and after the deletion: the film is already the larger copy
    // while both files are there, so removing the first must change nothing. Without `leaves`, the
    // layout ends with both copies in place.
    return leaves ? leaving(layout, { first }, titles) : layout;
}

} // namespace

// A film replaced by a larger copy, or given one beside it, wherever it lies: in its own folder,
// loose, in a folder shared with other films, on a shelf; as Radarr's upgrades and downloads leave it.
QList<Layout> filmUpgrades()
{
    // Shared by the two rows whose films lie loose with no folder. Its path has no folder either,
    // so the rows set in "Films HD" write their own Heat with that folder in the path.
    const LayoutCorpus::Title heat { "Heat", { "Heat.1995.1080p.BluRay.x264-GRP.mkv" }, 1995 };
    // The two copies of a film can be named very differently and still have to meet as one title:
    // "movie.avi" and "title_t00.mkv" leave the name to the folder, and one first copy starts with
    // a site's name that the larger one lacks. Neighbours check the opposite, that Aliens does not
    // absorb Alien, nor Toy Story 2 its predecessor. For 1917 the title is itself a year, and 2019
    // is the film's year. A row that passes `false` without neighbours must give `{}` for `others`
    // first, as the arguments go by position.
    return {
        upgraded("Radarr's upgrade in the film's own folder", "Alien", 1979,
            "Alien (1979)/Alien (1979) Bluray-720p.mkv", "Alien (1979)/Alien (1979) Bluray-2160p.mkv"),
        upgraded(
            "an upgrade loose in the films folder", "Alien", 1979, "Alien (1979) 720p.mkv", "Alien (1979) 2160p.mkv"),
        upgraded("an upgrade among other loose films", "Alien", 1979, "Alien.1979.720p.BluRay.x264-GRP.mkv",
            "Alien.1979.2160p.UHD.BluRay.x265-GRP.mkv", { heat }),
        upgraded("an upgrade in a folder shared with other films", "Alien", 1979, "Films HD/Alien.1979.720p.mkv",
            "Films HD/Alien.1979.2160p.mkv",
            { { "Heat", { "Films HD/Heat.1995.1080p.mkv" }, 1995 },
                { "Gattaca", { "Films HD/Gattaca.1997.1080p.mkv" }, 1997 } }),
        upgraded("an upgrade on a genre shelf", "Alien", 1979, "Science-Fiction/Alien (1979)/Alien (1979) DVD.avi",
            "Science-Fiction/Alien (1979)/Alien (1979) Bluray-1080p.mkv"),
        upgraded("an upgrade loose on a genre shelf", "Alien", 1979, "Science-Fiction/Alien (1979) 720p.mkv",
            "Science-Fiction/Alien (1979) 2160p.mkv",
            { { "Gattaca", { "Science-Fiction/Gattaca (1997).mkv" }, 1997 } }),
        upgraded("an upgrade in a saga folder", "Aliens", 1986, "Alien Quadrilogy/Aliens (1986) 720p.mkv",
            "Alien Quadrilogy/Aliens (1986) 2160p.mkv", { { "Alien", { "Alien Quadrilogy/Alien (1979).mkv" }, 1979 } }),
        upgraded("a scene upgrade in the same dotted folder", "Inception", 2010,
            "Inception.2010.1080p.BluRay.x264-SPARKS/inception.2010.720p.bluray.x264-sparks.mkv",
            "Inception.2010.1080p.BluRay.x264-SPARKS/inception.2010.1080p.bluray.x264-sparks.mkv"),
        upgraded("a French upgrade, TRUEFRENCH after FRENCH", "Intouchables", 2011,
            "Intouchables (2011)/Intouchables.2011.FRENCH.720p.mkv",
            "Intouchables (2011)/Intouchables.2011.TRUEFRENCH.1080p.BluRay.x264.mkv"),
        upgraded("a VOSTFR copy replaced by a MULTi one", "Parasite", 2019,
            "Parasite (2019)/Parasite.2019.VOSTFR.720p.WEB.mkv",
            "Parasite (2019)/Parasite.2019.MULTi.1080p.BluRay.x264.mkv"),
        upgraded("a PROPER replacing the first release", "Dune", 2021,
            "Dune (2021)/Dune.2021.FRENCH.1080p.WEB.H264-GRP.mkv",
            "Dune (2021)/Dune.2021.PROPER.FRENCH.1080p.WEB.H264-GRP.mkv"),
        upgraded("a Jellyfin version added beside the film", "Dune", 2021, "Dune (2021)/Dune (2021) - 1080p.mkv",
            "Dune (2021)/Dune (2021) - 2160p.mkv", {}, false),
        upgraded("a larger copy added loose beside a loose film", "Alien", 1979, "Alien (1979).avi",
            "Alien (1979) 2160p.mkv", { heat }, false),
        upgraded("a larger copy added in a shared folder", "Alien", 1979, "Films HD/Alien.1979.720p.mkv",
            "Films HD/Alien.1979.2160p.mkv", { { "Heat", { "Films HD/Heat.1995.1080p.mkv" }, 1995 } }, false),
        upgraded("an upgrade of a film whose file names nothing", "La Haine", 1995, "La Haine (1995)/movie.avi",
            "La Haine (1995)/La Haine (1995) Bluray-1080p.mkv"),
        upgraded("an upgrade on a new-films shelf", "Anatomie d'une chute", 2023,
            "Nouveautés/Anatomie d'une chute (2023) 720p.mkv", "Nouveautés/Anatomie d'une chute (2023) 1080p.mkv",
            { { "Le Règne animal", { "Nouveautés/Le Règne animal (2023).mkv" }, 2023 } }),
        upgraded("an upgrade in Radarr's recommended format", "The Dark Knight", 2008,
            "The Dark Knight (2008) {imdb-tt0468569}/The Dark Knight (2008) {imdb-tt0468569} "
            "[Bluray-720p][x264]-GRP.mkv",
            "The Dark Knight (2008) {imdb-tt0468569}/The Dark Knight (2008) {imdb-tt0468569} [Remux-2160p][DV "
            "HDR10][HEVC]-GRP.mkv"),
        upgraded("an upgrade of a loose film whose title is a year", "1917", 2019, "1917 (2019) 720p.mkv",
            "1917 (2019) 2160p.mkv"),
        upgraded("an upgrade of one of two sequels", "Toy Story 2", 1999, "Pixar/Toy Story 2 (1999) 720p.mkv",
            "Pixar/Toy Story 2 (1999) 1080p.mkv", { { "Toy Story", { "Pixar/Toy Story (1995).mkv" }, 1995 } }),
        upgraded("an upgrade on a year shelf", "Oppenheimer", 2023, "2023/Oppenheimer (2023) 720p.mkv",
            "2023/Oppenheimer (2023) 2160p.mkv"),
        upgraded("an upgrade of a film with a site prefix", "Le Grand Bleu", 1988,
            "www.Torrent9.ph - Le Grand Bleu (1988) FRENCH DVDRip.avi", "Le Grand Bleu (1988) Bluray-1080p.mkv"),
        upgraded("an upgrade of a disc rip", "Amélie", 2001, "Amélie (2001)/title_t00.mkv",
            "Amélie (2001)/Amélie (2001) Remux-1080p.mkv"),
    };
}

} // namespace HeldOutLayouts
