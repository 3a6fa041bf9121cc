// Layouts of one title whose files, folders and packs name it otherwise: a film upgraded under its
// other title, loose, on a shelf or in its own folder; a show whose season pack, loose episodes or
// country tag name it otherwise; a folder of one show's loose episodes.
#include "LayoutCorpus.h"

using namespace Qt::StringLiterals;

namespace LayoutCorpus {

namespace {

// The size given to a first copy, and to the other film or episode lying beside it.
constexpr qint64 FirstCopyMiB = 700;
// Has to stay above FirstCopyMiB: the layouts expect the upgrade to be kept because it is the
// larger file, whatever resolution its name claims.
constexpr qint64 UpgradeMiB = 1400;

/// A film's first copy replaced by a larger one: while both lie there the film keeps the larger,
/// the smaller named in a warning; once the first has left, the upgrade alone.
Layout upgrade(const char* what, const QString& first, const QString& upgraded, const Title& both, const Title& after)
{
    // The values go by position, so they must follow the order of Layout's members, with {}
    // holding the place of one left empty. Sizes pair with files by index: first is 700, upgraded
    // 1400. The first copy is named twice, once as the file warned of and once as the file that
    // leaves; `both` is the title expected before it leaves, `after` the one expected once it has.
    return { what, { first, upgraded }, { both }, { first }, { FirstCopyMiB, UpgradeMiB }, MediaKind::movie, { first },
        { after }, {}, { upgraded } };
}

/// The same beside another film that stays: a shelf's.
Layout upgradeBeside(const char* what, const QString& other, const Title& otherTitle, const QString& first,
    const QString& upgraded, const Title& both, const Title& after)
{
    // A third file means a third size, in the same order: other 700, first 700, upgraded 1400. The
    // other film is neither warned of nor leaving, and its title is expected unchanged before and
    // after, which shows that the upgrade touches its own film alone.
    return { what, { other, first, upgraded }, { otherTitle, both }, { first },
        { FirstCopyMiB, FirstCopyMiB, UpgradeMiB }, MediaKind::movie, { first }, { otherTitle, after }, {},
        { upgraded } };
}

// Two titles are given for each film because the name may change when the first copy leaves. With
// both copies in "La Haine (1995)" the film is "La Haine"; with "Hate.1995" alone it becomes
// "Hate". The file kept is the upgrade in both cases.
QList<Layout> filmsUpgradedUnderAnotherName()
{
    // Each path is held in a constant because it recurs as a file, a warning and part of a title,
    // and these must match to the letter.
    const QString evades = u"Les Évadés (1994)/Les.Evades.1994.FRENCH.720p.WEB.x264.mkv"_s;
    const QString shawshank = u"Les Évadés (1994)/The.Shawshank.Redemption.1994.MULTi.1080p.BluRay.x264-GRP.mkv"_s;
    const QString haine = u"La Haine (1995)/La.Haine.1995.FRENCH.720p.BluRay.x264.mkv"_s;
    const QString hate = u"La Haine (1995)/Hate.1995.1080p.BluRay.x264-GRP.mkv"_s;
    const QString parrain = u"Le Parrain (1972)/Le.Parrain.1972.FRENCH.720p.BluRay.mkv"_s;
    const QString godfather = u"Le Parrain (1972)/The.Godfather.1972.Remastered.1080p.BluRay.x264.mkv"_s;
    const QString leon = u"Léon (1994)/Leon.1994.720p.BluRay.x264.mkv"_s;
    const QString professional = u"Léon (1994)/Leon.The.Professional.1994.Extended.1080p.BluRay.x264.mkv"_s;
    // This pair is used in both directions. Size follows the place in the call and not the name:
    // when `amelie` is the upgrade, it gets 1400 MiB although its name says 720p and the other's
    // says 1080p.
    const QString amelie = u"Amélie (2001)/Amelie.2001.720p.BluRay.x264.mkv"_s;
    const QString fabuleux = u"Amélie (2001)/Le.Fabuleux.Destin.d.Amelie.Poulain.2001.1080p.BluRay.x264.mkv"_s;
    // No folder here, so the title can come from the file names alone: one has the article, the
    // other has not, and "Matrix" is expected before and after.
    const QString matrix = u"The.Matrix.1999.720p.BluRay.x264.mkv"_s;
    const QString matrixHD = u"Matrix.1999.1080p.BluRay.x264.mkv"_s;
    // "Polars" is a shelf and not a film's folder, so it must never become a title. The pair is
    // tried with `samourai` beside it and again alone, where a shelf with one film could be
    // mistaken for that film's own folder.
    const QString cercle = u"Polars/Le.Cercle.Rouge.1970.720p.BluRay.mkv"_s;
    const QString cercleHD = u"Polars/Cercle.Rouge.1970.1080p.BluRay.mkv"_s;
    const QString samourai = u"Polars/Le.Samourai.1967.1080p.BluRay.mkv"_s;
    // The title does not change when the file left behind still spells the folder's name:
    // "Amelie.2001" in "Amélie (2001)" stays "Amélie", accent included, and "The.Intouchables" in
    // "Intouchables (2011)" stays "Intouchables", without the article.
    return {
        upgrade("a film's own folder, its French copy upgraded under its English title", evades, shawshank,
            { u"Les Évadés"_s, { shawshank }, 1994 }, { u"The Shawshank Redemption"_s, { shawshank }, 1994 }),
        upgrade("a film's own folder, upgraded under its English title", haine, hate, { u"La Haine"_s, { hate }, 1995 },
            { u"Hate"_s, { hate }, 1995 }),
        upgrade("a film's own folder, upgraded under its original title and an edition", parrain, godfather,
            { u"Le Parrain"_s, { godfather }, 1972 }, { u"The Godfather"_s, { godfather }, 1972 }),
        upgrade("a film's own folder, upgraded under its longer title and an edition", leon, professional,
            { u"Léon"_s, { professional }, 1994 }, { u"Leon The Professional"_s, { professional }, 1994 }),
        upgrade("a film's own folder, upgraded under its whole title", amelie, fabuleux,
            { u"Amélie"_s, { fabuleux }, 2001 }, { u"Le Fabuleux Destin d Amelie Poulain"_s, { fabuleux }, 2001 }),
        upgrade("a film's own folder, upgraded under its short title", fabuleux, amelie,
            { u"Amélie"_s, { amelie }, 2001 }, { u"Amélie"_s, { amelie }, 2001 }),
        upgrade("a film lying in the film folder, upgraded without its article", matrix, matrixHD,
            { u"Matrix"_s, { matrixHD }, 1999 }, { u"Matrix"_s, { matrixHD }, 1999 }),
        upgradeBeside("a film on a shelf, upgraded without its article", samourai, { u"Le Samourai"_s, { samourai } },
            cercle, cercleHD, { u"Cercle Rouge"_s, { cercleHD }, 1970 }, { u"Cercle Rouge"_s, { cercleHD }, 1970 }),
        upgrade("a shelf holding one film, upgraded without its article", cercle, cercleHD,
            { u"Cercle Rouge"_s, { cercleHD }, 1970 }, { u"Cercle Rouge"_s, { cercleHD }, 1970 }),
        upgrade("a film's own folder, upgraded under its title with an article",
            u"Intouchables (2011)/Intouchables.2011.FRENCH.720p.BluRay.x264.mkv"_s,
            u"Intouchables (2011)/The.Intouchables.2011.1080p.BluRay.x264-GRP.mkv"_s,
            { u"Intouchables"_s, { u"Intouchables (2011)/The.Intouchables.2011.1080p.BluRay.x264-GRP.mkv"_s }, 2011 },
            { u"Intouchables"_s, { u"Intouchables (2011)/The.Intouchables.2011.1080p.BluRay.x264-GRP.mkv"_s }, 2011 }),
        upgrade("a film's own folder as a film manager names it, upgraded under the film's original title",
            u"Le Voyage de Chihiro (2001)/Le Voyage de Chihiro (2001) Bluray-1080p.mkv"_s,
            u"Le Voyage de Chihiro (2001)/Sen.to.Chihiro.no.Kamikakushi.2001.2160p.UHD.BluRay.x265-GRP.mkv"_s,
            { u"Le Voyage de Chihiro"_s,
                { u"Le Voyage de Chihiro (2001)/Sen.to.Chihiro.no.Kamikakushi.2001.2160p.UHD.BluRay.x265-GRP.mkv"_s },
                2001 },
            { u"Sen to Chihiro no Kamikakushi"_s,
                { u"Le Voyage de Chihiro (2001)/Sen.to.Chihiro.no.Kamikakushi.2001.2160p.UHD.BluRay.x265-GRP.mkv"_s },
                2001 }),
    };
}

// The same in a film's own folder lying on a shelf beside another film's: the folder holds one film.
QList<Layout> filmsUpgradedOnAShelf()
{
    // The film that stays. It has its own folder on the same shelf, so the warning and the change
    // of title must stop at the folder of the upgraded film.
    const QString haine = u"Drames/La Haine (1995)/La.Haine.1995.FRENCH.720p.BluRay.x264.mkv"_s;
    const QString evades = u"Drames/Les Évadés (1994)/Les.Evades.1994.FRENCH.720p.WEB.x264.mkv"_s;
    const QString shawshank
        = u"Drames/Les Évadés (1994)/The.Shawshank.Redemption.1994.MULTi.1080p.BluRay.x264-GRP.mkv"_s;
    // Here the films' folders lie two levels down, under "Animation/Japon", so the film's own
    // folder has to be found at a depth other than the first.
    const QString totoro = u"Animation/Japon/Mon Voisin Totoro (1988)/Mon Voisin Totoro (1988) Bluray-1080p.mkv"_s;
    const QString chihiro
        = u"Animation/Japon/Le Voyage de Chihiro (2001)/Le Voyage de Chihiro (2001) Bluray-1080p.mkv"_s;
    const QString sen
        = u"Animation/Japon/Le Voyage de Chihiro (2001)/Sen.to.Chihiro.no.Kamikakushi.2001.2160p.UHD.BluRay.x265-GRP.mkv"_s;
    // Both follow the rule of a film's own folder: its name titles the film while the two copies
    // lie there, then the remaining file's name does. "Les Évadés" becomes "The Shawshank
    // Redemption", and the shelf's name appears in neither.
    return {
        upgradeBeside("a film's own folder on a shelf, upgraded under its English title", haine,
            { u"La Haine"_s, { haine }, 1995 }, evades, shawshank, { u"Les Évadés"_s, { shawshank }, 1994 },
            { u"The Shawshank Redemption"_s, { shawshank }, 1994 }),
        upgradeBeside("a film's own folder two shelves down, upgraded under its original title", totoro,
            { u"Mon Voisin Totoro"_s, { totoro }, 1988 }, chihiro, sen, { u"Le Voyage de Chihiro"_s, { sen }, 2001 },
            { u"Sen to Chihiro no Kamikakushi"_s, { sen }, 2001 }),
    };
}

// An episode the user watched, replaced by a larger copy of it: the copy keeps the watched mark.
QList<Layout> episodesUpgraded()
{
    // These names hold spaces themselves, so the number added to them below is what follows the
    // last space.
    const QString first = u"Dark/Season 01/Dark - S01E01 - Secrets WEBDL-1080p.mkv"_s;
    const QString second = u"Dark/Season 01/Dark - S01E02 - Lies WEBDL-1080p.mkv"_s;
    const QString upgraded = u"Dark/Season 01/Dark.S01E01.FRENCH.1080p.WEB.x264-GRP.mkv"_s;
    // Unlike a film's two copies, both copies of the episode are listed under the show as 1x1, and
    // nothing is warned of. After the first leaves, the upgrade alone holds 1x1 and the second
    // episode is untouched. Sizes again pair with files by index, 700, 700 and 1400.
    return { { "an episode replaced by a larger copy of it", { first, second, upgraded },
        { { u"Dark"_s, { first + u" 1x1"_s, upgraded + u" 1x1"_s, second + u" 1x2"_s } } }, {},
        { FirstCopyMiB, FirstCopyMiB, UpgradeMiB }, MediaKind::series, { first },
        { { u"Dark"_s, { upgraded + u" 1x1"_s, second + u" 1x2"_s } } }, {}, { upgraded } } };
}

/// Episodes of one season, each followed by its season and episode: `pattern` takes the number.
QStringList seasonOf(const QString& pattern, int season, int count)
{
    // For "S01E%1.mkv", season 1 and count 2, this gives "S01E01.mkv 1x1" and "S01E02.mkv 1x2":
    // padded to two digits in the name, unpadded in the number. The season is not written into the
    // pattern, so the caller must spell the same one there. A count of 0 gives an empty list.
    QStringList files;
    for (int episode = 1; episode <= count; ++episode)
        files.append(pattern.arg(episode, 2, 10, QLatin1Char('0')) + u' ' + QString::number(season) + u'x'
            + QString::number(episode));
    return files;
}

/// The files of titles without their numbers, in the order given.
QStringList filesOf(const QList<Title>& titles)
{
    // Dropping the last field between spaces turns "Dark - S01E01 - Secrets.mkv 1x1" into "Dark -
    // S01E01 - Secrets.mkv", keeping the spaces in the name. Each entry must therefore carry its
    // number: without one, the name would lose its last word, or become empty if it had no space.
    // Titles' names are ignored, so callers may leave them empty.
    QStringList files;
    for (const Title& title : titles) {
        for (const QString& file : title.files)
            files.append(file.section(u' ', 0, -2));
    }
    return files;
}

// The files on disk are derived from the expected titles, so each show's episodes are written once
// and the two lists cannot disagree. `leaving` takes plain paths, without numbers, while
// `afterLeaving` takes titles with them. Warnings and sizes are left empty.
Layout showsOf(const char* what, const QList<Title>& titles, const QStringList& leaving = {},
    const QList<Title>& afterLeaving = {})
{
    return { what, filesOf(titles), titles, {}, {}, MediaKind::series, leaving, afterLeaving };
}

// A season pack inside a show's folder named by the show's other title is the show's.
QList<Layout> packsNamedOtherwise()
{
    // The episode patterns are file names without folders, with %1 for the episode. folderEpisode
    // must spell season 1 and packEpisode season 2, since the loop below numbers them so for every
    // row.
    const struct
    {
        const char* what;
        QString folder;
        QString folderEpisode;
        QString pack;
        QString packEpisode;
    } pairs[] = {
        { "a show's folder holding a season pack under its English title", u"La Casa de Papel"_s,
            u"La.Casa.de.Papel.S01E%1.MULTi.1080p.mkv"_s, u"Money.Heist.S02.MULTi.1080p.NF.WEB-DL.DDP5.1.x264-GRP"_s,
            u"Money.Heist.S02E%1.MULTi.1080p.NF.WEB-DL.DDP5.1.x264-GRP.mkv"_s },
        { "a French show's folder holding a pack under its English title", u"Engrenages"_s,
            u"Engrenages.S01E%1.FRENCH.720p.mkv"_s, u"Spiral.S02.1080p.BluRay.x264-GRP"_s,
            u"Spiral.S02E%1.1080p.BluRay.x264-GRP.mkv"_s },
        { "a pack under the show's English title beside French episodes", u"Les Revenants"_s,
            u"Les.Revenants.S01E%1.FRENCH.1080p.mkv"_s, u"The.Returned.S02.1080p.WEB-DL.x264-GRP"_s,
            u"The.Returned.S02E%1.1080p.WEB-DL.x264-GRP.mkv"_s },
        { "a pack without the show's brand", u"Marvel's Daredevil"_s, u"Marvels.Daredevil.S01E%1.1080p.NF.WEB-DL.mkv"_s,
            u"Daredevil.S02.1080p.NF.WEB-DL.DDP5.1.x264-GRP"_s,
            u"Daredevil.S02E%1.1080p.NF.WEB-DL.DDP5.1.x264-GRP.mkv"_s },
    };
    // The folder's name holds spaces, which is harmless as the number is cut at the last space of
    // the whole path.
    const QString oxPack = u"La Casa de Papel/[ OxTorrent.be ] Money.Heist.S01.VOSTFR.WEBRIP.x264/"_s;
    QList<Layout> layouts;
    // For Engrenages this gives "Engrenages/Saison 1/Engrenages.S01E01.FRENCH.720p.mkv 1x1" and,
    // from the pack,
    // "Engrenages/Spiral.S02.1080p.BluRay.x264-GRP/Spiral.S02E01.1080p.BluRay.x264-GRP.mkv 2x1".
    // All four episodes are expected under one title, the folder's, so a pack that became a show
    // named "Spiral" would not match.
    for (const auto& pair : pairs) {
        const QString own = pair.folder + u"/Saison 1/"_s + pair.folderEpisode;
        const QString packed = pair.folder + u'/' + pair.pack + u'/' + pair.packEpisode;
        layouts.append(showsOf(pair.what, { { pair.folder, seasonOf(own, 1, 2) + seasonOf(packed, 2, 2) } }));
    }
    // Names disagree inside one pack here: 1x1 spells the show as its folder does, 1x2 in English,
    // and both are expected in the one show.
    layouts.append(showsOf("a pack under the show's English title, its episodes named both ways",
        { { u"La Casa de Papel"_s,
            { oxPack + u"La Casa de Papel - S01E01 - Efectuar lo acordado.mkv 1x1"_s,
                oxPack + u"Money.Heist.S01E02.VOSTFR.WEBRIP.x264.mkv 1x2"_s } } }));
    // Episodes that name no show are the folder's own show's, whatever its special names.
    for (const QString& seasons : { u"La Casa de Papel/Season 1/"_s, u"La Casa de Papel/"_s })
        layouts.append(showsOf("a show's folder of episodes naming no show, its special under its English title",
            { { u"La Casa de Papel"_s,
                QStringList { u"La Casa de Papel/Specials/Money Heist - S00E01 - Noël.mkv 0x1"_s }
                    + seasonOf(seasons + u"S01E%1.mkv"_s, 1, 2) } }));
    // A folder not spelling its episodes' show is a shelf: their special or film named alike is the show's.
    layouts.append(showsOf("a show's folder, its unnumbered special named like its episodes",
        { { u"Money Heist"_s,
            QStringList { u"La Casa de Papel (2017)/Specials/Money Heist - Épisode spécial.mkv 0x-1"_s }
                + seasonOf(u"La Casa de Papel (2017)/Season 1/Money.Heist.S01E%1.1080p.NF.WEB-DL.mkv"_s, 1, 2) } }));
    // The number 0x-1 marks an extra with no episode number of its own: season 0, episode -1. The
    // title is the one the files spell, "Shingeki no Kyojin", not the folder's "Attack on Titan".
    layouts.append(showsOf("a show's folder, its film named like its episodes",
        { { u"Shingeki no Kyojin"_s,
            QStringList { u"Attack on Titan/Shingeki.no.Kyojin.The.Movie.2020.1080p.BluRay.x264-GRP.mkv 0x-1"_s }
                + seasonOf(u"Attack on Titan/Shingeki.no.Kyojin.S01E%1.1080p.BluRay.x264-GRP.mkv"_s, 1, 2) } }));
    // The batch's file names give an episode and no season, as in "Shingeki no Kyojin - 01", and
    // are expected as season 1. The film lies one folder above them and still joins their show.
    layouts.append(showsOf("a show's folder, its film beside a batch named like it",
        { { u"Shingeki no Kyojin"_s,
            QStringList { u"Attack on Titan/Shingeki.no.Kyojin.The.Movie.2020.1080p.BluRay.x264-GRP.mkv 0x-1"_s }
                + seasonOf(u"Attack on Titan/[SubsPlease] Shingeki no Kyojin (01-02) (1080p) [Batch]/"
                           u"[SubsPlease] Shingeki no Kyojin - %1 (1080p) [A1B2C3D4].mkv"_s,
                    1, 2) } }));
    return layouts;
}

// An episode saved beside a show's folder, in the series folder, is the show's whatever its folder
// adds (a season folder, its year) and whichever season it is; a year sets two shows apart.
QList<Layout> looseEpisodesOfShowFolders()
{
    // Builds a layout of one show in which the loose episode leaves and the folder's episodes
    // remain. `loose` must not be empty, as its first entry is read, and only that entry leaves: a
    // second one would stay on disk but be absent from the titles expected afterwards. The year,
    // if given, is expected both before and after.
    const auto with = [](const char* what, const QString& title, const QStringList& inFolder, const QStringList& loose,
                          std::optional<int> year = std::nullopt) {
        return Layout { what, filesOf({ { title, inFolder + loose } }), { { title, inFolder + loose, year } }, {}, {},
            MediaKind::series, { loose.first().section(u' ', 0, -2) }, { { title, inFolder, year } } };
    };
    const QStringList whoOld = seasonOf(u"Doctor Who (1963)/Season 1/Doctor.Who.1963.S01E%1.mkv"_s, 1, 2);
    // `with` describes one show, so the 1963 series is added by hand below.
    Layout doctors = with("a dated show's folder, its loose episode dated, beside a remake", u"Doctor Who"_s,
        seasonOf(u"Doctor Who (2005)/Doctor.Who.2005.S01E%1.mkv"_s, 1, 1), { u"Doctor.Who.2005.S01E02.mkv 1x2"_s },
        2005);
    // The 1963 episodes have to be added in three places: the files on disk, the titles expected
    // at first and those expected after. They are the same in both title lists because the episode
    // that leaves, 1x2, belongs to the 2005 series.
    doctors.files += filesOf({ { {}, whoOld } });
    doctors.titles.append({ u"Doctor Who"_s, whoOld, 1963 });
    doctors.afterLeaving.append({ u"Doctor Who"_s, whoOld, 1963 });
    // The loose episode joins the show across seasons too: Dark's folder holds 1x1 and 1x2, the
    // loose file is 2x1, and once it leaves the first season remains. "The.Boys.S01E02" names no
    // year, yet the show keeps its folder's 2019.
    return {
        with("a show's folder and its next episode lying in the series folder", u"Fargo"_s,
            seasonOf(u"Fargo/Fargo.S01E%1.720p.WEB.mkv"_s, 1, 1), { u"Fargo.S01E02.720p.WEB.mkv 1x2"_s }),
        with("a show's season folder and its next episode lying in the series folder", u"Fargo"_s,
            seasonOf(u"Fargo/Season 1/Fargo.S01E%1.720p.WEB.mkv"_s, 1, 1), { u"Fargo.S01E02.720p.WEB.mkv 1x2"_s }),
        with("a show's folder and its next season's episode lying in the series folder", u"Dark"_s,
            seasonOf(u"Dark/Dark.S01E%1.1080p.NF.WEB-DL.mkv"_s, 1, 2), { u"Dark.S02E01.1080p.NF.WEB-DL.mkv 2x1"_s }),
        with("a dated show's folder and an episode naming no year", u"The Boys"_s,
            seasonOf(u"The Boys (2019)/The.Boys.S01E%1.1080p.AMZN.WEB-DL.mkv"_s, 1, 1),
            { u"The.Boys.S01E02.1080p.AMZN.WEB-DL.mkv 1x2"_s }, 2019),
        doctors,
    };
}

// A folder holding one show's loose episodes that its name does not spell is a shelf: the show is
// named by its episodes, before and after another show of the shelf leaves.
QList<Layout> foldersOfOneShowsEpisodes()
{
    // "Téléchargements" is a plain download folder, and its episodes are from season 3, so the
    // show is expected without its earlier seasons.
    const QStringList lupin = seasonOf(u"Téléchargements/Lupin.S03E%1.MULTi.1080p.WEB.H264-GRP.mkv"_s, 3, 2);
    const QStringList dark = seasonOf(u"À regarder/Dark.S01E%1.1080p.NF.WEB-DL.mkv"_s, 1, 2);
    const QStringList lupinToo = seasonOf(u"À regarder/Lupin.S01E%1.FRENCH.WEB.mkv"_s, 1, 1);
    // In the second layout Lupin's one episode leaves and "À regarder" holds Dark alone. The title
    // must stay "Dark": a shelf left with one show must not start to lend it its name. filesOf
    // strips the numbers because files that leave are given as plain paths.
    return {
        showsOf("a download folder holding one show's loose episodes", { { u"Lupin"_s, lupin } }),
        showsOf("a shelf left with one show's episodes", { { u"Dark"_s, dark }, { u"Lupin"_s, lupinToo } },
            filesOf({ { {}, lupinToo } }), { { u"Dark"_s, dark } }),
    };
}

// Two shows of one title told apart by their countries keep them in their titles; an episode naming
// its country joins its own.
QList<Layout> showsOfTwoCountries()
{
    // The two shows share a title and episode numbers, 1x1 and 1x2, so the country is what keeps
    // them from merging.
    const QStringList us = seasonOf(u"The Office (US)/Season 1/The.Office.US.S01E%1.720p.WEB.mkv"_s, 1, 2);
    const QStringList uk = seasonOf(u"The Office (UK)/Series 1/The.Office.UK.S01E%1.DVDRip.mkv"_s, 1, 2);
    // The loose "The.Office.US.S01E03" must join the American show as 1x3, leaving the British one
    // with two episodes. With folders the title keeps their brackets, "The Office (US)"; with
    // loose files alone, "(US)" and ".US." are expected as one show, "The Office US".
    return {
        showsOf("two shows told apart by their countries, an episode of one loose",
            { { u"The Office (US)"_s, us + QStringList { u"The.Office.US.S01E03.720p.WEB.mkv 1x3"_s } },
                { u"The Office (UK)"_s, uk } }),
        showsOf("one show's loose episodes, its country written two ways",
            { { u"The Office US"_s,
                { u"The Office (US) - S01E01 - Pilot WEBDL-1080p.mkv 1x1"_s,
                    u"The.Office.US.S01E02.720p.WEB.mkv 1x2"_s } } }),
    };
}

} // namespace

// The way in to this file's groups, which are hidden in the unnamed namespace; a new group is
// handed out once it is added to the sum below.
QList<Layout> sameTitleLayouts()
{
    return filmsUpgradedUnderAnotherName() + filmsUpgradedOnAShelf() + episodesUpgraded() + packsNamedOtherwise()
        + looseEpisodesOfShowFolders() + foldersOfOneShowsEpisodes() + showsOfTwoCountries();
}

} // namespace LayoutCorpus
