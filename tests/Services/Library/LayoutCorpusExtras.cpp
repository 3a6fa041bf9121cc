// The corpus's families of extras, discs and rips, each built from the conventions' own tables: the
// extras folders, suffixes and words the media servers' guides and trailer tools write, a show's film,
// specials and bonus, a DVD's title sets, a disc ripper's title files, the folders download and server
// tools keep for themselves, and the forms of parts some tools write (docs/layout-conventions.md).
#include "LayoutCorpus.h"

#include <tuple>

using namespace Qt::StringLiterals;

namespace LayoutCorpus {

namespace {

/// Each file followed by its season and episode.
QStringList slotted(const QList<std::pair<QString, QString>>& files)
{
    QStringList shown;
    for (const auto& [file, slot] : files)
        shown.append(file + u' ' + slot);
    return shown;
}

/// A film's own folder as the guides and download managers name it, its file, and the film.
struct FilmForm
{
    QString folder;
    QString file;
};

const QList<FilmForm>& martianForms()
{
    static const QList<FilmForm> forms {
        { u"The Martian (2015)/"_s, u"The Martian (2015).mkv"_s },
        { u"The Martian (2015)/"_s, u"The Martian (2015) Bluray-1080p.mkv"_s },
        { u"Science-Fiction/The Martian (2015)/"_s, u"The Martian (2015).mkv"_s },
    };
    return forms;
}

/// The extras folders of the media servers' guides (Plex, Jellyfin, Emby), their French names, the
/// disc databases' "Special Features", and the scanner's own.
const QStringList& extrasFolders()
{
    static const QStringList folders { u"Behind The Scenes"_s, u"Deleted Scenes"_s, u"Featurettes"_s, u"Interviews"_s,
        u"Scenes"_s, u"Shorts"_s, u"Trailers"_s, u"Other"_s, u"Extras"_s, u"Clips"_s, u"backdrops"_s,
        u"Special Features"_s, u"Making-of"_s, u"Making of"_s, u"Scènes coupées"_s, u"Bonus"_s, u"Bêtisier"_s,
        u"Bandes-annonces"_s, u"Featurette"_s, u"Trailer"_s, u"Extra"_s, u"Bonus Disc"_s };
    return folders;
}

/// The suffixes the guides and trailer tools end an extra's name with, whatever precedes them.
const QStringList& extrasSuffixes()
{
    static const QStringList suffixes { u"behindthescenes"_s, u"deleted"_s, u"deletedscene"_s, u"featurette"_s,
        u"interview"_s, u"scene"_s, u"short"_s, u"other"_s, u"clip"_s, u"trailer"_s, u"teaser"_s, u"extra"_s };
    return suffixes;
}

/// Names an extra is given by its words: the whole name, the word leading it before a dash (as the disc
/// databases name a disc's extras), or ending it after the title.
const QStringList& extrasNames()
{
    static const QStringList names { u"Trailer - The Martian.mkv"_s, u"Featurette - Collision Point.mkv"_s,
        u"Deleted Scene - Ares IV.mkv"_s, u"Making of.mkv"_s, u"Making.of.The.Martian.mkv"_s, u"Bêtisier.mkv"_s,
        u"Teaser.mkv"_s, u"Bande-annonce.mkv"_s, u"Trailer 2.mkv"_s, u"The Martian (2015) - Trailer.mkv"_s,
        u"The Martian - Bande-annonce VF.mkv"_s, u"Interview - Matt Damon.mkv"_s, u"Gag Reel.mkv"_s };
    return names;
}

/// A film and one extra in its own folder: the film alone, nothing said of the extra.
Layout filmWithExtra(const FilmForm& form, const QString& extra)
{
    const QString film = form.folder + form.file;
    return { .what = "an extra beside a film in its own folder",
        .files = { film, form.folder + extra },
        .titles = { { u"The Martian"_s, { film }, 2015 } },
        .sizesMiB = { 2000, 300 } };
}

QList<Layout> extrasBesideFilms()
{
    QList<Layout> layouts;
    for (const FilmForm& form : martianForms()) {
        for (const QString& folder : extrasFolders())
            layouts.append(filmWithExtra(form, folder + u"/Ares III Mission.mkv"_s));
        for (const QString& suffix : extrasSuffixes()) {
            layouts.append(filmWithExtra(form, u"Sandra Bullock-"_s + suffix + u".mkv"_s));
            layouts.append(filmWithExtra(form, u"The Martian (2015)-"_s + suffix + u".mkv"_s));
        }
        for (const QString& name : extrasNames())
            layouts.append(filmWithExtra(form, name));
    }
    layouts.append(filmWithExtra(martianForms().first(), u"Official Trailer-trailer.mp4"_s));
    layouts.append(filmWithExtra(martianForms().first(), u"Theatrical Trailer #1-trailer.mp4"_s));
    // A suffix after a name that names no film, a release's obfuscated name or its group's abbreviation.
    for (const auto& [film, extra, title, year] :
        { std::tuple(u"La Haine (1995)/movie.mkv"_s, u"La Haine (1995)/movie-trailer.mkv"_s, u"La Haine"_s, 1995),
            std::tuple(u"Heat.1995.MULTi.1080p.WEB.H264-GRP/a8f3c92e1b7d4f60.mkv"_s,
                u"Heat.1995.MULTi.1080p.WEB.H264-GRP/a8f3c92e1b7d4f60-trailer.mkv"_s, u"Heat"_s, 1995),
            std::tuple(u"L.Armee.des.ombres.1969.1080p.BluRay.x264-GRP/grp-l-armee-des-ombres-1080p.mkv"_s,
                u"L.Armee.des.ombres.1969.1080p.BluRay.x264-GRP/Bêtisier-other.mkv"_s, u"L Armee des ombres"_s,
                1969) }) {
        layouts.append({ .what = "an extra beside a file that names no film",
            .files = { film, extra },
            .titles = { { title, { film }, year } },
            .sizesMiB = { 2000, 150 } });
    }
    layouts.append({ .what = "a film's commentary in its Other folder",
        .files = { u"Heat (1995)/Heat (1995).mkv"_s, u"Heat (1995)/Other/Heat - Commentaire de Michael Mann.mkv"_s },
        .titles = { { u"Heat"_s, { u"Heat (1995)/Heat (1995).mkv"_s }, 1995 } } });
    layouts.append({ .what = "a film's extras folder inside its disc's folder",
        .files = { u"Heat (1995)/VIDEO_TS/VTS_01_1.VOB"_s, u"Heat (1995)/Bonus/Making of.mkv"_s },
        .titles = { { u"Heat"_s, { u"Heat (1995)/VIDEO_TS/VTS_01_1.VOB"_s }, 1995 } } });
    return layouts;
}

/// Outside a title's own folder a folder named like extras is read by what it holds: a shelf of films
/// or shows stays one.
QList<Layout> shelvesNamedLikeExtras()
{
    QList<Layout> layouts;
    for (const QString& shelf : { u"Shorts"_s, u"Other"_s, u"Clips"_s, u"Scenes"_s, u"Extras"_s, u"Bonus"_s,
             u"Featurettes"_s, u"Courts métrages"_s }) {
        const QString paperman = u"Animation/"_s + shelf + u"/Paperman (2012)/Paperman (2012).mkv"_s;
        const QString piper = u"Animation/"_s + shelf + u"/Piper (2016).mkv"_s;
        const QString zootopia = u"Animation/Zootopia (2016).mkv"_s;
        layouts.append({ .what = "a shelf named like extras inside a shelf",
            .files = { paperman, piper },
            .titles = { { u"Paperman"_s, { paperman }, 2012 }, { u"Piper"_s, { piper }, 2016 } } });
        layouts.append({ .what = "a shelf named like extras beside a film lying on its shelf",
            .files = { zootopia, paperman },
            .titles = { { u"Zootopia"_s, { zootopia }, 2016 }, { u"Paperman"_s, { paperman }, 2012 } } });
    }
    const QString office = u"Comédie/The Office/The.Office.S01E01.mkv"_s;
    for (const QString& extras : { u"Comédie/Extras/Extras.S01E01.mkv"_s,
             u"Comédie/Extras/Season 1/Extras.S01E01.mkv"_s, u"Comédie/Extras (2005)/Saison 1/01.mkv"_s }) {
        layouts.append({ .what = "a show named Extras on a shelf",
            .files = { office, extras },
            .titles = { { u"The Office"_s, { office + u" 1x1"_s } }, { u"Extras"_s, { extras + u" 1x1"_s } } },
            .kind = MediaKind::series });
    }
    layouts.append({ .what = "an extras folder on a shelf of shows, naming none",
        .files = { office, u"Comédie/Extras/Gag reel.mkv"_s },
        .titles = { { u"The Office"_s, { office + u" 1x1"_s } } },
        .warned = { u"Comédie/Extras"_s },
        .kind = MediaKind::series });
    return layouts;
}

/// A show's film, its specials, recaps and bonuses as their names announce them: season 0's, never the
/// next episode; its extras, whatever they are called, no episode; a folder named after the show is its own.
QList<Layout> showsFilmsSpecialsAndExtras()
{
    const QString ending = u"Breaking Bad/Season 05/Breaking.Bad.S05E16.720p.mkv"_s;
    const QString camino = u"El.Camino.A.Breaking.Bad.Movie.2019.1080p.WEBRip.x264.mkv"_s;
    const QString kaamelott = u"Kaamelott/Kaamelott - S01E01 - Le Chevalier mystère.avi"_s;
    const QString solo = u"Solo Leveling/[Grp] Solo Leveling - %1 (1080p).mkv"_s;
    const QString kimetsu = u"Kimetsu no Yaiba/[Grp] Kimetsu no Yaiba - 01 (1080p).mkv"_s;
    const QString friends = u"Friends/Season 01/Friends.S01E01.mkv"_s;
    const auto show = [](const char* what, const QString& title, const QList<std::pair<QString, QString>>& files,
                          const QStringList& extras = {}) {
        QStringList all;
        for (const auto& file : files)
            all.append(file.first);
        return Layout {
            .what = what, .files = all + extras, .titles = { { title, slotted(files) } }, .kind = MediaKind::series
        };
    };
    QList<Layout> layouts {
        show("a show's film lying in its folder beside the last episode", u"Breaking Bad"_s,
            { { u"Breaking Bad/"_s + camino, u"0x-1"_s }, { ending, u"5x16"_s } }),
        show("a show's film in a folder of its own inside the show's", u"Breaking Bad"_s,
            { { u"Breaking Bad/El Camino/"_s + camino, u"0x-1"_s }, { ending, u"5x16"_s } }),
        show("a French show's special", u"Kaamelott"_s,
            { { u"Kaamelott/Kaamelott - Hors-série - Noël.avi"_s, u"0x-1"_s }, { kaamelott, u"1x1"_s } }),
        show("an anime's recap", u"Solo Leveling"_s,
            { { solo.arg(u"Recap"_s), u"0x-1"_s }, { solo.arg(u"01"_s), u"1x1"_s }, { solo.arg(u"02"_s), u"1x2"_s } }),
        show("an anime's film beside its episodes", u"Kimetsu no Yaiba"_s,
            { { u"Kimetsu no Yaiba/[Grp] Kimetsu no Yaiba the Movie - Mugen Train (1080p).mkv"_s, u"0x-1"_s },
                { kimetsu, u"1x1"_s } }),
        show("a show's film named after it beside its season", u"Dark"_s,
            { { u"Dark/Dark.The.Movie.2020.1080p.BluRay.x264-GRP.mkv"_s, u"0x-1"_s },
                { u"Dark/Season 01/Dark.S01E01.mkv"_s, u"1x1"_s } }),
        show("a film of a show whose title is a number", u"9 1 1"_s,
            { { u"9-1-1/9.1.1.The.Movie.2020.1080p.mkv"_s, u"0x-1"_s },
                { u"9-1-1/Season 01/9-1-1.S01E01.mkv"_s, u"1x1"_s } }),
        show("a show's scenes beside its release group's batch", u"Attack on Titan"_s,
            { { u"Attack on Titan/[SubsPlease] Attack on Titan (01-03) (1080p) [Batch]/"
                u"[SubsPlease] Attack on Titan - 01 (1080p).mkv"_s,
                u"1x1"_s } },
            { u"Attack on Titan/Scenes/Levi vs the Beast Titan.mkv"_s }),
        show("a show's making-of", u"Chernobyl"_s, { { u"Chernobyl/Chernobyl.S01E01.mkv"_s, u"1x1"_s } },
            { u"Chernobyl/Chernobyl - Making of.mkv"_s }),
        show("a show's trailer", u"Shōgun"_s, { { u"Shōgun (2024)/Shōgun.S01E01.mkv"_s, u"1x1"_s } },
            { u"Shōgun (2024)/Shōgun - Trailer.mkv"_s }),
        show("a bonus folder named after the show", u"Friends"_s, { { friends, u"1x1"_s } },
            { u"Friends/Friends Bonus/Friends.Gag.Reel.mkv"_s }),
        show("a show's specials folder named after it", u"Friends"_s,
            { { u"Friends/Friends Specials/Friends.The.Reunion.mkv"_s, u"0x-1"_s }, { friends, u"1x1"_s } }),
    };
    for (const QString& suffix : extrasSuffixes()) {
        layouts.append(show("an extra named by its suffix in a season's folder", u"The Crown"_s,
            { { u"The Crown/Season 01/The.Crown.S01E01.mkv"_s, u"1x1"_s } },
            { u"The Crown/Season 01/Costumes-"_s + suffix + u".mkv"_s }));
    }
    for (const QString& folder : extrasFolders()) {
        layouts.append(show("an extras folder in a season's folder", u"The Crown"_s,
            { { u"The Crown/Season 01/The.Crown.S01E01.mkv"_s, u"1x1"_s } },
            { u"The Crown/Season 01/"_s + folder + u"/Costumes.mkv"_s }));
    }
    return layouts;
}

/// A DVD copied whole keeps its film as a title set ("VTS_01_1.VOB" to "VTS_01_n.VOB", a gigabyte
/// each), its menus in "VIDEO_TS.VOB" and "VTS_01_0.VOB", its bonus in other title sets: the film is
/// the title set's parts in their order, the menus and the bonus no film's.
QList<Layout> dvdTitleSets()
{
    QList<Layout> layouts;
    for (const QString& folder :
        { u"Amadeus (1984)/VIDEO_TS/"_s, u"Drames/Amadeus (1984)/VIDEO_TS/"_s, u"Amadeus (1984)/"_s }) {
        const QStringList parts { folder + u"VTS_01_1.VOB"_s, folder + u"VTS_01_2.VOB"_s, folder + u"VTS_01_3.VOB"_s };
        layouts.append({ .what = "a DVD's title set of three parts with its menus and files",
            .files = QStringList { folder + u"VIDEO_TS.IFO"_s, folder + u"VIDEO_TS.BUP"_s, folder + u"VIDEO_TS.VOB"_s,
                         folder + u"VTS_01_0.IFO"_s, folder + u"VTS_01_0.BUP"_s, folder + u"VTS_01_0.VOB"_s }
                + parts,
            .titles = { { u"Amadeus"_s, parts, 1984 } },
            .sizesMiB = { 1, 1, 2, 1, 1, 3, 1024, 1024, 700 } });
        layouts.append({ .what = "a DVD's title set and a bonus title set",
            .files = parts + QStringList { folder + u"VTS_02_1.VOB"_s },
            .titles = { { u"Amadeus"_s, parts, 1984 } },
            .sizesMiB = { 1024, 1024, 700, 400 } });
    }
    const QStringList ending { u"Amadeus (1984)/VIDEO_TS/VTS_01_1.VOB"_s, u"Amadeus (1984)/VIDEO_TS/VTS_01_2.VOB"_s };
    layouts.append({ .what = "a DVD's title set ending with a short part",
        .files = ending,
        .titles = { { u"Amadeus"_s, ending, 1984 } },
        .sizesMiB = { 1024, 6 } });
    const QStringList discs { u"Les Visiteurs (1993)/Disc 1/VTS_01_1.VOB"_s,
        u"Les Visiteurs (1993)/Disc 2/VTS_01_1.VOB"_s };
    layouts.append({ .what = "a DVD's title set on each of two discs",
        .files = discs,
        .titles = { { u"Les Visiteurs"_s, discs, 1993 } } });
    return layouts;
}

/// A disc ripper names its files after the disc's label and the title's number ("HEAT_DISC1_t00.mkv",
/// "title_t00.mkv", "B1_t00.mkv") in a folder named for the disc: the folder names the film, the disc's
/// number is its part; lying on a shelf, the label names it. Folders named for a disc or a CD inside a
/// film's folder are its parts.
QList<Layout> ripsAndDiscFolders()
{
    const auto film
        = [](const char* what, const QStringList& files, const QString& title, std::optional<int> year = std::nullopt) {
              return Layout { .what = what, .files = files, .titles = { { title, files, year } } };
          };
    const QStringList heat { u"Heat (1995)/HEAT_DISC1/HEAT_DISC1_t00.mkv"_s,
        u"Heat (1995)/HEAT_DISC2/HEAT_DISC2_t00.mkv"_s };
    const QStringList visiteurs { u"Les Visiteurs (1993)/CD1/dmt-lesvisiteurs-cd1.avi"_s,
        u"Les Visiteurs (1993)/CD2/dmt-lesvisiteurs-cd2.avi"_s };
    const QStringList heatCds { u"Heat (1995)/CD1/grp-heat-cd1.avi"_s, u"Heat (1995)/CD2/grp-heat-cd2.avi"_s };
    return {
        film("a ripper's title file in the disc's folder", { u"HEAT_DISC1/HEAT_DISC1_t00.mkv"_s }, u"Heat"_s),
        film(
            "a ripper's title file named after the disc's label", { u"INCEPTION/INCEPTION_t00.mkv"_s }, u"Inception"_s),
        film("a ripper's title file loose in the film folder", { u"HEAT_t00.mkv"_s }, u"Heat"_s),
        { .what = "a ripper's title file named after the label on a shelf",
            .files = { u"Science-Fiction/UNCUT_GEMS_t00.mkv"_s, u"Science-Fiction/Gattaca (1997).mkv"_s },
            .titles = { { u"Uncut Gems"_s, { u"Science-Fiction/UNCUT_GEMS_t00.mkv"_s } },
                { u"Gattaca"_s, { u"Science-Fiction/Gattaca (1997).mkv"_s }, 1997 } } },
        film("a ripper's title file named after the label in a film's folder", { u"Heat (1995)/HEAT_t00.mkv"_s },
            u"Heat"_s, 1995),
        film("a ripper's default title file in the film's folder", { u"Inception (2010)/title_t00.mkv"_s },
            u"Inception"_s, 2010),
        film("a ripper's title file named after a short label", { u"Inception (2010)/B1_t00.mkv"_s }, u"Inception"_s,
            2010),
        film("a ripper's title file after the label and the disc",
            { u"Predestination (2014)/Predestination-B1_t00.mkv"_s }, u"Predestination"_s, 2014),
        film("a ripper's two discs in the film's folder", heat, u"Heat"_s, 1995),
        { .what = "a ripper's main title and a disc's short extra",
            .files = { u"INCEPTION/INCEPTION_t00.mkv"_s, u"INCEPTION/INCEPTION_t01.mkv"_s },
            .titles = { { u"Inception"_s, { u"INCEPTION/INCEPTION_t00.mkv"_s } } },
            .warned = { u"INCEPTION/INCEPTION_t01.mkv"_s },
            .sizesMiB = { 9000, 300 } },
        film("CD folders holding a group's abbreviated files", visiteurs, u"Les Visiteurs"_s, 1993),
        film("CD folders holding a group's files named for the film", heatCds, u"Heat"_s, 1995),
        film("the first CD's folder alone", { heatCds.first() }, u"Heat"_s, 1995),
        film("a ripper's two discs' folders in the film folder",
            { u"HEAT_DISC1/HEAT_DISC1_t00.mkv"_s, u"HEAT_DISC2/HEAT_DISC2_t00.mkv"_s }, u"Heat"_s),
    };
}

/// What download and server tools keep for themselves beside a library: a NAS's transcodes, a media
/// server's optimized versions, a download client's unpacking, failed and intermediate folders.
QList<Layout> toolFolders()
{
    const QString heat = u"Heat (1995)/Heat (1995).mkv"_s;
    const QString collateral = u"Collateral (2004)/Collateral (2004).mkv"_s;
    QList<Layout> layouts;
    for (const QString& tool : { u"@Transcode/Ronin (1998).mp4"_s, u"Heat (1995)/@Transcode/Heat (1995).mp4"_s,
             u"Collateral (2004)/Plex Versions/Optimized for TV/Collateral (2004).mp4"_s,
             u"Plex Versions/Optimized for Mobile/Collateral (2004).mp4"_s,
             u"_UNPACK_Ronin.1998.1080p.BluRay.x264-GRP/ronin.1998.1080p.bluray.x264-grp.mkv"_s,
             u"_FAILED_Ronin.1998.1080p.BluRay.x264-GRP/ronin.1998.1080p.bluray.x264-grp.mkv"_s,
             u"Ronin.1998.1080p.BluRay.x264-GRP.#1048/ronin.1998.1080p.bluray.x264-grp.mkv"_s,
             u"Ronin.1998.1080p.BluRay.x264-GRP/_unpack/ronin.1998.1080p.bluray.x264-grp.mkv"_s }) {
        layouts.append({ .what = "a tool's working folder beside films",
            .files = { heat, collateral, tool },
            .titles = { { u"Heat"_s, { heat }, 1995 }, { u"Collateral"_s, { collateral }, 2004 } } });
    }
    const QString dark = u"Dark/Season 1/Dark.S01E01.mkv"_s;
    for (const QString& tool : { u"_UNPACK_Dark.S01E02.1080p.WEB.x264-GRP/Dark.S01E02.mkv"_s,
             u"_FAILED_Lupin.S01E01.1080p.WEB.x264-GRP/Lupin.S01E01.mkv"_s, u"Dark/@Transcode/Dark.S01E01.mp4"_s }) {
        layouts.append({ .what = "a tool's working folder beside shows",
            .files = { dark, tool },
            .titles = { { u"Dark"_s, { dark + u" 1x1"_s } } },
            .kind = MediaKind::series });
    }
    return layouts;
}

/// Until identification a film's own folder names it as written when it spells the title more fully
/// than the file (accents, apostrophes, its article), the file when it spells it more fully, an article
/// aside (another language's: "Intouchables (2011)/The.Intouchables.2011.mkv"); an edition
/// written with its article is no part of the title.
QList<Layout> spellingsAndEditions()
{
    const auto film = [](const char* what, const QString& file, const QString& title, int year) {
        return Layout { .what = what, .files = { file }, .titles = { { title, { file }, year } } };
    };
    return {
        film("an own folder with its accents and apostrophe",
            u"Le Fabuleux Destin d'Amélie Poulain (2001)/Le.Fabuleux.Destin.d.Amelie.Poulain.2001.1080p.mkv"_s,
            u"Le Fabuleux Destin d'Amélie Poulain"_s, 2001),
        film("an own folder with its accents on a shelf",
            u"Comédie/Le Fabuleux Destin d'Amélie Poulain (2001)/Le.Fabuleux.Destin.d.Amelie.Poulain.2001.mkv"_s,
            u"Le Fabuleux Destin d'Amélie Poulain"_s, 2001),
        film("an own folder with its article, the file without",
            u"Comédie/Le Fabuleux Destin d'Amélie Poulain (2001)/Fabuleux.Destin.d.Amelie.Poulain.2001.mkv"_s,
            u"Le Fabuleux Destin d'Amélie Poulain"_s, 2001),
        film("an own folder with its elided article and accents", u"L'Été meurtrier (1983)/Ete.meurtrier.1983.avi"_s,
            u"L'Été meurtrier"_s, 1983),
        film("a dotted folder, the file spelled more fully",
            u"Le.Fabuleux.Destin.d.Amelie.Poulain.2001/Le Fabuleux Destin d'Amélie Poulain (2001).mkv"_s,
            u"Le Fabuleux Destin d'Amélie Poulain"_s, 2001),
        film("an own folder without the article the file adds in another language",
            u"Intouchables (2011)/The.Intouchables.2011.1080p.BluRay.x264-GRP.mkv"_s, u"Intouchables"_s, 2011),
        film("an own folder without its article, the file with it and no accents",
            u"Dîner de cons (1998)/Le.Diner.de.cons.1998.DVDRip.avi"_s, u"Dîner de cons"_s, 1998),
        film("an edition with its article, loose", u"Blade.Runner.The.Final.Cut.1982.1080p.BluRay.x264-GRP.mkv"_s,
            u"Blade Runner"_s, 1982),
        film("an edition with its article, director's", u"Das.Boot.The.Directors.Cut.1981.1080p.BluRay.x264.mkv"_s,
            u"Das Boot"_s, 1981),
        film("an edition with its article in its folder",
            u"Watchmen.The.Ultimate.Cut.2009.1080p/Watchmen.The.Ultimate.Cut.2009.1080p.BluRay.x264.mkv"_s,
            u"Watchmen"_s, 2009),
    };
}

/// A film whose title is made of extras words is a film where the conventions put no extra: its own
/// dated folder, or a loose name with its year; an extra lying where a film of its name could lie is
/// told of in the warnings.
QList<Layout> filmsNamedByExtrasWords()
{
    const QString heat = u"Heat (1995)/Heat (1995).mkv"_s;
    const QString lady = u"The.Making.of.a.Lady.2012.720p.BluRay.x264-GRP.mkv"_s;
    return {
        { .what = "a film named by an extras word in its own dated folder",
            .files = { u"Interview (2007)/Interview.mkv"_s },
            .titles = { { u"Interview"_s, { u"Interview (2007)/Interview.mkv"_s }, 2007 } } },
        { .what = "a film named by an extras word beside its trailer",
            .files = { u"Interview (2007)/Interview.mkv"_s, u"Interview (2007)/Trailer.mkv"_s },
            .titles = { { u"Interview"_s, { u"Interview (2007)/Interview.mkv"_s }, 2007 } },
            .sizesMiB = { 2000, 300 } },
        { .what = "a film led by extras words, loose with its year",
            .files = { lady },
            .titles = { { u"The Making of a Lady"_s, { lady }, 2012 } } },
        { .what = "a film led by extras words on a shelf beside another",
            .files = { u"Drames/"_s + lady, u"Drames/Heat.1995.1080p.mkv"_s },
            .titles = { { u"The Making of a Lady"_s, { u"Drames/"_s + lady }, 2012 },
                { u"Heat"_s, { u"Drames/Heat.1995.1080p.mkv"_s }, 1995 } } },
        { .what = "a making-of with a year in its film's own folder",
            .files = { heat, u"Heat (1995)/Making.of.Heat.1995.mkv"_s },
            .titles = { { u"Heat"_s, { heat }, 1995 } },
            .sizesMiB = { 2000, 300 } },
        { .what = "an extra named by its words alone, loose in the films folder",
            .files = { heat, u"Interview.mkv"_s },
            .titles = { { u"Heat"_s, { heat }, 1995 } },
            .warned = { u"Interview.mkv"_s } },
        { .what = "an extra named by its words alone, with no film in its folder",
            .files = { heat, u"Polars/Making of.mkv"_s },
            .titles = { { u"Heat"_s, { heat }, 1995 } },
            .warned = { u"Polars/Making of.mkv"_s } },
    };
}

/// Parts as some tools write them: a letter after a dash (Kodi's stacking), "Part.A", "[1-2]", and a
/// part word joined to a title without a year ("Fitzcarraldo-pt1").
QList<Layout> partsAsToolsWriteThem()
{
    QList<Layout> layouts;
    const QList<std::pair<QString, QString>> forms {
        { u"Cleopatra (1963)-a.avi"_s, u"Cleopatra (1963)-b.avi"_s },
        { u"Cleopatra.1963.Part.A.DVDRip.avi"_s, u"Cleopatra.1963.Part.B.DVDRip.avi"_s },
        { u"Cleopatra (1963) [1-2].avi"_s, u"Cleopatra (1963) [2-2].avi"_s },
    };
    for (const auto& [first, second] : forms) {
        for (const QString& folder : { QString(), u"Cleopatra (1963)/"_s }) {
            layouts.append({ .what = "a film's two parts as a tool writes them",
                .files = { folder + first, folder + second },
                .titles = { { u"Cleopatra"_s, { folder + first, folder + second }, 1963 } } });
        }
    }
    for (const QString& folder : { u"Heat (1995)/"_s, u"Policier/Heat (1995)/"_s }) {
        const QStringList heat { folder + u"Heat (1995) - Bluray-1080p-a.mkv"_s,
            folder + u"Heat (1995) - Bluray-1080p-b.mkv"_s };
        layouts.append({ .what = "a film's two parts lettered after a download manager's quality",
            .files = heat,
            .titles = { { u"Heat"_s, heat, 1995 } } });
    }
    for (const QString& release :
        { u"Heat.1995.MULTi.1080p.WEB.H264-GRP/"_s, u"Nouveautés/Heat.1995.MULTi.1080p.WEB.H264-GRP/"_s }) {
        const QStringList heat { release + u"a8f3c92e1b7d4f60.part1.mkv"_s, release + u"a8f3c92e1b7d4f60.part2.mkv"_s };
        layouts.append(
            { .what = "a release's obfuscated parts", .files = heat, .titles = { { u"Heat"_s, heat, 1995 } } });
    }
    const QStringList rip { u"1917/1917_t00 - part1.mkv"_s, u"1917/1917_t00 - part2.mkv"_s };
    layouts.append({ .what = "a ripper's title in two parts", .files = rip, .titles = { { u"1917"_s, rip } } });
    for (const auto& [first, second] : { std::pair(u"Fitzcarraldo-pt1.avi"_s, u"Fitzcarraldo-pt2.avi"_s),
             std::pair(u"Fitzcarraldo-part1.avi"_s, u"Fitzcarraldo-part2.avi"_s) }) {
        layouts.append({ .what = "a year-less film's parts joined to its title",
            .files = { first, second },
            .titles = { { u"Fitzcarraldo"_s, { first, second } } } });
    }
    return layouts;
}

} // namespace

QList<Layout> extrasDiscsAndRips()
{
    return extrasBesideFilms() + shelvesNamedLikeExtras() + showsFilmsSpecialsAndExtras() + dvdTitleSets()
        + ripsAndDiscFolders() + toolFolders() + spellingsAndEditions() + partsAsToolsWriteThem()
        + filmsNamedByExtrasWords();
}

} // namespace LayoutCorpus
