#include "LayoutCorpus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace LayoutCorpus {

namespace {

/// Files named after `pattern` for the numbers `first` to `last`, written on three digits.
QStringList numbered(const QString& pattern, int first, int last)
{
    QStringList files;
    for (int number = first; number <= last; ++number)
        files.append(pattern.arg(number, 3, 10, QLatin1Char('0')));
    return files;
}

/// The files of `numbered`, each with its season and its episode: the number itself.
QStringList episodes(const QString& pattern, int first, int last, int season = 1)
{
    QStringList files = numbered(pattern, first, last);
    for (qsizetype index = 0; index < files.size(); ++index)
        files[index] += u' ' + QString::number(season) + u'x' + QString::number(first + index);
    return files;
}

/// Names that differ by their part alone ("Dune Part 1", "Dune Part 2") are a saga's two films, in
/// the film folder, in a folder of their own and, with their own years or no part word, in a dated
/// folder.
QList<Layout> sagas()
{
    const struct
    {
        QString first;
        QString second;
        bool datedFolderToo;
        QString firstTitle;
        QString secondTitle;
    } pairs[] = {
        { u"Harry.Potter.and.the.Deathly.Hallows.Part.1.1080p.BluRay.x264.mkv"_s,
            u"Harry.Potter.and.the.Deathly.Hallows.Part.2.1080p.BluRay.x264.mkv"_s, false,
            u"Harry Potter and the Deathly Hallows Part 1"_s, u"Harry Potter and the Deathly Hallows Part 2"_s },
        { u"The.Hunger.Games.Mockingjay.Part.1.1080p.BluRay.x264.mkv"_s,
            u"The.Hunger.Games.Mockingjay.Part.2.1080p.BluRay.x264.mkv"_s, false,
            u"The Hunger Games Mockingjay Part 1"_s, u"The Hunger Games Mockingjay Part 2"_s },
        { u"The.Twilight.Saga.Breaking.Dawn.Part.1.1080p.BluRay.x264.mkv"_s,
            u"The.Twilight.Saga.Breaking.Dawn.Part.2.1080p.BluRay.x264.mkv"_s, false,
            u"The Twilight Saga Breaking Dawn Part 1"_s, u"The Twilight Saga Breaking Dawn Part 2"_s },
        { u"The.Godfather.Part.2.1080p.BluRay.mkv"_s, u"The.Godfather.Part.3.1080p.BluRay.mkv"_s, false,
            u"The Godfather Part 2"_s, u"The Godfather Part 3"_s },
        { u"Dune.Part.1.2160p.WEB-DL.mkv"_s, u"Dune.Part.2.2160p.WEB-DL.mkv"_s, false, u"Dune Part 1"_s,
            u"Dune Part 2"_s },
        { u"Les.Trois.Mousquetaires.Partie.1.FRENCH.1080p.mkv"_s,
            u"Les.Trois.Mousquetaires.Partie.2.FRENCH.1080p.mkv"_s, false, u"Les Trois Mousquetaires Partie 1"_s,
            u"Les Trois Mousquetaires Partie 2"_s },
        { u"Harry.Potter.and.the.Deathly.Hallows.Part.1.2010.1080p.mkv"_s,
            u"Harry.Potter.and.the.Deathly.Hallows.Part.2.2011.1080p.mkv"_s, true,
            u"Harry Potter and the Deathly Hallows Part 1"_s, u"Harry Potter and the Deathly Hallows Part 2"_s },
        { u"Kill.Bill.Vol.1.2003.1080p.BluRay.mkv"_s, u"Kill.Bill.Vol.2.2004.1080p.BluRay.mkv"_s, true,
            u"Kill Bill Vol 1"_s, u"Kill Bill Vol 2"_s },
        { u"Kill.Bill.Vol.1.FRENCH.DVDRip.avi"_s, u"Kill.Bill.Vol.2.FRENCH.DVDRip.avi"_s, true, u"Kill Bill Vol 1"_s,
            u"Kill Bill Vol 2"_s },
        { u"Les.Trois.Mousquetaires.Partie.1.2023.FRENCH.1080p.mkv"_s,
            u"Les.Trois.Mousquetaires.Partie.2.2023.FRENCH.1080p.mkv"_s, true, u"Les Trois Mousquetaires Partie 1"_s,
            u"Les Trois Mousquetaires Partie 2"_s },
    };
    static const char* const What[] = { "a saga's two films lying in the film folder",
        "a saga's two films in a folder of their own", "a saga's two films in a dated folder" };
    QList<Layout> layouts;
    for (const auto& pair : pairs) {
        const QStringList folders { QString(), u"Saga/"_s, u"Saga (2010)/"_s };
        for (qsizetype kind = 0; kind < (pair.datedFolderToo ? 3 : 2); ++kind) {
            const QString first = folders.at(kind) + pair.first;
            const QString second = folders.at(kind) + pair.second;
            layouts.append({ What[kind], { first, second },
                { { pair.firstTitle, { first } }, { pair.secondTitle, { second } } } });
        }
    }
    return layouts;
}

/// A show's file as a layout writes it: below the series folder, then its season and episode.
QString episode(const QString& file, int season, int number)
{
    return file + u' ' + QString::number(season) + u'x' + QString::number(number);
}

/// Folders named as download managers and media servers write them, their words joined by full
/// stops ("The.Dark.Knight.2008", "Breaking.Bad"): a folder's name has no extension to cut.
QList<Layout> dottedFolders()
{
    return {
        { .what = "dotted film folders, each its film's own",
            .files = { u"Mr. Nobody (2009)/Mr.Nobody.2009.1080p.BluRay.x264.mkv"_s,
                u"E.T. l'extra-terrestre (1982)/E.T.l.extra-terrestre.1982.FRENCH.1080p.mkv"_s,
                u"Kill Bill Vol. 1 (2003)/Kill.Bill.Vol.1.2003.1080p.BluRay.mkv"_s,
                u"The.Dark.Knight.2008/The.Dark.Knight.2008.1080p.BluRay.x264.mkv"_s },
            .titles = { { u"Mr Nobody"_s, { u"Mr. Nobody (2009)/Mr.Nobody.2009.1080p.BluRay.x264.mkv"_s }, 2009 },
                { u"E T l'extra terrestre"_s,
                    { u"E.T. l'extra-terrestre (1982)/E.T.l.extra-terrestre.1982.FRENCH.1080p.mkv"_s }, 1982 },
                { u"Kill Bill Vol 1"_s, { u"Kill Bill Vol. 1 (2003)/Kill.Bill.Vol.1.2003.1080p.BluRay.mkv"_s }, 2003 },
                { u"The Dark Knight"_s, { u"The.Dark.Knight.2008/The.Dark.Knight.2008.1080p.BluRay.x264.mkv"_s },
                    2008 } } },
        { .what = "dotted film folders without a year",
            .files
            = { u"Le.Grand.Bleu/Le.Grand.Bleu.1988.mkv"_s, u"Les.Visiteurs/Les.Visiteurs.FRENCH.DVDRip.XviD.avi"_s },
            .titles = { { u"Le Grand Bleu"_s, { u"Le.Grand.Bleu/Le.Grand.Bleu.1988.mkv"_s }, 1988 },
                { u"Les Visiteurs"_s, { u"Les.Visiteurs/Les.Visiteurs.FRENCH.DVDRip.XviD.avi"_s } } } },
        { .what = "a dotted dated folder holding movie.mkv",
            .files = { u"Heat.1995/movie.mkv"_s },
            .titles = { { u"Heat"_s, { u"Heat.1995/movie.mkv"_s }, 1995 } } },
        { .what = "dotted show folders",
            .files
            = { u"Breaking.Bad/Breaking.Bad.S01E01.720p.HDTV.x264.mkv"_s, u"The.Wire/Season 1/The.Wire.S01E01.mkv"_s,
                u"Les.Revenants/Les.Revenants.S01E02.FRENCH.mkv"_s, u"Mr.Robot/Season 01/Mr.Robot.S01E01.1080p.mkv"_s },
            .titles
            = { { u"Breaking Bad"_s, { episode(u"Breaking.Bad/Breaking.Bad.S01E01.720p.HDTV.x264.mkv"_s, 1, 1) } },
                { u"The Wire"_s, { episode(u"The.Wire/Season 1/The.Wire.S01E01.mkv"_s, 1, 1) } },
                { u"Les Revenants"_s, { episode(u"Les.Revenants/Les.Revenants.S01E02.FRENCH.mkv"_s, 1, 2) } },
                { u"Mr Robot"_s, { episode(u"Mr.Robot/Season 01/Mr.Robot.S01E01.1080p.mkv"_s, 1, 1) } } },
            .kind = MediaKind::series },
        { .what = "season packs' release folders in a show's folder",
            .files = { u"Dark/Dark.S01.1080p.WEB.x264-GRP/Dark.S01E01.1080p.WEB.x264-GRP.mkv"_s,
                u"Dark/Dark.S02.1080p.WEB.x264-GRP/Dark.S02E01.1080p.WEB.x264-GRP.mkv"_s },
            .titles = { { u"Dark"_s,
                { episode(u"Dark/Dark.S01.1080p.WEB.x264-GRP/Dark.S01E01.1080p.WEB.x264-GRP.mkv"_s, 1, 1),
                    episode(u"Dark/Dark.S02.1080p.WEB.x264-GRP/Dark.S02E01.1080p.WEB.x264-GRP.mkv"_s, 2, 1) } } },
            .kind = MediaKind::series },
    };
}

/// Shelves of films: a folder for a genre, a director, a saga, what is new or still to watch, a
/// language, a year, or a download manager's unfinished downloads. A shelf holding one film so far
/// names it no more than one holding several.
QList<Layout> filmShelves()
{
    QList<Layout> layouts;
    const struct
    {
        const char* what;
        QString file;
        QString title;
        int year;
    } single[] = {
        { "a genre shelf holding one film", u"Enfants/Ratatouille.2007.1080p.BluRay.x264.mkv"_s, u"Ratatouille"_s,
            2007 },
        { "« Nouveautés » holding one film", u"Nouveautés/Oppenheimer.2023.1080p.WEB-DL.mkv"_s, u"Oppenheimer"_s,
            2023 },
        { "« À voir » holding one film", u"À voir/Anatomie.d.une.chute.2023.FRENCH.1080p.mkv"_s,
            u"Anatomie d une chute"_s, 2023 },
        { "a director's shelf holding one film", u"Michael Mann/Heat.1995.1080p.BluRay.x264.mkv"_s, u"Heat"_s, 1995 },
        { "a saga's shelf holding one film", u"Saga Alien/Alien.1979.1080p.BluRay.mkv"_s, u"Alien"_s, 1979 },
        { "a download manager's unfinished folder", u"incomplete/Barbie.2023.MULTi.1080p.WEB.mkv"_s, u"Barbie"_s,
            2023 },
        { "a year's shelf holding an older film", u"2023/Le.Samourai.1967.FRENCH.1080p.mkv"_s, u"Le Samourai"_s, 1967 },
        { "a language shelf holding one film", u"VOSTFR/Parasite.2019.KOREAN.1080p.mkv"_s, u"Parasite"_s, 2019 },
        { "a genre shelf inside a shelf", u"Genres/Science-fiction/Blade.Runner.1982.Final.Cut.1080p.mkv"_s,
            u"Blade Runner"_s, 1982 },
    };
    for (const auto& row : single)
        layouts.append(
            { .what = row.what, .files = { row.file }, .titles = { { row.title, { row.file }, row.year } } });
    layouts += {
        { .what = "a director's shelf holding two films",
            .files = { u"Michael Mann/Heat.1995.1080p.mkv"_s, u"Michael Mann/Collateral.2004.1080p.mkv"_s },
            .titles = { { u"Heat"_s, { u"Michael Mann/Heat.1995.1080p.mkv"_s }, 1995 },
                { u"Collateral"_s, { u"Michael Mann/Collateral.2004.1080p.mkv"_s }, 2004 } } },
        { .what = "a shelf holding one film and another copy of it",
            .files = { u"Enfants/Ratatouille.2007.1080p.mkv"_s, u"Enfants/Ratatouille.2007.720p.mkv"_s },
            .titles = { { u"Ratatouille"_s, { u"Enfants/Ratatouille.2007.1080p.mkv"_s }, 2007 } },
            .warned = { u"Enfants/Ratatouille.2007.720p.mkv"_s } },
        { .what = "a shelf holding one film in two parts",
            .files = { u"Enfants/Le.Roi.Lion.1994.FRENCH.CD1.avi"_s, u"Enfants/Le.Roi.Lion.1994.FRENCH.CD2.avi"_s },
            .titles = { { u"Le Roi Lion"_s,
                { u"Enfants/Le.Roi.Lion.1994.FRENCH.CD1.avi"_s, u"Enfants/Le.Roi.Lion.1994.FRENCH.CD2.avi"_s },
                1994 } } },
        { .what = "a director's shelf holding one film in its own folder",
            .files = { u"Christopher Nolan/Inception (2010)/Inception.2010.1080p.BluRay.mkv"_s },
            .titles = { { u"Inception"_s, { u"Christopher Nolan/Inception (2010)/Inception.2010.1080p.BluRay.mkv"_s },
                2010 } } },
        { .what = "a disc rip's title_t00 in its film's folder",
            .files = { u"Le Grand Bleu (1988)/title_t00.mkv"_s },
            .titles = { { u"Le Grand Bleu"_s, { u"Le Grand Bleu (1988)/title_t00.mkv"_s }, 1988 } } },
    };
    return layouts;
}

/// Shelves of shows: anime, languages, what is still to watch; a show in a folder of its own or
/// its episodes lying in the shelf. A country or a year in a show folder's name is its own.
QList<Layout> showShelves()
{
    return {
        { .what = "a film's own folder on a shelf gives its title as written",
            .files = { u"Comédies/Le Dîner de cons (1998)/Le.Diner.De.Cons.1998.FRENCH.1080p.mkv"_s },
            .titles = { { u"Le Dîner de cons"_s,
                { u"Comédies/Le Dîner de cons (1998)/Le.Diner.De.Cons.1998.FRENCH.1080p.mkv"_s }, 1998 } } },
        { .what = "an anime shelf of three shows, named by their release groups",
            .files = { u"Anime/Frieren/[SubsPlease] Sousou no Frieren - 01 (1080p) [ABCD1234].mkv"_s,
                u"Anime/Frieren/[SubsPlease] Sousou no Frieren - 02 (1080p) [BCDE2345].mkv"_s,
                u"Anime/Spy x Family/[SubsPlease] Spy x Family - 01 (1080p) [CDEF3456].mkv"_s,
                u"Anime/One Piece/[Erai-raws] One Piece - 1071 [1080p].mkv"_s },
            .titles
            = { { u"Frieren"_s,
                    { episode(u"Anime/Frieren/[SubsPlease] Sousou no Frieren - 01 (1080p) [ABCD1234].mkv"_s, 1, 1),
                        episode(
                            u"Anime/Frieren/[SubsPlease] Sousou no Frieren - 02 (1080p) [BCDE2345].mkv"_s, 1, 2) } },
                { u"Spy x Family"_s,
                    { episode(u"Anime/Spy x Family/[SubsPlease] Spy x Family - 01 (1080p) [CDEF3456].mkv"_s, 1, 1) } },
                { u"One Piece"_s,
                    { episode(u"Anime/One Piece/[Erai-raws] One Piece - 1071 [1080p].mkv"_s, 1, 1071) } } },
            .kind = MediaKind::series },
        { .what = "an anime shelf holding one show",
            .files = { u"Anime/Frieren/Season 1/Frieren.S01E01.1080p.WEB.mkv"_s },
            .titles = { { u"Frieren"_s, { episode(u"Anime/Frieren/Season 1/Frieren.S01E01.1080p.WEB.mkv"_s, 1, 1) } } },
            .kind = MediaKind::series },
        { .what = "shelves inside a shelf",
            .files = { u"Séries VO/Anime/Frieren/Season 1/Frieren.S01E01.mkv"_s,
                u"Séries VO/Anime/Naruto/Naruto.S01E01.mkv"_s, u"Séries VO/Dark/Saison 1/Dark.S01E01.mkv"_s },
            .titles = { { u"Frieren"_s, { episode(u"Séries VO/Anime/Frieren/Season 1/Frieren.S01E01.mkv"_s, 1, 1) } },
                { u"Naruto"_s, { episode(u"Séries VO/Anime/Naruto/Naruto.S01E01.mkv"_s, 1, 1) } },
                { u"Dark"_s, { episode(u"Séries VO/Dark/Saison 1/Dark.S01E01.mkv"_s, 1, 1) } } },
            .kind = MediaKind::series },
        { .what = "language shelves holding one show each",
            .files = { u"VOSTFR/Dark/Dark.S01E01.mkv"_s, u"VF/Lupin/Lupin.S01E01.FRENCH.mkv"_s },
            .titles = { { u"Dark"_s, { episode(u"VOSTFR/Dark/Dark.S01E01.mkv"_s, 1, 1) } },
                { u"Lupin"_s, { episode(u"VF/Lupin/Lupin.S01E01.FRENCH.mkv"_s, 1, 1) } } },
            .kind = MediaKind::series },
        { .what = "a language shelf holding one show's episodes",
            .files = { u"VF/Lupin.S01E01.FRENCH.mkv"_s, u"VF/Lupin.S01E02.FRENCH.mkv"_s },
            .titles = { { u"Lupin"_s,
                { episode(u"VF/Lupin.S01E01.FRENCH.mkv"_s, 1, 1), episode(u"VF/Lupin.S01E02.FRENCH.mkv"_s, 1, 2) } } },
            .kind = MediaKind::series },
        { .what = "« À regarder » holding the episodes of two shows",
            .files = { u"À regarder/Dark.S01E01.mkv"_s, u"À regarder/Lupin.S01E01.mkv"_s },
            .titles = { { u"Dark"_s, { episode(u"À regarder/Dark.S01E01.mkv"_s, 1, 1) } },
                { u"Lupin"_s, { episode(u"À regarder/Lupin.S01E01.mkv"_s, 1, 1) } } },
            .kind = MediaKind::series },
        { .what = "two shows of one title kept apart by their country",
            .files = { u"The Office (US)/Season 1/The.Office.US.S01E01.mkv"_s,
                u"The Office (UK)/Series 1/The.Office.UK.S01E01.mkv"_s },
            .titles
            = { { u"The Office (US)"_s, { episode(u"The Office (US)/Season 1/The.Office.US.S01E01.mkv"_s, 1, 1) } },
                { u"The Office (UK)"_s, { episode(u"The Office (UK)/Series 1/The.Office.UK.S01E01.mkv"_s, 1, 1) } } },
            .kind = MediaKind::series },
        { .what = "two shows of one title kept apart by their year",
            .files = { u"Battlestar Galactica (1978)/Season 1/Battlestar.Galactica.S01E01.mkv"_s,
                u"Battlestar Galactica (2004)/Season 1/Battlestar.Galactica.2004.S01E01.mkv"_s },
            .titles
            = { { u"Battlestar Galactica"_s,
                    { episode(u"Battlestar Galactica (1978)/Season 1/Battlestar.Galactica.S01E01.mkv"_s, 1, 1) },
                    1978 },
                { u"Battlestar Galactica"_s,
                    { episode(u"Battlestar Galactica (2004)/Season 1/Battlestar.Galactica.2004.S01E01.mkv"_s, 1, 1) },
                    2004 } },
            .kind = MediaKind::series },
        { .what = "a show's folders named for its arcs",
            .files = { u"Naruto/Arc Pays des Vagues/[Group] Naruto - 010 [720p].mkv"_s,
                u"Naruto/Arc Examen Chunin/[Group] Naruto - 025 [720p].mkv"_s },
            .titles = { { u"Naruto"_s,
                { episode(u"Naruto/Arc Pays des Vagues/[Group] Naruto - 010 [720p].mkv"_s, 1, 10),
                    episode(u"Naruto/Arc Examen Chunin/[Group] Naruto - 025 [720p].mkv"_s, 1, 25) } } },
            .kind = MediaKind::series },
    };
}

/// Names as download sites give them, their site first: "www.Site.tld - ", "{www.Site.tld} ",
/// "Site.tld_", "[ www.Site.tld ] ", "Site.TLD ---> ".
QList<Layout> siteTags()
{
    const QList<std::pair<QString, std::pair<QString, int>>> films {
        { u"www.Torrent9.ph - Tenet.2020.FRENCH.720p.mkv"_s, { u"Tenet"_s, 2020 } },
        { u"www.YTS.MX - Dune (2021) [1080p].mp4"_s, { u"Dune"_s, 2021 } },
        { u"{www.Wawacity.tv} Oppenheimer 2023 FRENCH 1080p.mkv"_s, { u"Oppenheimer"_s, 2023 } },
        { u"Cpasbien.io_Barbie.2023.FRENCH.720p.avi"_s, { u"Barbie"_s, 2023 } },
        { u"www.zone-telechargement.ws - Anatomie.d.une.chute.2023.FRENCH.mkv"_s, { u"Anatomie d une chute"_s, 2023 } },
        { u"Torrent9.PH ---> Le.Comte.de.Monte-Cristo.2024.FRENCH.1080p.mkv"_s,
            { u"Le Comte de Monte Cristo"_s, 2024 } },
        { u"[ www.CpasBien.io ] Intouchables.2011.FRENCH.DVDRip.avi"_s, { u"Intouchables"_s, 2011 } },
        { u"[YTS.MX] Parasite (2019) [1080p].mp4"_s, { u"Parasite"_s, 2019 } },
    };
    Layout loose { .what = "films named by download sites, lying in the film folder" };
    for (const auto& [file, title] : films) {
        loose.files.append(file);
        loose.titles.append({ title.first, { file }, title.second });
    }
    return {
        loose,
        { .what = "a download site's release folder",
            .files = { u"www.Torrent9.ph - Tenet.2020.FRENCH.720p/Tenet.2020.FRENCH.720p.mkv"_s },
            .titles
            = { { u"Tenet"_s, { u"www.Torrent9.ph - Tenet.2020.FRENCH.720p/Tenet.2020.FRENCH.720p.mkv"_s }, 2020 } } },
        { .what = "a show's episodes named by a download site, lying in the series folder",
            .files = { u"www.Torrent9.ph - Lupin.S01E01.FRENCH.720p.mkv"_s,
                u"www.Torrent9.ph - Lupin.S01E02.FRENCH.720p.mkv"_s },
            .titles = { { u"Lupin"_s,
                { episode(u"www.Torrent9.ph - Lupin.S01E01.FRENCH.720p.mkv"_s, 1, 1),
                    episode(u"www.Torrent9.ph - Lupin.S01E02.FRENCH.720p.mkv"_s, 1, 2) } } },
            .kind = MediaKind::series },
    };
}

/// What NAS systems and desktops keep in a shared folder for themselves: recycle bins ("#recycle",
/// "@Recycle", "$RECYCLE.BIN"), snapshots, indexes, repaired pieces. Never read, at any depth.
QList<Layout> systemFolders()
{
    return {
        { .what = "recycle bins and snapshots in the film folder",
            .files = { u"Amélie (2001)/Amelie.2001.FRENCH.1080p.mkv"_s, u"#recycle/Titanic.1997.1080p.mkv"_s,
                u"@Recycle/Avatar.2009.1080p.mkv"_s,
                u"$RECYCLE.BIN/S-1-5-21-3623811015-3361044348-30300820-1013/$RVD4K2Q.mkv"_s,
                u"#snapshot/GMT+01_2024-01-01-00h00/Heat.1995.mkv"_s,
                u"@Recently-Snapshot/GMT+01_2024-01-01_0000/Alien.1979.mkv"_s,
                u"System Volume Information/Inception.2010.mkv"_s, u"lost+found/Parasite.2019.mkv"_s },
            .titles = { { u"Amélie"_s, { u"Amélie (2001)/Amelie.2001.FRENCH.1080p.mkv"_s }, 2001 } } },
        { .what = "the Apple file sharing's trash and temporary folders a NAS keeps",
            .files = { u"Heat (1995)/Heat.1995.1080p.mkv"_s, u"Network Trash Folder/Alien.1979.mkv"_s,
                u"Temporary Items/Tenet (2020)/Tenet.2020.mkv"_s },
            .titles = { { u"Heat"_s, { u"Heat (1995)/Heat.1995.1080p.mkv"_s }, 1995 } } },
        { .what = "a recycle bin inside a film's folder",
            .files = { u"Heat (1995)/Heat.1995.1080p.mkv"_s, u"Heat (1995)/#recycle/Heat.1995.720p.mkv"_s },
            .titles = { { u"Heat"_s, { u"Heat (1995)/Heat.1995.1080p.mkv"_s }, 1995 } } },
        { .what = "recycle bins in the series folder and in a show's folder",
            .files = { u"Dark/Season 1/Dark.S01E01.mkv"_s, u"#recycle/Lupin/Lupin.S01E01.mkv"_s,
                u"Dark/@Recycle/Dark.S01E02.mkv"_s, u"$RECYCLE.BIN/S-1-5-21-1000/$RABC123.mkv"_s,
                u"@Recycle/Friends.S01E01.mkv"_s },
            .titles = { { u"Dark"_s, { episode(u"Dark/Season 1/Dark.S01E01.mkv"_s, 1, 1) } } },
            .kind = MediaKind::series },
    };
}

/// Folders linked into the library: another disk's films, a show kept elsewhere, one of its
/// seasons. Each real folder is read once; a link that leads nowhere is named.
QList<Layout> linkedFolders()
{
    return {
        { .what = "another disk's films linked into the film folder",
            .files = { u"Disque2/Heat.1995.1080p.mkv"_s, u"Disque2/Alien (1979)/Alien.1979.1080p.mkv"_s,
                u"Le Grand Bleu (1988)/Le.Grand.Bleu.1988.mkv"_s },
            .titles = { { u"Heat"_s, { u"Disque2/Heat.1995.1080p.mkv"_s }, 1995 },
                { u"Alien"_s, { u"Disque2/Alien (1979)/Alien.1979.1080p.mkv"_s }, 1979 },
                { u"Le Grand Bleu"_s, { u"Le Grand Bleu (1988)/Le.Grand.Bleu.1988.mkv"_s }, 1988 } },
            .links = { { u"Disque2"_s, u"disque2/films"_s } } },
        { .what = "a film's own folder on a linked disk names it",
            .files = { u"Disque2/Amélie (2001)/Amelie.2001.FRENCH.1080p.mkv"_s },
            .titles = { { u"Amélie"_s, { u"Disque2/Amélie (2001)/Amelie.2001.FRENCH.1080p.mkv"_s }, 2001 } },
            .links = { { u"Disque2"_s, u"disque2/films"_s } } },
        { .what = "a film's folder kept on another disk",
            .files = { u"Heat (1995)/Heat.1995.1080p.mkv"_s },
            .titles = { { u"Heat"_s, { u"Heat (1995)/Heat.1995.1080p.mkv"_s }, 1995 } },
            .links = { { u"Heat (1995)"_s, u"disque2/Heat (1995)"_s } } },
        { .what = "two links to one disk, a loop, and a link to a disk not there",
            .files = { u"Disque2/Heat.1995.1080p.mkv"_s, u"Disque2/Alien.1979.1080p.mkv"_s },
            .titles = { { u"Heat"_s, { u"Disque2/Heat.1995.1080p.mkv"_s }, 1995 },
                { u"Alien"_s, { u"Disque2/Alien.1979.1080p.mkv"_s }, 1979 } },
            .warned = { u"Disque3"_s, u"Disque2/boucle"_s },
            .links = { { u"Disque2"_s, u"disque2/films"_s }, { u"Disque2 bis"_s, u"disque2/films"_s },
                { u"Disque2/boucle"_s, u"disque2"_s }, { u"Disque3"_s, u"disque3/films"_s, false } } },
        { .what = "a show and a season kept on another disk",
            .files = { u"Dark/Season 1/Dark.S01E01.mkv"_s, u"Lupin/Season 1/Lupin.S01E01.mkv"_s,
                u"Lupin/Season 2/Lupin.S02E01.mkv"_s },
            .titles = { { u"Dark"_s, { episode(u"Dark/Season 1/Dark.S01E01.mkv"_s, 1, 1) } },
                { u"Lupin"_s,
                    { episode(u"Lupin/Season 1/Lupin.S01E01.mkv"_s, 1, 1),
                        episode(u"Lupin/Season 2/Lupin.S02E01.mkv"_s, 2, 1) } } },
            .kind = MediaKind::series,
            .links = { { u"Dark"_s, u"disque2/Dark"_s }, { u"Lupin/Season 2"_s, u"disque2/Lupin S2"_s },
                { u"Lupin/Season 1/retour"_s, u"Series/Lupin"_s } } },
    };
}

/// Each file followed by the season and episode it is, in order.
QStringList withSlots(const QStringList& files, const QList<std::pair<int, int>>& places)
{
    QStringList shown;
    for (qsizetype index = 0; index < files.size(); ++index)
        shown.append(files.at(index) + u' ' + QString::number(places.at(index).first) + u'x'
            + QString::number(places.at(index).second));
    return shown;
}

/// The series download managers' anime formats and the weekly shows past episode 999: a number of
/// four digits after a dash, or any number past 999 in a show, counts its episodes across it.
QList<Layout> animeCountedAcross()
{
    const QStringList weekly = numbered(u"One Piece/One Piece - %1.mkv"_s, 998, 1001);
    const QStringList scene = numbered(u"One Piece/One.Piece.%1.1080p.WEB.H264-GRP.mkv"_s, 998, 1000);
    return {
        { "a download manager's anime format past episode 999, with episode titles",
            { u"One Piece/One Piece - 1089 - Egghead.mkv"_s, u"One Piece/One Piece - 1088 - Luffy's Dream.mkv"_s },
            { { u"One Piece"_s,
                { u"One Piece/One Piece - 1088 - Luffy's Dream.mkv 1x1088"_s,
                    u"One Piece/One Piece - 1089 - Egghead.mkv 1x1089"_s } } },
            {}, {}, MediaKind::series },
        { "a four-digit number after a dash, one file in its show's folder", { u"One Piece/One Piece - 1089.mkv"_s },
            { { u"One Piece"_s, { u"One Piece/One Piece - 1089.mkv 1x1089"_s } } }, {}, {}, MediaKind::series },
        { "a four-digit number after a dash, lying in the series folder", { u"Detective Conan - 1089.mkv"_s },
            { { u"Detective Conan"_s, { u"Detective Conan - 1089.mkv 1x1089"_s } } }, {}, {}, MediaKind::series },
        { "an anime format past episode 999 with titles, lying in the series folder",
            { u"One Piece - 1090 - The Seraphim.mkv"_s, u"One Piece - 1089 - Egghead.mkv"_s },
            { { u"One Piece"_s,
                { u"One Piece - 1089 - Egghead.mkv 1x1089"_s, u"One Piece - 1090 - The Seraphim.mkv 1x1090"_s } } },
            {}, {}, MediaKind::series },
        { "a weekly anime from 998 to 1001, watched ones deleted", weekly,
            { { u"One Piece"_s, episodes(u"One Piece/One Piece - %1.mkv"_s, 998, 1001) } }, {}, {}, MediaKind::series,
            { weekly.at(0), weekly.at(1) },
            { { u"One Piece"_s, episodes(u"One Piece/One Piece - %1.mkv"_s, 1000, 1001) } } },
        { "a weekly show's scene releases from 998 to 1000", scene,
            { { u"One Piece"_s, episodes(u"One Piece/One.Piece.%1.1080p.WEB.H264-GRP.mkv"_s, 998, 1000) } }, {}, {},
            MediaKind::series },
    };
}

/// Anime releases name a later season after the title, their number that season's episode
/// ("[SubsPlease] Title S2 - 01", "[Erai-raws] Title 2nd Season - 01", "Title Season 2 - 01").
QList<Layout> animeReleaseSeasons()
{
    const QString vinland = u"Vinland Saga/[SubsPlease] Vinland Saga%1 - %2 (1080p) [ABCD1234].mkv"_s;
    const QString kage = u"Kage no Jitsuryokusha ni Naritakute/[Erai-raws] Kage no Jitsuryokusha ni Naritakute%1 - "
                         u"%2 [1080p][39BEA80C].mkv"_s;
    return {
        { "a sequel season's releases beside the first season's, S2",
            { vinland.arg(u" S2"_s, u"01"_s), vinland.arg(QString(), u"01"_s), vinland.arg(u" S2"_s, u"02"_s),
                vinland.arg(QString(), u"02"_s) },
            { { u"Vinland Saga"_s,
                { vinland.arg(QString(), u"01"_s) + u" 1x1"_s, vinland.arg(QString(), u"02"_s) + u" 1x2"_s,
                    vinland.arg(u" S2"_s, u"01"_s) + u" 2x1"_s, vinland.arg(u" S2"_s, u"02"_s) + u" 2x2"_s } } },
            {}, {}, MediaKind::series },
        { "a sequel season's releases, 2nd Season",
            { kage.arg(u" 2nd Season"_s, u"01v2"_s), kage.arg(QString(), u"01"_s) },
            { { u"Kage no Jitsuryokusha ni Naritakute"_s,
                { kage.arg(QString(), u"01"_s) + u" 1x1"_s, kage.arg(u" 2nd Season"_s, u"01v2"_s) + u" 2x1"_s } } },
            {}, {}, MediaKind::series },
        { "a sequel season's release, Season 2, lying in the series folder",
            { u"[Grp] Mushoku Tensei Season 2 - 01 [1080p].mkv"_s },
            { { u"Mushoku Tensei"_s, { u"[Grp] Mushoku Tensei Season 2 - 01 [1080p].mkv 2x1"_s } } }, {}, {},
            MediaKind::series },
        { "both seasons' releases lying in the series folder",
            { u"[SubsPlease] Oshi no Ko S2 - 01 (1080p) [ABCD1234].mkv"_s,
                u"[SubsPlease] Oshi no Ko - 01 (1080p) [ABCD1234].mkv"_s },
            { { u"Oshi no Ko"_s,
                { u"[SubsPlease] Oshi no Ko - 01 (1080p) [ABCD1234].mkv 1x1"_s,
                    u"[SubsPlease] Oshi no Ko S2 - 01 (1080p) [ABCD1234].mkv 2x1"_s } } },
            {}, {}, MediaKind::series },
    };
}

/// Broadcasters' daily shows, named by the day they aired as the download managers and the scene
/// write it ("Show - 2024-03-14 - Title", "Show.2024.03.14.Guest.720p"), run together, or as a
/// replay's title gives it ("du 14 mars 2024"): days arrive in any order and leave once watched.
QList<Layout> dailyShows()
{
    const QStringList days = { u"Quotidien/Quotidien.2024.03.14.mkv"_s, u"Quotidien/Quotidien.2024.03.15.mkv"_s,
        u"Quotidien/Quotidien.2024.03.18.mkv"_s, u"Quotidien/Quotidien.2024.03.19.mkv"_s };
    return {
        { "a daily show's days arriving out of order", { days.at(1), days.at(0), days.at(2) },
            { { u"Quotidien"_s, withSlots({ days.at(0), days.at(1), days.at(2) }, { { 1, 1 }, { 1, 2 }, { 1, 3 } }) } },
            {}, {}, MediaKind::series },
        { "a daily show whose watched day is deleted", days,
            { { u"Quotidien"_s, withSlots(days, { { 1, 1 }, { 1, 2 }, { 1, 3 }, { 1, 4 } }) } }, {}, {},
            MediaKind::series, { days.at(0) },
            { { u"Quotidien"_s, withSlots(days.mid(1), { { 1, 1 }, { 1, 2 }, { 1, 3 } }) } } },
        { "a download manager's daily format, out of order",
            { u"The Daily Show/The Daily Show - 2024-03-15 - Guest Two.mkv"_s,
                u"The Daily Show/The Daily Show - 2024-03-14 - Guest One.mkv"_s },
            { { u"The Daily Show"_s,
                { u"The Daily Show/The Daily Show - 2024-03-14 - Guest One.mkv 1x1"_s,
                    u"The Daily Show/The Daily Show - 2024-03-15 - Guest Two.mkv 1x2"_s } } },
            {}, {}, MediaKind::series },
        { "a daily show's scene releases lying in the series folder",
            { u"The.Daily.Show.2024.03.15.Guest.Two.720p.WEB.h264-GRP.mkv"_s,
                u"The.Daily.Show.2024.03.14.Guest.One.720p.WEB.h264-GRP.mkv"_s },
            { { u"The Daily Show"_s,
                { u"The.Daily.Show.2024.03.14.Guest.One.720p.WEB.h264-GRP.mkv 1x1"_s,
                    u"The.Daily.Show.2024.03.15.Guest.Two.720p.WEB.h264-GRP.mkv 1x2"_s } } },
            {}, {}, MediaKind::series },
        { "a daily show's days run together",
            { u"Quotidien/Quotidien_20240315.mp4"_s, u"Quotidien/Quotidien_20240314.mp4"_s },
            { { u"Quotidien"_s,
                { u"Quotidien/Quotidien_20240314.mp4 1x1"_s, u"Quotidien/Quotidien_20240315.mp4 1x2"_s } } },
            {}, {}, MediaKind::series },
        { "a replay's day with its month's name",
            { u"Quotidien/Quotidien - Émission du 1er avril 2024.mp4"_s,
                u"Quotidien/Quotidien - Émission du 14 mars 2024.mp4"_s },
            { { u"Quotidien"_s,
                { u"Quotidien/Quotidien - Émission du 14 mars 2024.mp4 1x1"_s,
                    u"Quotidien/Quotidien - Émission du 1er avril 2024.mp4 1x2"_s } } },
            {}, {}, MediaKind::series },
    };
}

/// Specials, which the media servers file in season 0: an anime release's OVA, special or recap
/// ("- 12.5"), an unaired pilot, a bonus; each numbered by its own number or among the specials, never
/// moving the show's episodes. A file that gives no number takes the first its season leaves free.
QList<Layout> specials()
{
    const QString show = u"Spy x Family/[SubsPlease] Spy x Family - %1 (1080p) [ABCD1234].mkv"_s;
    return {
        { "an OVA arriving before the first episodes", { show.arg(u"OVA"_s), show.arg(u"01"_s), show.arg(u"02"_s) },
            { { u"Spy x Family"_s,
                { show.arg(u"OVA"_s) + u" 0x-1"_s, show.arg(u"01"_s) + u" 1x1"_s, show.arg(u"02"_s) + u" 1x2"_s } } },
            {}, {}, MediaKind::series, { show.arg(u"OVA"_s), show.arg(u"01"_s) },
            { { u"Spy x Family"_s, { show.arg(u"02"_s) + u" 1x2"_s } } } },
        { "a recap numbered between two episodes", { show.arg(u"12.5"_s), show.arg(u"12"_s), show.arg(u"13"_s) },
            { { u"Spy x Family"_s,
                { show.arg(u"12.5"_s) + u" 0x-1"_s, show.arg(u"12"_s) + u" 1x12"_s,
                    show.arg(u"13"_s) + u" 1x13"_s } } },
            {}, {}, MediaKind::series },
        { "numbered specials after a dash",
            { u"Bocchi the Rock/[Erai-raws] Bocchi the Rock - Special - 02 [1080p].mkv"_s,
                u"Bocchi the Rock/[Erai-raws] Bocchi the Rock - Special - 01 [1080p].mkv"_s,
                u"Bocchi the Rock/[Erai-raws] Bocchi the Rock - 01 [1080p].mkv"_s },
            { { u"Bocchi the Rock"_s,
                { u"Bocchi the Rock/[Erai-raws] Bocchi the Rock - Special - 01 [1080p].mkv 0x1"_s,
                    u"Bocchi the Rock/[Erai-raws] Bocchi the Rock - Special - 02 [1080p].mkv 0x2"_s,
                    u"Bocchi the Rock/[Erai-raws] Bocchi the Rock - 01 [1080p].mkv 1x1"_s } } },
            {}, {}, MediaKind::series },
        { "an unaired pilot arriving before the first episode",
            { u"Heroes/Heroes.Unaired.Pilot.720p.HDTV.x264.mkv"_s, u"Heroes/Heroes.S01E01.720p.HDTV.x264.mkv"_s },
            { { u"Heroes"_s,
                { u"Heroes/Heroes.Unaired.Pilot.720p.HDTV.x264.mkv 0x-1"_s,
                    u"Heroes/Heroes.S01E01.720p.HDTV.x264.mkv 1x1"_s } } },
            {}, {}, MediaKind::series },
        { "the show's film arriving before its episodes",
            { u"Firefly/Serenity.2005.1080p.BluRay.mkv"_s, u"Firefly/Firefly.S01E01.mkv"_s,
                u"Firefly/Firefly.S01E02.mkv"_s },
            { { u"Firefly"_s,
                { u"Firefly/Serenity.2005.1080p.BluRay.mkv 0x-1"_s, u"Firefly/Firefly.S01E01.mkv 1x1"_s,
                    u"Firefly/Firefly.S01E02.mkv 1x2"_s } } },
            {}, {}, MediaKind::series },
        { "specials in season 0 as the media servers name them",
            { u"Doctor Who (2005)/Season 00/Doctor.Who.2005.S00E01.mkv"_s,
                u"Doctor Who (2005)/Season 01/Doctor.Who.2005.S01E01.mkv"_s },
            { { u"Doctor Who"_s,
                { u"Doctor Who (2005)/Season 00/Doctor.Who.2005.S00E01.mkv 0x1"_s,
                    u"Doctor Who (2005)/Season 01/Doctor.Who.2005.S01E01.mkv 1x1"_s } } },
            {}, {}, MediaKind::series },
    };
}

/// A show numbered by its hundreds ("Dix.Pour.Cent.101") given a bonus or another copy of one episode:
/// the show's episodes stay where they are.
QList<Layout> numberedByHundredsWithExtras()
{
    const QStringList show = { u"Dix Pour Cent/Dix.Pour.Cent.101.mkv"_s, u"Dix Pour Cent/Dix.Pour.Cent.102.mkv"_s,
        u"Dix Pour Cent/Dix.Pour.Cent.201.mkv"_s, u"Dix Pour Cent/Dix.Pour.Cent.202.mkv"_s };
    const QStringList stored = withSlots(show, { { 1, 1 }, { 1, 2 }, { 2, 1 }, { 2, 2 } });
    const QString bonus = u"Dix Pour Cent/Dix Pour Cent - Bonus 1.mkv"_s;
    const QString copy = u"Dix Pour Cent/Dix Pour Cent - 01 VOSTFR.mkv"_s;
    return {
        { "a bonus beside a show numbered by its hundreds", show + QStringList { bonus },
            { { u"Dix Pour Cent"_s, QStringList { bonus + u" 0x1"_s } + stored } }, {}, {}, MediaKind::series,
            { bonus, show.at(0) }, { { u"Dix Pour Cent"_s, stored.mid(1) } } },
        { "another copy of an episode beside a show numbered by its hundreds", show + QStringList { copy },
            { { u"Dix Pour Cent"_s, QStringList { copy + u" 1x1"_s } + stored.first(1) + stored.mid(1) } },
            { copy, show.at(0) }, {}, MediaKind::series, { show.at(0), show.at(2) },
            { { u"Dix Pour Cent"_s, QStringList { copy + u" 1x1"_s, stored.at(1), stored.at(3) } } } },
    };
}

/// Documentaries released a part of a whole ("Planet.Earth.01of11"): the part is the episode.
QList<Layout> documentaryParts()
{
    const QString earth = u"Planet Earth/Planet.Earth.%1of11.720p.BluRay.x264.mkv"_s;
    return {
        { "a documentary's parts arriving out of order", { earth.arg(u"02"_s), earth.arg(u"01"_s) },
            { { u"Planet Earth"_s, { earth.arg(u"01"_s) + u" 1x1"_s, earth.arg(u"02"_s) + u" 1x2"_s } } }, {}, {},
            MediaKind::series },
    };
}

/// A film's larger copy in place of the one seen, or beside it in a folder shared with other films.
QList<Layout> filmCopies()
{
    return {
        { "a loose film replaced by a larger copy", { u"Heat.1995.720p.mkv"_s, u"Heat.1995.1080p.mkv"_s },
            { { u"Heat"_s, { u"Heat.1995.1080p.mkv"_s }, 1995 } }, { u"Heat.1995.720p.mkv"_s }, { 700, 1400 },
            MediaKind::movie, { u"Heat.1995.720p.mkv"_s }, { { u"Heat"_s, { u"Heat.1995.1080p.mkv"_s } } } },
        { "a larger copy beside a film in a folder shared with other films",
            { u"Divers/Heat.1995.720p.mkv"_s, u"Divers/Collateral.2004.1080p.mkv"_s, u"Divers/Heat.1995.1080p.mkv"_s },
            { { u"Heat"_s, { u"Divers/Heat.1995.1080p.mkv"_s }, 1995 },
                { u"Collateral"_s, { u"Divers/Collateral.2004.1080p.mkv"_s }, 2004 } },
            { u"Divers/Heat.1995.720p.mkv"_s }, { 700, 800, 1400 }, MediaKind::movie,
            { u"Divers/Heat.1995.720p.mkv"_s },
            { { u"Heat"_s, { u"Divers/Heat.1995.1080p.mkv"_s } },
                { u"Collateral"_s, { u"Divers/Collateral.2004.1080p.mkv"_s } } } },
    };
}

/// A film in one file, and the name and year the library must give it.
Layout oneFilm(const char* what, const QString& file, const QString& title, std::optional<int> year = std::nullopt)
{
    return { .what = what, .files = { file }, .titles = { { title, { file }, year } } };
}

/// Scene releases keep a film in a folder named for the release ("Title.Year.Source.Codec-GROUP"), its
/// file often named by the group's abbreviation, or hidden: the release's folder names the film, at any
/// depth. A release's folder holding two films names neither; a shelf's name with a year is no release's.
QList<Layout> sceneReleaseFolders()
{
    const QString heat = u"Heat.1995.1080p.BluRay.x264-AMIABLE/amiable-heat-1080p.mkv"_s;
    const QString samourai = u"Le.Samourai.1967.FRENCH.1080p.BluRay.x264-ROUGH/rough-lesamourai1080p.mkv"_s;
    const QString dune = u"Dune.2021.1080p.WEB-DL.DDP5.1.Atmos.H.264-GRP/a8f3c92e1b7d4f60.mkv"_s;
    const QString matrix = u"The.Matrix.1999.DVDRip.XviD-DiAMOND/CD%1/dmd-matrix-cd%1.avi"_s;
    const QString pack = u"Films.Pack.2020.1080p.BluRay.x264-GRP/"_s;
    return {
        oneFilm("a release's folder holding a file named by the group's abbreviation", heat, u"Heat"_s, 1995),
        oneFilm("a release's folder holding an abbreviation run together", samourai, u"Le Samourai"_s, 1967),
        oneFilm("a release's folder holding an obfuscated file", dune, u"Dune"_s, 2021),
        { .what = "a release on two CDs in CD folders, its files abbreviated",
            .files = { matrix.arg(1), matrix.arg(2) },
            .titles = { { u"The Matrix"_s, { matrix.arg(1), matrix.arg(2) }, 1999 } } },
        { .what = "a release's folder with its sample",
            .files = { heat, u"Heat.1995.1080p.BluRay.x264-AMIABLE/Sample/amiable-heat-sample.mkv"_s },
            .titles = { { u"Heat"_s, { heat }, 1995 } },
            .sizesMiB = { 700, 30 } },
        { .what = "releases' folders on a shelf",
            .files = { u"Nouveautés/"_s + heat, u"Nouveautés/"_s + dune },
            .titles
            = { { u"Heat"_s, { u"Nouveautés/"_s + heat }, 1995 }, { u"Dune"_s, { u"Nouveautés/"_s + dune }, 2021 } } },
        oneFilm("a release's folder alone on a shelf", u"Téléchargements/"_s + dune, u"Dune"_s, 2021),
        { .what = "a pack's folder holding two films names neither",
            .files = { pack + u"Heat.mkv"_s, pack + u"Collateral.mkv"_s },
            .titles
            = { { u"Heat"_s, { pack + u"Heat.mkv"_s } }, { u"Collateral"_s, { pack + u"Collateral.mkv"_s } } } },
        { .what = "shelves named with a year and a quality or a language",
            .files = { u"4K 2023/Oppenheimer.mkv"_s, u"Sorties 2023 VF/Anatomie.d.une.chute.mkv"_s },
            .titles = { { u"Oppenheimer"_s, { u"4K 2023/Oppenheimer.mkv"_s } },
                { u"Anatomie d une chute"_s, { u"Sorties 2023 VF/Anatomie.d.une.chute.mkv"_s } } } },
    };
}

/// Discs copied whole keep the formats' own folders ("BDMV/STREAM" holding numbered clips, "VIDEO_TS",
/// a camera's "PRIVATE/AVCHD"): they and their files name no film, the folder holding the disc does. A
/// title made of digits is still one.
QList<Layout> discFolders()
{
    const QString avatar = u"Avatar (2009)/BDMV/STREAM/"_s;
    return {
        { .what = "a Blu-ray's folders: the main stream and a menu",
            .files = { avatar + u"00800.m2ts"_s, avatar + u"00001.m2ts"_s },
            .titles = { { u"Avatar"_s, { avatar + u"00800.m2ts"_s }, 2009 } },
            .warned = { avatar + u"00001.m2ts"_s },
            .sizesMiB = { 25000, 12 } },
        oneFilm("a DVD's folder", u"La Haine (1995)/VIDEO_TS/VTS_01_1.VOB"_s, u"La Haine"_s, 1995),
        oneFilm(
            "a camera's disc folders", u"Vacances (2019)/PRIVATE/AVCHD/BDMV/STREAM/00000.MTS"_s, u"Vacances"_s, 2019),
        oneFilm("a Blu-ray's clip copied out of its folders", u"Avatar (2009)/00800.m2ts"_s, u"Avatar"_s, 2009),
        oneFilm("a Blu-ray in its film's folder on a shelf", u"Science-Fiction/"_s + avatar + u"00800.m2ts"_s,
            u"Avatar"_s, 2009),
        { .what = "films whose titles are numbers",
            .files = { u"Sam Mendes/1917.mkv"_s, u"300 (2006)/300.mkv"_s },
            .titles
            = { { u"1917"_s, { u"Sam Mendes/1917.mkv"_s } }, { u"300"_s, { u"300 (2006)/300.mkv"_s }, 2006 } } },
    };
}

/// Download managers and people sort a title without its article, written after a comma ("Godfather,
/// The (1972)", "Grand Bleu, Le"), or after the year ("Cave (2005), The"): the article is the title's.
QList<Layout> sortedTitles()
{
    const QString godfather = u"Godfather, The (1972)/Godfather, The (1972) Bluray-1080p.mkv"_s;
    const QString bleu = u"Grand Bleu, Le (1988)/Grand Bleu, Le (1988).mkv"_s;
    return {
        oneFilm("a download manager's « Title, The » folder and file", godfather, u"The Godfather"_s, 1972),
        oneFilm("« Title, The » loose, the year in brackets", u"Prestige, The [2006] [BluRay-1080p].mkv"_s,
            u"The Prestige"_s, 2006),
        { .what = "French articles after a comma",
            .files = { bleu, u"Armée des ombres, L' (1969).mkv"_s },
            .titles = { { u"Le Grand Bleu"_s, { bleu }, 1988 },
                { u"L'Armée des ombres"_s, { u"Armée des ombres, L' (1969).mkv"_s }, 1969 } } },
        oneFilm("the article after the year", u"Cave (2005), The.avi"_s, u"The Cave"_s, 2005),
        oneFilm("commas in a title that ends with no article", u"Crazy, Stupid, Love (2011).mkv"_s,
            u"Crazy, Stupid, Love"_s, 2011),
    };
}

/// An edition named after the title, as tinyMediaManager writes it ("Aliens - Director's Cut (1986)") or
/// people do ("Version longue", "Redux"), is no part of the title. A title that is an edition's name
/// stays one.
QList<Layout> editions()
{
    const QString aliens = u"Aliens - Director's Cut (1986)/Aliens - Director's Cut (1986) 1080p DTS.mkv"_s;
    const QString lotr = u"Le Seigneur des anneaux - La Communauté de l'anneau - Version longue (2001).mkv"_s;
    return {
        oneFilm("tinyMediaManager's edition in the folder and the file", aliens, u"Aliens"_s, 1986),
        oneFilm("a French long version, loose", lotr, u"Le Seigneur des anneaux La Communauté de l'anneau"_s, 2001),
        oneFilm("an edition's single word after the title", u"Apocalypse Now Redux (1979).mkv"_s, u"Apocalypse Now"_s,
            1979),
        { .what = "a Plex edition before the year",
            .files = { u"Blade Runner {edition-Final Cut} (1982).mkv"_s },
            .titles = { { u"Blade Runner"_s, { u"Blade Runner {edition-Final Cut} (1982).mkv"_s }, 1982 } } },
        oneFilm("a title that is an edition's name", u"The Final Cut (2004).mkv"_s, u"The Final Cut"_s, 2004),
    };
}

/// A saga's films numbered in their order on a shelf ("1 - Title (1981)", "01. Title"): the number is
/// no title. Titles that begin with a number ("1917", "300", "21 Jump Street", "9 (2009)", "2001 -
/// L'Odyssée de l'espace" with its colon as download managers write it) stay whole.
QList<Layout> sagaOrderNumbers()
{
    const QStringList indiana { u"Indiana Jones/1 - Les Aventuriers de l'arche perdue (1981).mkv"_s,
        u"Indiana Jones/2 - Indiana Jones et le Temple maudit (1984).mkv"_s,
        u"Indiana Jones/3 - Indiana Jones et la Dernière Croisade (1989).mkv"_s };
    const QStringList potter { u"Harry Potter/01. Harry Potter à l'école des sorciers (2001).mkv"_s,
        u"Harry Potter/02. Harry Potter et la Chambre des secrets (2002).mkv"_s };
    const QStringList parrain { u"Le Parrain/1 - Le Parrain (1972) CD1.avi"_s,
        u"Le Parrain/1 - Le Parrain (1972) CD2.avi"_s, u"Le Parrain/2 - Le Parrain 2 (1974).avi"_s };
    return {
        { .what = "a saga's films numbered in their order",
            .files = indiana,
            .titles = { { u"Les Aventuriers de l'arche perdue"_s, { indiana.at(0) }, 1981 },
                { u"Indiana Jones et le Temple maudit"_s, { indiana.at(1) }, 1984 },
                { u"Indiana Jones et la Dernière Croisade"_s, { indiana.at(2) }, 1989 } } },
        { .what = "a saga's films numbered in their order, a sample beside them",
            .files = indiana + QStringList { u"Indiana Jones/indiana.jones.sample.mkv"_s },
            .titles = { { u"Les Aventuriers de l'arche perdue"_s, { indiana.at(0) }, 1981 },
                { u"Indiana Jones et le Temple maudit"_s, { indiana.at(1) }, 1984 },
                { u"Indiana Jones et la Dernière Croisade"_s, { indiana.at(2) }, 1989 } } },
        { .what = "a saga's films numbered with a full stop",
            .files = potter,
            .titles = { { u"Harry Potter à l'école des sorciers"_s, { potter.at(0) }, 2001 },
                { u"Harry Potter et la Chambre des secrets"_s, { potter.at(1) }, 2002 } } },
        { .what = "a numbered saga holding a film in two parts",
            .files = parrain,
            .titles = { { u"Le Parrain"_s, { parrain.at(0), parrain.at(1) }, 1972 },
                { u"Le Parrain 2"_s, { parrain.at(2) }, 1974 } } },
        { .what = "titles made of numbers on shelves",
            .files = { u"Guerre/1917 (2019).mkv"_s, u"Guerre/300 (2006).mkv"_s, u"Comédies/21 Jump Street (2012).mkv"_s,
                u"Comédies/9 (2009).mkv"_s, u"Kubrick/2001 - L'Odyssée de l'espace (1968).mkv"_s,
                u"Kubrick/Shining (1980).mkv"_s },
            .titles = { { u"1917"_s, { u"Guerre/1917 (2019).mkv"_s }, 2019 },
                { u"300"_s, { u"Guerre/300 (2006).mkv"_s }, 2006 },
                { u"21 Jump Street"_s, { u"Comédies/21 Jump Street (2012).mkv"_s }, 2012 },
                { u"9"_s, { u"Comédies/9 (2009).mkv"_s }, 2009 },
                { u"2001 L'Odyssée de l'espace"_s, { u"Kubrick/2001 - L'Odyssée de l'espace (1968).mkv"_s }, 1968 },
                { u"Shining"_s, { u"Kubrick/Shining (1980).mkv"_s }, 1980 } } },
        { .what = "a title made of a number and a subtitle beside its first film",
            .files = { u"Zack Snyder/300 - La Naissance d'un empire (2014).mkv"_s, u"Zack Snyder/300 (2006).mkv"_s },
            .titles = { { u"300 La Naissance d'un empire"_s,
                            { u"Zack Snyder/300 - La Naissance d'un empire (2014).mkv"_s }, 2014 },
                { u"300"_s, { u"Zack Snyder/300 (2006).mkv"_s }, 2006 } } },
    };
}

/// Copies of one dated film lying loose in the film folder, a larger one added beside the first, in
/// either order, with other films or a download site's name: one title, the largest copy, the others
/// named. Without a year, or with two years, two files of one title are two films.
QList<Layout> looseCopies()
{
    const QString alien720 = u"Alien (1979) 720p.mkv"_s;
    const QString alien1080 = u"Alien (1979) 1080p.mkv"_s;
    const QString dotted720 = u"Alien.1979.720p.BluRay.x264-GRP.mkv"_s;
    const QString dotted2160 = u"Alien.1979.2160p.UHD.BluRay.x265-GRP.mkv"_s;
    const QString heat = u"Heat.1995.1080p.BluRay.x264-GRP.mkv"_s;
    const QString site = u"www.Torrent9.ph - Le Grand Bleu (1988) FRENCH DVDRip.avi"_s;
    const QString clean = u"Le Grand Bleu (1988) Bluray-1080p.mkv"_s;
    return {
        { "a larger copy added beside a loose film, then the first deleted", { alien720, alien1080 },
            { { u"Alien"_s, { alien1080 }, 1979 } }, { alien720 }, { 700, 1400 }, MediaKind::movie, { alien720 },
            { { u"Alien"_s, { alien1080 } } } },
        { "a larger copy among other loose films", { dotted720, heat, dotted2160 },
            { { u"Alien"_s, { dotted2160 }, 1979 }, { u"Heat"_s, { heat }, 1995 } }, { dotted720 }, { 700, 1400, 8000 },
            MediaKind::movie, { dotted720 }, { { u"Alien"_s, { dotted2160 } }, { u"Heat"_s, { heat } } } },
        { "a larger copy in another container", { u"Alien (1979).avi"_s, alien1080 },
            { { u"Alien"_s, { alien1080 }, 1979 } }, { u"Alien (1979).avi"_s }, { 700, 1400 } },
        { "copies of a film whose title is a number", { u"1917 (2019) 720p.mkv"_s, u"1917 (2019) 1080p.mkv"_s },
            { { u"1917"_s, { u"1917 (2019) 1080p.mkv"_s }, 2019 } }, { u"1917 (2019) 720p.mkv"_s }, { 700, 1400 },
            MediaKind::movie, { u"1917 (2019) 720p.mkv"_s }, { { u"1917"_s, { u"1917 (2019) 1080p.mkv"_s } } } },
        { "a download site's copy and a clean larger one", { site, clean }, { { u"Le Grand Bleu"_s, { clean }, 1988 } },
            { site }, { 700, 1400 }, MediaKind::movie, { site }, { { u"Le Grand Bleu"_s, { clean } } } },
        { "a smaller copy beside a loose film, then the larger deleted", { alien1080, alien720 },
            { { u"Alien"_s, { alien1080 }, 1979 } }, { alien720 }, { 1400, 700 }, MediaKind::movie, { alien1080 },
            { { u"Alien"_s, { alien720 } } } },
        { "two loose files of one title without a year", { u"Dune.avi"_s, u"Dune.1080p.mkv"_s },
            { { u"Dune"_s, { u"Dune.avi"_s } }, { u"Dune"_s, { u"Dune.1080p.mkv"_s } } }, {}, { 700, 1400 } },
        { "two loose films of one title and two years", { u"Dune (1984).mkv"_s, u"Dune (2021).mkv"_s },
            { { u"Dune"_s, { u"Dune (1984).mkv"_s }, 1984 }, { u"Dune"_s, { u"Dune (2021).mkv"_s }, 2021 } } },
    };
}

/// A series download manager's anime format with its absolute number on three digits and the
/// episode's title ("{Series Title} - {absolute:000} - {Episode Title}"): the number is the episode's,
/// counted across the show, and the title before it the show's. Old collections write a season's
/// episode the same way without a leading zero ("Friends - 101 - The One Where…").
QList<Layout> absoluteNumbersWithTitles()
{
    const QStringList fairyTail = { u"Fairy Tail/Fairy Tail - 098 - Natsu vs. Gildarts.mkv"_s,
        u"Fairy Tail/Fairy Tail - 099 - Welcome Back.mkv"_s, u"Fairy Tail/Fairy Tail - 100 - Strongest Team.mkv"_s,
        u"Fairy Tail/Fairy Tail - 101 - Edolas.mkv"_s };
    const QStringList friends = { u"Friends - 101 - The One Where Monica Gets a Roommate.avi"_s,
        u"Friends - 102 - The One with the Sonogram at the End.avi"_s,
        u"Friends - 201 - The One with Ross's New Girlfriend.avi"_s };
    return {
        { .what = "a download manager's anime format on three digits, across 99 and 100, watched ones deleted",
            .files = fairyTail,
            .titles = { { u"Fairy Tail"_s, withSlots(fairyTail, { { 1, 98 }, { 1, 99 }, { 1, 100 }, { 1, 101 } }) } },
            .kind = MediaKind::series,
            .leaving = fairyTail.first(2),
            .afterLeaving = { { u"Fairy Tail"_s, withSlots(fairyTail.mid(2), { { 1, 100 }, { 1, 101 } }) } } },
        { .what = "a download manager's anime format on three digits, its episode titles naming their numbers",
            .files = { u"Bleach/Bleach - 100 - Episode 100.mkv"_s, u"Bleach/Bleach - 099 - Episode 99.mkv"_s,
                u"Bleach/Bleach - 101 - The Substitute.mkv"_s },
            .titles = { { u"Bleach"_s,
                { u"Bleach/Bleach - 099 - Episode 99.mkv 1x99"_s, u"Bleach/Bleach - 100 - Episode 100.mkv 1x100"_s,
                    u"Bleach/Bleach - 101 - The Substitute.mkv 1x101"_s } } },
            .kind = MediaKind::series,
            .leaving = { u"Bleach/Bleach - 099 - Episode 99.mkv"_s },
            .afterLeaving = { { u"Bleach"_s,
                { u"Bleach/Bleach - 100 - Episode 100.mkv 1x100"_s,
                    u"Bleach/Bleach - 101 - The Substitute.mkv 1x101"_s } } } },
        { .what = "a download manager's anime format on three digits, lying in the series folder",
            .files = { u"Fairy Tail - 100 - Strongest Team.mkv"_s, u"Fairy Tail - 099 - Welcome Back.mkv"_s },
            .titles = { { u"Fairy Tail"_s,
                { u"Fairy Tail - 099 - Welcome Back.mkv 1x99"_s, u"Fairy Tail - 100 - Strongest Team.mkv 1x100"_s } } },
            .kind = MediaKind::series },
        { .what = "an old collection's numbers carrying the season, with episode titles, in the series folder",
            .files = friends,
            .titles = { { u"Friends"_s, withSlots(friends, { { 1, 1 }, { 1, 2 }, { 2, 1 } }) } },
            .kind = MediaKind::series },
    };
}

/// A daily show as the series download managers file it, in a season folder named for the year
/// ("Season 2024"): a year numbers no season (the identified record counts its seasons from 1), so
/// the days of every year folder are counted in the order they aired, in one season.
QList<Layout> dailyShowsInYearFolders()
{
    const QStringList tds = { u"The Daily Show/Season 2024/The Daily Show - 2024-01-09 - Guest Two.mkv"_s,
        u"The Daily Show/Season 2023/The Daily Show - 2023-12-18 - Guest One.mkv"_s,
        u"The Daily Show/Season 2024/The Daily Show - 2024-01-10 - Guest Three.mkv"_s };
    const QStringList quotidien = { u"Quotidien (2017)/Saison 2024/Quotidien.2024.03.11.FRENCH.720p.WEB.x264-GRP.mkv"_s,
        u"Quotidien (2017)/Saison 2024/Quotidien.2024.03.12.FRENCH.720p.WEB.x264-GRP.mkv"_s };
    return {
        { .what = "a download manager's daily format in year folders across the new year, last year's day deleted",
            .files = tds,
            .titles = { { u"The Daily Show"_s,
                withSlots({ tds.at(1), tds.at(0), tds.at(2) }, { { 1, 1 }, { 1, 2 }, { 1, 3 } }) } },
            .kind = MediaKind::series,
            .leaving = { tds.at(1) },
            .afterLeaving = { { u"The Daily Show"_s, withSlots({ tds.at(0), tds.at(2) }, { { 1, 1 }, { 1, 2 } }) } } },
        { .what = "a dated show's scene releases in a French year folder, the show's year on its folder",
            .files = quotidien,
            .titles = { { u"Quotidien"_s, withSlots(quotidien, { { 1, 1 }, { 1, 2 } }), 2017 } },
            .kind = MediaKind::series },
    };
}

/// A shelf holding the episodes of several shows named by their air dates or as parts of a whole
/// ("Émissions/Quotidien.2024.03.14…", "Documentaires/BBC.Blue.Planet.II.1of7…"): each show is one
/// of its own, named by its files, the broadcaster a documentary's release begins with set aside.
QList<Layout> showsLooseOnShelves()
{
    const QStringList talk = { u"Émissions/Quotidien.2024.03.14.FRENCH.720p.WEB.x264-GRP.mkv"_s,
        u"Émissions/Late.Night.with.Seth.Meyers.2024.03.14.Guest.720p.WEB.h264-GRP.mkv"_s,
        u"Émissions/Quotidien.2024.03.15.FRENCH.720p.WEB.x264-GRP.mkv"_s,
        u"Émissions/Late.Night.with.Seth.Meyers.2024.03.15.Guest.720p.WEB.h264-GRP.mkv"_s };
    const QStringList docs = { u"Documentaires/BBC.Blue.Planet.II.2of7.720p.HDTV.x264-GRP.mkv"_s,
        u"Documentaires/Nat.Geo.Mars.1of6.720p.HDTV.x264-GRP.mkv"_s,
        u"Documentaires/BBC.Blue.Planet.II.1of7.720p.HDTV.x264-GRP.mkv"_s };
    return {
        { .what = "two daily shows loose on a shelf, one's watched day deleted",
            .files = talk,
            .titles = { { u"Quotidien"_s, withSlots({ talk.at(0), talk.at(2) }, { { 1, 1 }, { 1, 2 } }) },
                { u"Late Night with Seth Meyers"_s, withSlots({ talk.at(1), talk.at(3) }, { { 1, 1 }, { 1, 2 } }) } },
            .kind = MediaKind::series,
            .leaving = { talk.at(0) },
            .afterLeaving = { { u"Quotidien"_s, withSlots({ talk.at(2) }, { { 1, 1 } }) },
                { u"Late Night with Seth Meyers"_s, withSlots({ talk.at(1), talk.at(3) }, { { 1, 1 }, { 1, 2 } }) } } },
        { .what = "two documentaries counted as parts of a whole loose on a shelf",
            .files = docs,
            .titles = { { u"Blue Planet II"_s, withSlots({ docs.at(2), docs.at(0) }, { { 1, 1 }, { 1, 2 } }) },
                { u"Mars"_s, withSlots({ docs.at(1) }, { { 1, 1 } }) } },
            .kind = MediaKind::series },
        { .what = "a dated show and a show marked by season and episode loose on a shelf",
            .files = { u"À regarder/Quotidien.2024.03.14.mkv"_s, u"À regarder/Dark.S01E01.mkv"_s },
            .titles = { { u"Quotidien"_s, { u"À regarder/Quotidien.2024.03.14.mkv 1x1"_s } },
                { u"Dark"_s, { u"À regarder/Dark.S01E01.mkv 1x1"_s } } },
            .kind = MediaKind::series },
    };
}

/// A season pack lies in a shelf as the show's own folder ("Terminées/The.Bear.S01.1080p.WEB…"):
/// the shelf is no show. A pack named otherwise in a show's folder whose episodes name that show is
/// one of its seasons.
QList<Layout> seasonPacksOnShelves()
{
    const QString bear = u"Terminées/The.Bear.S01.1080p.WEB.h264-GRP/The.Bear.S01E%1.1080p.WEB.h264-GRP.mkv"_s;
    const QString dark
        = u"Séries finies/Dark.S0%1.1080p.NF.WEB-DL.x264-GRP/Dark.S0%1E01.1080p.NF.WEB-DL.x264-GRP.mkv"_s;
    const QString bureau = u"Le Bureau des Légendes/The.Bureau.S01.FRENCH.720p.WEB.x264-GRP/"
                           u"Le.Bureau.des.Legendes.S01E0%1.FRENCH.720p.WEB.x264-GRP.mkv"_s;
    return {
        { .what = "a finished shelf holding one show's season pack",
            .files = { bear.arg(u"01"_s), bear.arg(u"02"_s) },
            .titles
            = { { u"The Bear"_s, withSlots({ bear.arg(u"01"_s), bear.arg(u"02"_s) }, { { 1, 1 }, { 1, 2 } }) } },
            .kind = MediaKind::series },
        { .what = "a shelf holding two season packs of one show",
            .files = { dark.arg(2), dark.arg(1) },
            .titles = { { u"Dark"_s, withSlots({ dark.arg(1), dark.arg(2) }, { { 1, 1 }, { 2, 1 } }) } },
            .kind = MediaKind::series },
        { .what = "a show's folder holding a pack named in another language, its episodes naming the show",
            .files = { bureau.arg(1), bureau.arg(2) },
            .titles
            = { { u"Le Bureau des Légendes"_s, withSlots({ bureau.arg(1), bureau.arg(2) }, { { 1, 1 }, { 1, 2 } }) } },
            .kind = MediaKind::series },
    };
}

/// The folders media servers keep a show's specials in ("Specials", "Spéciaux", an anime's "OVA"):
/// season 0, its files without a number on no episode, not even one of the catalogue's specials.
QList<Layout> specialsFolders()
{
    const QStringList downton = { u"Downton Abbey/Specials/Downton Abbey - The London Season.mkv"_s,
        u"Downton Abbey/Season 1/Downton Abbey - S01E01.mkv"_s,
        u"Downton Abbey/Specials/Downton Abbey - Christmas at Downton Abbey.mkv"_s };
    const QString spy = u"Spy x Family/%1[SubsPlease] Spy x Family - 01 (1080p) [ABCD1234].mkv"_s;
    return {
        { .what = "unnumbered specials in a Specials folder, the first by name deleted",
            .files = downton,
            .titles = { { u"Downton Abbey"_s,
                withSlots({ downton.at(2), downton.at(0), downton.at(1) }, { { 0, -1 }, { 0, -1 }, { 1, 1 } }) } },
            .kind = MediaKind::series,
            .leaving = { downton.at(2) },
            .afterLeaving
            = { { u"Downton Abbey"_s, withSlots({ downton.at(0), downton.at(1) }, { { 0, -1 }, { 1, 1 } }) } } },
        { .what = "a pilot in a French Spéciaux folder",
            .files = { u"Kaamelott/Spéciaux/Kaamelott - Pilote.mkv"_s, u"Kaamelott/Saison 1/Kaamelott.S01E01.mkv"_s },
            .titles = { { u"Kaamelott"_s,
                { u"Kaamelott/Spéciaux/Kaamelott - Pilote.mkv 0x-1"_s,
                    u"Kaamelott/Saison 1/Kaamelott.S01E01.mkv 1x1"_s } } },
            .kind = MediaKind::series },
        { .what = "an anime's OVA folder beside its episodes",
            .files = { spy.arg(u"OVA/"_s), spy.arg(QString()) },
            .titles = { { u"Spy x Family"_s, { spy.arg(u"OVA/"_s) + u" 0x1"_s, spy.arg(QString()) + u" 1x1"_s } } },
            .kind = MediaKind::series },
    };
}

/// Extras folders inside a show's folder as Jellyfin and Plex name them ("Other", "Clips", "Scenes",
/// "Backdrops") and a box set's bonus disc: the show's own, never a show. A shelf named so is a shelf.
QList<Layout> extrasInShowFolders()
{
    const QStringList episodes = { u"Breaking Bad/Season 1/Breaking.Bad.S01E01.720p.mkv"_s,
        u"Breaking Bad/Season 1/Breaking.Bad.S01E02.720p.mkv"_s };
    const QStringList shown = withSlots(episodes, { { 1, 1 }, { 1, 2 } });
    QList<Layout> layouts;
    for (const QString& extra : { u"Breaking Bad/Other/Original Pilot Script Reading.mkv"_s,
             u"Breaking Bad/Clips/Best moments.mkv"_s, u"Breaking Bad/Scenes/Pizza on the roof.mkv"_s,
             u"Breaking Bad/Backdrops/Theme.mkv"_s, u"Breaking Bad/Bonus Disc/Making of.mkv"_s,
             u"Breaking Bad/Season 1/Special Features/Inside Breaking Bad.mkv"_s }) {
        layouts.append({ .what = "an extras folder inside a show's folder",
            .files = episodes + QStringList { extra },
            .titles = { { u"Breaking Bad"_s, shown } },
            .kind = MediaKind::series });
    }
    layouts.append({ .what = "a shelf named Other holding show folders",
        .files = { u"Other/Dark/Dark.S01E01.mkv"_s, u"Other/Lupin/Lupin.S01E01.mkv"_s },
        .titles = { { u"Dark"_s, { u"Other/Dark/Dark.S01E01.mkv 1x1"_s } },
            { u"Lupin"_s, { u"Other/Lupin/Lupin.S01E01.mkv 1x1"_s } } },
        .kind = MediaKind::series });
    return layouts;
}

/// A whole show's box set named for it ("Friends Complete Series 1-10", "Seinfeld - The Complete
/// Series"): those words and the range name no show.
QList<Layout> boxSets()
{
    return {
        { .what = "box sets of complete series",
            .files = { u"Friends Complete Series 1-10/Season 2/Friends.S02E01.mkv"_s,
                u"Friends Complete Series 1-10/Season 1/Friends.S01E01.mkv"_s,
                u"Seinfeld - The Complete Series/Season 1/Seinfeld.S01E01.mkv"_s },
            .titles = { { u"Friends"_s,
                            { u"Friends Complete Series 1-10/Season 1/Friends.S01E01.mkv 1x1"_s,
                                u"Friends Complete Series 1-10/Season 2/Friends.S02E01.mkv 2x1"_s } },
                { u"Seinfeld"_s, { u"Seinfeld - The Complete Series/Season 1/Seinfeld.S01E01.mkv 1x1"_s } } },
            .kind = MediaKind::series },
    };
}

QList<Layout> rows()
{
    QList<Layout> rows {
        { "disc folders holding files of one name",
            { u"La Cité de la peur (1994)/CD2/La.Cite.de.la.peur.1994.FRENCH.DVDRip.XviD.avi"_s,
                u"La Cité de la peur (1994)/CD1/La.Cite.de.la.peur.1994.FRENCH.DVDRip.XviD.avi"_s },
            { { u"La Cité de la peur"_s,
                { u"La Cité de la peur (1994)/CD1/La.Cite.de.la.peur.1994.FRENCH.DVDRip.XviD.avi"_s,
                    u"La Cité de la peur (1994)/CD2/La.Cite.de.la.peur.1994.FRENCH.DVDRip.XviD.avi"_s } } } },
        { "disc folders holding files named for their disc",
            { u"Le Dîner de cons (1998)/Disc 1/cd1.avi"_s, u"Le Dîner de cons (1998)/Disc 2/cd2.avi"_s },
            { { u"Le Dîner de cons"_s,
                { u"Le Dîner de cons (1998)/Disc 1/cd1.avi"_s, u"Le Dîner de cons (1998)/Disc 2/cd2.avi"_s } } } },
        { "files named for their disc alone",
            { u"Le Dîner de cons (1998)/cd1.avi"_s, u"Le Dîner de cons (1998)/cd2.avi"_s },
            { { u"Le Dîner de cons"_s,
                { u"Le Dîner de cons (1998)/cd1.avi"_s, u"Le Dîner de cons (1998)/cd2.avi"_s } } } },
        { "part words after the release words, in the film's folder",
            { u"Les Visiteurs (1993)/Les.Visiteurs.FRENCH.DVDRip.XviD.Part1.avi"_s,
                u"Les Visiteurs (1993)/Les.Visiteurs.FRENCH.DVDRip.XviD.Part2.avi"_s },
            { { u"Les Visiteurs"_s,
                { u"Les Visiteurs (1993)/Les.Visiteurs.FRENCH.DVDRip.XviD.Part1.avi"_s,
                    u"Les Visiteurs (1993)/Les.Visiteurs.FRENCH.DVDRip.XviD.Part2.avi"_s } } } },
        { "part words without a year, in the film's dated folder",
            { u"Film (2010)/Film.Part1.avi"_s, u"Film (2010)/Film.Part2.avi"_s },
            { { u"Film"_s, { u"Film (2010)/Film.Part1.avi"_s, u"Film (2010)/Film.Part2.avi"_s } } } },
        { "loose, part words after the release words",
            { u"Les.Visiteurs.FRENCH.DVDRip.XviD.Part2.avi"_s, u"Les.Visiteurs.FRENCH.DVDRip.XviD.Part1.avi"_s },
            { { u"Les Visiteurs"_s,
                { u"Les.Visiteurs.FRENCH.DVDRip.XviD.Part1.avi"_s,
                    u"Les.Visiteurs.FRENCH.DVDRip.XviD.Part2.avi"_s } } } },
        { "loose, DVD", { u"Le.Grand.Bleu.1988.DVD1.mkv"_s, u"Le.Grand.Bleu.1988.DVD2.mkv"_s },
            { { u"Le Grand Bleu"_s, { u"Le.Grand.Bleu.1988.DVD1.mkv"_s, u"Le.Grand.Bleu.1988.DVD2.mkv"_s } } } },
        { "loose, pt", { u"Cyrano.de.Bergerac.1990.pt1.avi"_s, u"Cyrano.de.Bergerac.1990.pt2.avi"_s },
            { { u"Cyrano de Bergerac"_s,
                { u"Cyrano.de.Bergerac.1990.pt1.avi"_s, u"Cyrano.de.Bergerac.1990.pt2.avi"_s } } } },
        { "loose, 1of2", { u"Jean.de.Florette.1986.2of2.avi"_s, u"Jean.de.Florette.1986.1of2.avi"_s },
            { { u"Jean de Florette"_s,
                { u"Jean.de.Florette.1986.1of2.avi"_s, u"Jean.de.Florette.1986.2of2.avi"_s } } } },
        { "loose, CDA", { u"Manon.des.Sources.1986.CDA.avi"_s, u"Manon.des.Sources.1986.CDB.avi"_s },
            { { u"Manon des Sources"_s,
                { u"Manon.des.Sources.1986.CDA.avi"_s, u"Manon.des.Sources.1986.CDB.avi"_s } } } },
        { "loose, Teil", { u"Das.Boot.1981.Teil.1.mkv"_s, u"Das.Boot.1981.Teil.2.mkv"_s },
            { { u"Das Boot"_s, { u"Das.Boot.1981.Teil.1.mkv"_s, u"Das.Boot.1981.Teil.2.mkv"_s } } } },
        { "loose, Parte", { u"La.Vita.e.Bella.1997.Parte.1.avi"_s, u"La.Vita.e.Bella.1997.Parte.2.avi"_s },
            { { u"La Vita e Bella"_s,
                { u"La.Vita.e.Bella.1997.Parte.1.avi"_s, u"La.Vita.e.Bella.1997.Parte.2.avi"_s } } } },
        { "loose, Disco",
            { u"El.Laberinto.del.Fauno.2006.Disco.1.mkv"_s, u"El.Laberinto.del.Fauno.2006.Disco.2.mkv"_s },
            { { u"El Laberinto del Fauno"_s,
                { u"El.Laberinto.del.Fauno.2006.Disco.1.mkv"_s, u"El.Laberinto.del.Fauno.2006.Disco.2.mkv"_s } } } },
        { "loose, the disc first", { u"CD1.La.Haine.1995.avi"_s, u"CD2.La.Haine.1995.avi"_s },
            { { u"La Haine"_s, { u"CD1.La.Haine.1995.avi"_s, u"CD2.La.Haine.1995.avi"_s } } } },
        { "loose, as renamed without a year", { u"Les Visiteurs - disque 1.avi"_s, u"Les Visiteurs - disque 2.avi"_s },
            { { u"Les Visiteurs"_s, { u"Les Visiteurs - disque 1.avi"_s, u"Les Visiteurs - disque 2.avi"_s } } } },
        { "loose, as renamed with the year",
            { u"Les Visiteurs (1993) - partie 1.avi"_s, u"Les Visiteurs (1993) - partie 2.avi"_s },
            { { u"Les Visiteurs"_s,
                { u"Les Visiteurs (1993) - partie 1.avi"_s, u"Les Visiteurs (1993) - partie 2.avi"_s } } } },

        // The rarer namings of a film's parts.
        { "loose, CD-A",
            { u"Les.Visiteurs.1993.FRENCH.DVDRip.CD-A.avi"_s, u"Les.Visiteurs.1993.FRENCH.DVDRip.CD-B.avi"_s },
            { { u"Les Visiteurs"_s,
                { u"Les.Visiteurs.1993.FRENCH.DVDRip.CD-A.avi"_s,
                    u"Les.Visiteurs.1993.FRENCH.DVDRip.CD-B.avi"_s } } } },
        { "loose, CD1of2", { u"Les.Visiteurs.1993.CD2of2.avi"_s, u"Les.Visiteurs.1993.CD1of2.avi"_s },
            { { u"Les Visiteurs"_s, { u"Les.Visiteurs.1993.CD1of2.avi"_s, u"Les.Visiteurs.1993.CD2of2.avi"_s } } } },
        { "loose, Disc One", { u"Les.Visiteurs.1993.Disc.One.avi"_s, u"Les.Visiteurs.1993.Disc.Two.avi"_s },
            { { u"Les Visiteurs"_s,
                { u"Les.Visiteurs.1993.Disc.One.avi"_s, u"Les.Visiteurs.1993.Disc.Two.avi"_s } } } },
        { "loose, Part I after the year", { u"Les.Visiteurs.1993.Part.II.avi"_s, u"Les.Visiteurs.1993.Part.I.avi"_s },
            { { u"Les Visiteurs"_s, { u"Les.Visiteurs.1993.Part.I.avi"_s, u"Les.Visiteurs.1993.Part.II.avi"_s } } } },
        { "Partie I after the year, in a folder",
            { u"Les Visiteurs/Les.Visiteurs.1993.Partie.I.avi"_s, u"Les Visiteurs/Les.Visiteurs.1993.Partie.II.avi"_s },
            { { u"Les Visiteurs"_s,
                { u"Les Visiteurs/Les.Visiteurs.1993.Partie.I.avi"_s,
                    u"Les Visiteurs/Les.Visiteurs.1993.Partie.II.avi"_s } } } },
        { "Part II before the year is a title",
            { u"The.Godfather.1972.1080p.mkv"_s, u"The.Godfather.Part.II.1974.1080p.mkv"_s },
            { { u"The Godfather"_s, { u"The.Godfather.1972.1080p.mkv"_s } },
                { u"The Godfather Part II"_s, { u"The.Godfather.Part.II.1974.1080p.mkv"_s } } } },

        // Collections: a folder's year is the film's only in the film's own folder.
        { "a collection with a year range",
            { u"Hunger Games (2012-2015)/The.Hunger.Games.Mockingjay.Part.1.1080p.BluRay.x264.mkv"_s,
                u"Hunger Games (2012-2015)/The.Hunger.Games.Mockingjay.Part.2.1080p.BluRay.x264.mkv"_s },
            { { u"The Hunger Games Mockingjay Part 1"_s,
                  { u"Hunger Games (2012-2015)/The.Hunger.Games.Mockingjay.Part.1.1080p.BluRay.x264.mkv"_s } },
                { u"The Hunger Games Mockingjay Part 2"_s,
                    { u"Hunger Games (2012-2015)/The.Hunger.Games.Mockingjay.Part.2.1080p.BluRay.x264.mkv"_s } } } },
        { "a collection with a year range, not in brackets",
            { u"The Hunger Games Collection 2012-2015/The.Hunger.Games.Mockingjay.Part.1.1080p.mkv"_s,
                u"The Hunger Games Collection 2012-2015/The.Hunger.Games.Mockingjay.Part.2.1080p.mkv"_s },
            { { u"The Hunger Games Mockingjay Part 1"_s,
                  { u"The Hunger Games Collection 2012-2015/The.Hunger.Games.Mockingjay.Part.1.1080p.mkv"_s } },
                { u"The Hunger Games Mockingjay Part 2"_s,
                    { u"The Hunger Games Collection 2012-2015/The.Hunger.Games.Mockingjay.Part.2.1080p.mkv"_s } } } },
        { "a range holding its saga's title",
            { u"Hunger Games (2012-2015)/Hunger.Games.Part.1.mkv"_s,
                u"Hunger Games (2012-2015)/Hunger.Games.Part.2.mkv"_s },
            { { u"Hunger Games Part 1"_s, { u"Hunger Games (2012-2015)/Hunger.Games.Part.1.mkv"_s } },
                { u"Hunger Games Part 2"_s, { u"Hunger Games (2012-2015)/Hunger.Games.Part.2.mkv"_s } } } },
        { "a folder of one year and another title",
            { u"Hunger Games (2012)/The.Hunger.Games.Mockingjay.Part.1.1080p.mkv"_s,
                u"Hunger Games (2012)/The.Hunger.Games.Mockingjay.Part.2.1080p.mkv"_s },
            { { u"The Hunger Games Mockingjay Part 1"_s,
                  { u"Hunger Games (2012)/The.Hunger.Games.Mockingjay.Part.1.1080p.mkv"_s } },
                { u"The Hunger Games Mockingjay Part 2"_s,
                    { u"Hunger Games (2012)/The.Hunger.Games.Mockingjay.Part.2.1080p.mkv"_s } } } },
        { "a dated collection holding a film and a saga's two films",
            { u"Twilight (2008)/Twilight.FRENCH.DVDRip.avi"_s,
                u"Twilight (2008)/Twilight.Chapitre.5.Revelation.Partie.1.FRENCH.mkv"_s,
                u"Twilight (2008)/Twilight.Chapitre.5.Revelation.Partie.2.FRENCH.mkv"_s },
            { { u"Twilight"_s, { u"Twilight (2008)/Twilight.FRENCH.DVDRip.avi"_s } },
                { u"Twilight Chapitre 5 Revelation Partie 1"_s,
                    { u"Twilight (2008)/Twilight.Chapitre.5.Revelation.Partie.1.FRENCH.mkv"_s } },
                { u"Twilight Chapitre 5 Revelation Partie 2"_s,
                    { u"Twilight (2008)/Twilight.Chapitre.5.Revelation.Partie.2.FRENCH.mkv"_s } } } },
        { "an undated collection",
            { u"Harry Potter Collection/Harry.Potter.and.the.Deathly.Hallows.Part.1.1080p.mkv"_s,
                u"Harry Potter Collection/Harry.Potter.and.the.Deathly.Hallows.Part.2.1080p.mkv"_s },
            { { u"Harry Potter and the Deathly Hallows Part 1"_s,
                  { u"Harry Potter Collection/Harry.Potter.and.the.Deathly.Hallows.Part.1.1080p.mkv"_s } },
                { u"Harry Potter and the Deathly Hallows Part 2"_s,
                    { u"Harry Potter Collection/Harry.Potter.and.the.Deathly.Hallows.Part.2.1080p.mkv"_s } } } },
        { "films in parts in their own folders inside a collection",
            { u"Trilogie Marcel Pagnol/Jean de Florette (1986)/cd1.avi"_s,
                u"Trilogie Marcel Pagnol/Jean de Florette (1986)/cd2.avi"_s,
                u"Trilogie Marcel Pagnol/Manon des sources (1986)/cd1.avi"_s,
                u"Trilogie Marcel Pagnol/Manon des sources (1986)/cd2.avi"_s },
            { { u"Jean de Florette"_s,
                  { u"Trilogie Marcel Pagnol/Jean de Florette (1986)/cd1.avi"_s,
                      u"Trilogie Marcel Pagnol/Jean de Florette (1986)/cd2.avi"_s } },
                { u"Manon des sources"_s,
                    { u"Trilogie Marcel Pagnol/Manon des sources (1986)/cd1.avi"_s,
                        u"Trilogie Marcel Pagnol/Manon des sources (1986)/cd2.avi"_s } } } },
        { "a loose film beside a film in parts in its disc folders",
            { u"La Cité de la peur (1994)/CD1/La.Cite.de.la.peur.1994.FRENCH.DVDRip.XviD.avi"_s,
                u"La Cité de la peur (1994)/CD2/La.Cite.de.la.peur.1994.FRENCH.DVDRip.XviD.avi"_s,
                u"Drive.2011.mkv"_s },
            { { u"La Cité de la peur"_s,
                  { u"La Cité de la peur (1994)/CD1/La.Cite.de.la.peur.1994.FRENCH.DVDRip.XviD.avi"_s,
                      u"La Cité de la peur (1994)/CD2/La.Cite.de.la.peur.1994.FRENCH.DVDRip.XviD.avi"_s } },
                { u"Drive"_s, { u"Drive.2011.mkv"_s } } } },
        { "a film in parts alone in its own folder inside a collection",
            { u"Trilogie Marcel Pagnol/Jean de Florette (1986)/cd1.avi"_s,
                u"Trilogie Marcel Pagnol/Jean de Florette (1986)/cd2.avi"_s },
            { { u"Jean de Florette"_s,
                { u"Trilogie Marcel Pagnol/Jean de Florette (1986)/cd1.avi"_s,
                    u"Trilogie Marcel Pagnol/Jean de Florette (1986)/cd2.avi"_s } } } },
        { "a film's own dated folder inside a collection",
            { u"Collection (2001-2011)/Film (2010)/Film.Part1.avi"_s,
                u"Collection (2001-2011)/Film (2010)/Film.Part2.avi"_s },
            { { u"Film"_s,
                { u"Collection (2001-2011)/Film (2010)/Film.Part1.avi"_s,
                    u"Collection (2001-2011)/Film (2010)/Film.Part2.avi"_s } } } },

        // Two films never join, nor two releases of one.
        { "loose « - partie N » of two films",
            { u"Harry Potter et les reliques de la mort - partie 1.mkv"_s,
                u"Harry Potter et les reliques de la mort - partie 2.mkv"_s },
            { { u"Harry Potter et les reliques de la mort partie 1"_s,
                  { u"Harry Potter et les reliques de la mort - partie 1.mkv"_s } },
                { u"Harry Potter et les reliques de la mort partie 2"_s,
                    { u"Harry Potter et les reliques de la mort - partie 2.mkv"_s } } } },
        { "loose, two releases of a film in parts",
            { u"La.Cite.de.la.Peur.1994.FRENCH.DVDRip.XviD-GRP1.CD1.avi"_s,
                u"La.Cite.de.la.Peur.1994.FRENCH.DVDRip.XviD-GRP1.CD2.avi"_s,
                u"La.Cite.de.la.Peur.1994.FRENCH.DVDRip.x264-GRP2.CD1.mkv"_s,
                u"La.Cite.de.la.Peur.1994.FRENCH.DVDRip.x264-GRP2.CD2.mkv"_s },
            { { u"La Cite de la Peur"_s,
                  { u"La.Cite.de.la.Peur.1994.FRENCH.DVDRip.XviD-GRP1.CD1.avi"_s,
                      u"La.Cite.de.la.Peur.1994.FRENCH.DVDRip.XviD-GRP1.CD2.avi"_s } },
                { u"La Cite de la Peur"_s,
                    { u"La.Cite.de.la.Peur.1994.FRENCH.DVDRip.x264-GRP2.CD1.mkv"_s,
                        u"La.Cite.de.la.Peur.1994.FRENCH.DVDRip.x264-GRP2.CD2.mkv"_s } } } },
        { "two releases of a film in parts, in its folder",
            { u"La Cité de la peur (1994)/La.Cite.de.la.Peur.1994.FRENCH.DVDRip.XviD-GRP1.CD1.avi"_s,
                u"La Cité de la peur (1994)/La.Cite.de.la.Peur.1994.FRENCH.DVDRip.XviD-GRP1.CD2.avi"_s,
                u"La Cité de la peur (1994)/La.Cite.de.la.Peur.1994.FRENCH.DVDRip.x264-GRP2.CD1.mkv"_s,
                u"La Cité de la peur (1994)/La.Cite.de.la.Peur.1994.FRENCH.DVDRip.x264-GRP2.CD2.mkv"_s },
            { { u"La Cité de la peur"_s,
                { u"La Cité de la peur (1994)/La.Cite.de.la.Peur.1994.FRENCH.DVDRip.x264-GRP2.CD1.mkv"_s,
                    u"La Cité de la peur (1994)/La.Cite.de.la.Peur.1994.FRENCH.DVDRip.x264-GRP2.CD2.mkv"_s } } },
            { u"La Cité de la peur (1994)/La.Cite.de.la.Peur.1994.FRENCH.DVDRip.XviD-GRP1.CD1.avi"_s,
                u"La Cité de la peur (1994)/La.Cite.de.la.Peur.1994.FRENCH.DVDRip.XviD-GRP1.CD2.avi"_s },
            { 750, 600, 700, 700 } },
        { "a whole encode larger than the parts beside them",
            { u"La Cité de la peur (1994)/La.Cite.de.la.Peur.1994.1080p.BluRay.x264.mkv"_s,
                u"La Cité de la peur (1994)/La.Cite.de.la.Peur.1994.FRENCH.DVDRip.XviD.CD1.avi"_s,
                u"La Cité de la peur (1994)/La.Cite.de.la.Peur.1994.FRENCH.DVDRip.XviD.CD2.avi"_s },
            { { u"La Cité de la peur"_s,
                { u"La Cité de la peur (1994)/La.Cite.de.la.Peur.1994.1080p.BluRay.x264.mkv"_s } } },
            { u"La Cité de la peur (1994)/La.Cite.de.la.Peur.1994.FRENCH.DVDRip.XviD.CD1.avi"_s,
                u"La Cité de la peur (1994)/La.Cite.de.la.Peur.1994.FRENCH.DVDRip.XviD.CD2.avi"_s },
            { 4096, 700, 700 } },
        { "parts larger than a whole encode beside them",
            { u"La Cité de la peur (1994)/La.Cite.de.la.Peur.1994.FRENCH.DVDRip.XviD.CD1.avi"_s,
                u"La Cité de la peur (1994)/La.Cite.de.la.Peur.1994.FRENCH.DVDRip.XviD.CD2.avi"_s,
                u"La Cité de la peur (1994)/La.Cite.de.la.Peur.1994.720p.x264.mkv"_s },
            { { u"La Cité de la peur"_s,
                { u"La Cité de la peur (1994)/La.Cite.de.la.Peur.1994.FRENCH.DVDRip.XviD.CD1.avi"_s,
                    u"La Cité de la peur (1994)/La.Cite.de.la.Peur.1994.FRENCH.DVDRip.XviD.CD2.avi"_s } } },
            { u"La Cité de la peur (1994)/La.Cite.de.la.Peur.1994.720p.x264.mkv"_s }, { 1400, 1400, 900 } },

        // The scanner's own layouts: a folder's largest encode, a folder of two films, a sequel, the folder's
        // title and year, a whole encode beside loose parts, the copies and extras a folder leaves out.
        { "a film's folder keeps its largest encode",
            { u"Dune (2021)/Dune.2021.2160p.mkv"_s, u"Dune (2021)/Dune.2021.720p.mkv"_s },
            { { u"Dune"_s, { u"Dune (2021)/Dune.2021.2160p.mkv"_s }, 2021 } }, { u"Dune (2021)/Dune.2021.720p.mkv"_s },
            { 4096, 1024 } },
        { "a folder of two films", { u"Collection/Alien.1979.mkv"_s, u"Collection/Aliens.1986.mkv"_s },
            { { u"Alien"_s, { u"Collection/Alien.1979.mkv"_s }, 1979 },
                { u"Aliens"_s, { u"Collection/Aliens.1986.mkv"_s }, 1986 } } },
        { "films in parts in their folder and lying in the film folder, beside a film in one piece",
            { u"Les Visiteurs (1993)/Les.Visiteurs.1993.FRENCH.DVDRip.CD2.avi"_s,
                u"Les Visiteurs (1993)/Les.Visiteurs.1993.FRENCH.DVDRip.CD1.avi"_s,
                u"Les Visiteurs (1993)/Les.Visiteurs.1993.FRENCH.DVDRip.CD1.Proper.avi"_s,
                u"Ran/Ran.1985.Partie.1.avi"_s, u"Ran/Ran.1985.Partie.2.avi"_s, u"Lawrence.of.Arabia.1962.Disc.1.mkv"_s,
                u"Lawrence.of.Arabia.1962.Disc.2.mkv"_s, u"Zodiac.2007.mkv"_s },
            { { u"Les Visiteurs"_s,
                  { u"Les Visiteurs (1993)/Les.Visiteurs.1993.FRENCH.DVDRip.CD1.avi"_s,
                      u"Les Visiteurs (1993)/Les.Visiteurs.1993.FRENCH.DVDRip.CD2.avi"_s } },
                { u"Ran"_s, { u"Ran/Ran.1985.Partie.1.avi"_s, u"Ran/Ran.1985.Partie.2.avi"_s } },
                { u"Lawrence of Arabia"_s,
                    { u"Lawrence.of.Arabia.1962.Disc.1.mkv"_s, u"Lawrence.of.Arabia.1962.Disc.2.mkv"_s } },
                { u"Zodiac"_s, { u"Zodiac.2007.mkv"_s } } },
            { u"Les Visiteurs (1993)/Les.Visiteurs.1993.FRENCH.DVDRip.CD1.Proper.avi"_s },
            { 690, 700, 650, 600, 650, 4096, 3072, 700 } },
        { "sequels are titles of their own",
            { u"Dune.Part.2.2160p.WEB-DL.mkv"_s, u"The.Godfather.Part.2.1080p.BluRay.mkv"_s,
                u"The Godfather Part 3/The.Godfather.Part.3.1080p.BluRay.mkv"_s,
                u"Harry Potter/Harry.Potter.and.the.Deathly.Hallows.Part.1.2010.1080p.mkv"_s,
                u"Harry Potter/Harry.Potter.and.the.Deathly.Hallows.Part.2.2011.1080p.mkv"_s },
            { { u"Dune Part 2"_s, { u"Dune.Part.2.2160p.WEB-DL.mkv"_s } },
                { u"The Godfather Part 2"_s, { u"The.Godfather.Part.2.1080p.BluRay.mkv"_s } },
                { u"The Godfather Part 3"_s, { u"The Godfather Part 3/The.Godfather.Part.3.1080p.BluRay.mkv"_s } },
                { u"Harry Potter and the Deathly Hallows Part 1"_s,
                    { u"Harry Potter/Harry.Potter.and.the.Deathly.Hallows.Part.1.2010.1080p.mkv"_s } },
                { u"Harry Potter and the Deathly Hallows Part 2"_s,
                    { u"Harry Potter/Harry.Potter.and.the.Deathly.Hallows.Part.2.2011.1080p.mkv"_s } } } },
        { "a whole encode lying beside a film's parts",
            { u"Film.1993.1080p.mkv"_s, u"Film.1993.CD1.avi"_s, u"Film.1993.CD2.avi"_s },
            { { u"Film"_s, { u"Film.1993.1080p.mkv"_s } },
                { u"Film"_s, { u"Film.1993.CD1.avi"_s, u"Film.1993.CD2.avi"_s } } },
            {}, { 4096, 700, 690 } },
        { "a folder's name gives the title and the year", { u"Le Samouraï (1967)/samourai.fr.mkv"_s },
            { { u"Le Samouraï"_s, { u"Le Samouraï (1967)/samourai.fr.mkv"_s }, 1967 } } },
        { "a film's folder names each video it leaves out, but samples and extras",
            { u"Dune (2021)/Dune.2021.2160p.mkv"_s, u"Dune (2021)/Dune.2021.720p.mkv"_s,
                u"Dune (2021)/Dune.Bande.Annonce.mkv"_s, u"Dune (2021)/dune-sample.mkv"_s,
                u"Dune (2021)/Extras/Dune.Making.Of.mkv"_s, u"Les Visiteurs (1993)/CD1/Les.Visiteurs.1993.avi"_s,
                u"Les Visiteurs (1993)/CD2/Les.Visiteurs.1993.avi"_s,
                u"Les Visiteurs (1993)/Les.Visiteurs.1993.CD2.Proper.avi"_s },
            { { u"Dune"_s, { u"Dune (2021)/Dune.2021.2160p.mkv"_s } },
                { u"Les Visiteurs"_s,
                    { u"Les Visiteurs (1993)/CD1/Les.Visiteurs.1993.avi"_s,
                        u"Les Visiteurs (1993)/CD2/Les.Visiteurs.1993.avi"_s } } },
            { u"Dune (2021)/Dune.Bande.Annonce.mkv"_s, u"Dune (2021)/Dune.2021.720p.mkv"_s,
                u"Les Visiteurs (1993)/Les.Visiteurs.1993.CD2.Proper.avi"_s },
            { 4096, 1024, 5, 5, 300, 700, 690, 650 } },

        // A film's own folder, however it spells the film's title.
        { "part words without a year, in a dated folder spelled with accents and an apostrophe",
            { u"L'Été meurtrier (1983)/L.Ete.meurtrier.part1.avi"_s,
                u"L'Été meurtrier (1983)/L.Ete.meurtrier.part2.avi"_s },
            { { u"L'Été meurtrier"_s,
                { u"L'Été meurtrier (1983)/L.Ete.meurtrier.part1.avi"_s,
                    u"L'Été meurtrier (1983)/L.Ete.meurtrier.part2.avi"_s },
                1983 } } },
        { "part words without a year, in a dated folder whose title ends with « ! »",
            { u"Fais-moi peur ! (1990)/Fais.moi.peur.part1.avi"_s,
                u"Fais-moi peur ! (1990)/Fais.moi.peur.part2.avi"_s },
            { { u"Fais moi peur !"_s,
                { u"Fais-moi peur ! (1990)/Fais.moi.peur.part1.avi"_s,
                    u"Fais-moi peur ! (1990)/Fais.moi.peur.part2.avi"_s },
                1990 } } },
        { "part words without a year, in a dated folder of a short title beside the files' long one",
            { u"Amélie (2001)/Le.Fabuleux.Destin.d.Amelie.Poulain.part1.avi"_s,
                u"Amélie (2001)/Le.Fabuleux.Destin.d.Amelie.Poulain.part2.avi"_s },
            { { u"Amélie"_s,
                { u"Amélie (2001)/Le.Fabuleux.Destin.d.Amelie.Poulain.part1.avi"_s,
                    u"Amélie (2001)/Le.Fabuleux.Destin.d.Amelie.Poulain.part2.avi"_s },
                2001 } } },
        { "part words without a year, in a dated folder written with underscores",
            { u"Le Dîner de cons (1998)/le_diner_de_cons_pt1.avi"_s,
                u"Le Dîner de cons (1998)/le_diner_de_cons_pt2.avi"_s },
            { { u"Le Dîner de cons"_s,
                { u"Le Dîner de cons (1998)/le_diner_de_cons_pt1.avi"_s,
                    u"Le Dîner de cons (1998)/le_diner_de_cons_pt2.avi"_s } } } },

        // Part markers in brackets or parentheses.
        { "loose, [CD1]", { u"Titre (1993) [CD1].avi"_s, u"Titre (1993) [CD2].avi"_s },
            { { u"Titre"_s, { u"Titre (1993) [CD1].avi"_s, u"Titre (1993) [CD2].avi"_s }, 1993 } } },
        { "[CD1] in the film's folder",
            { u"Titre (1993)/Titre (1993) [CD1].avi"_s, u"Titre (1993)/Titre (1993) [CD2].avi"_s },
            { { u"Titre"_s, { u"Titre (1993)/Titre (1993) [CD1].avi"_s, u"Titre (1993)/Titre (1993) [CD2].avi"_s },
                1993 } } },
        { "loose, (CD1)", { u"Titre (1993) (CD2).avi"_s, u"Titre (1993) (CD1).avi"_s },
            { { u"Titre"_s, { u"Titre (1993) (CD1).avi"_s, u"Titre (1993) (CD2).avi"_s } } } },
        { "(1 of 2) in the film's folder",
            { u"Titre (1993)/Titre.1993.(1 of 2).avi"_s, u"Titre (1993)/Titre.1993.(2 of 2).avi"_s },
            { { u"Titre"_s,
                { u"Titre (1993)/Titre.1993.(1 of 2).avi"_s, u"Titre (1993)/Titre.1993.(2 of 2).avi"_s } } } },
        { "[Part 1] after the release words",
            { u"Titre (1993)/Titre.1993.DVDRip [Part 1].avi"_s, u"Titre (1993)/Titre.1993.DVDRip [Part 2].avi"_s },
            { { u"Titre"_s,
                { u"Titre (1993)/Titre.1993.DVDRip [Part 1].avi"_s,
                    u"Titre (1993)/Titre.1993.DVDRip [Part 2].avi"_s } } } },

        // One film's parts from two releases or containers, where no release is whole.
        { "parts of two releases, one a proper",
            { u"Leon (1994)/Leon.1994.DVDRip.XviD-GRP.CD1.avi"_s,
                u"Leon (1994)/Leon.1994.DVDRip.XviD.PROPER-GRP.CD2.avi"_s },
            { { u"Leon"_s,
                { u"Leon (1994)/Leon.1994.DVDRip.XviD-GRP.CD1.avi"_s,
                    u"Leon (1994)/Leon.1994.DVDRip.XviD.PROPER-GRP.CD2.avi"_s } } } },
        { "parts in two containers", { u"Leon (1994)/Leon.1994.CD1.avi"_s, u"Leon (1994)/Leon.1994.CD2.mkv"_s },
            { { u"Leon"_s, { u"Leon (1994)/Leon.1994.CD1.avi"_s, u"Leon (1994)/Leon.1994.CD2.mkv"_s } } } },
        { "loose, parts in two containers", { u"Leon.1994.CD1.avi"_s, u"Leon.1994.CD2.mkv"_s },
            { { u"Leon"_s, { u"Leon.1994.CD1.avi"_s, u"Leon.1994.CD2.mkv"_s } } } },
        { "parts of two releases and a second copy of one part",
            { u"Leon (1994)/Leon.1994.DVDRip-GRP.CD1.avi"_s, u"Leon (1994)/Leon.1994.DVDRip.PROPER-GRP.CD2.avi"_s,
                u"Leon (1994)/Leon.1994.DVDRip-OTHER.CD2.avi"_s },
            { { u"Leon"_s,
                { u"Leon (1994)/Leon.1994.DVDRip-GRP.CD1.avi"_s,
                    u"Leon (1994)/Leon.1994.DVDRip.PROPER-GRP.CD2.avi"_s } } },
            { u"Leon (1994)/Leon.1994.DVDRip-OTHER.CD2.avi"_s }, { 700, 700, 650 } },

        // Box sets: each film in a folder of its own, which dates it and names it where its file does not.
        { "a box set of two films of one title",
            { u"Coffret Dune/Dune (1984)/Dune.mkv"_s, u"Coffret Dune/Dune (2021)/Dune.mkv"_s },
            { { u"Dune"_s, { u"Coffret Dune/Dune (1984)/Dune.mkv"_s }, 1984 },
                { u"Dune"_s, { u"Coffret Dune/Dune (2021)/Dune.mkv"_s }, 2021 } } },
        { "a box set whose films' files are all movie.mkv",
            { u"Coffret Alien/Alien (1979)/movie.mkv"_s, u"Coffret Alien/Aliens (1986)/movie.mkv"_s },
            { { u"Alien"_s, { u"Coffret Alien/Alien (1979)/movie.mkv"_s }, 1979 },
                { u"Aliens"_s, { u"Coffret Alien/Aliens (1986)/movie.mkv"_s }, 1986 } } },
        { "a box set whose films' files are film.mkv, one in parts",
            { u"Coffret Pagnol/Marius (1931)/film.mkv"_s, u"Coffret Pagnol/Fanny (1932)/cd1.avi"_s,
                u"Coffret Pagnol/Fanny (1932)/cd2.avi"_s },
            { { u"Marius"_s, { u"Coffret Pagnol/Marius (1931)/film.mkv"_s }, 1931 },
                { u"Fanny"_s, { u"Coffret Pagnol/Fanny (1932)/cd1.avi"_s, u"Coffret Pagnol/Fanny (1932)/cd2.avi"_s },
                    1932 } } },
        { "a box set of two films whose names give their titles but no year",
            { u"Coffret Indiana Jones/Raiders (1981)/Les.Aventuriers.de.l.Arche.perdue.mkv"_s,
                u"Coffret Indiana Jones/Temple (1984)/Indiana.Jones.et.le.Temple.maudit.mkv"_s },
            { { u"Les Aventuriers de l Arche perdue"_s,
                  { u"Coffret Indiana Jones/Raiders (1981)/Les.Aventuriers.de.l.Arche.perdue.mkv"_s }, 1981 },
                { u"Indiana Jones et le Temple maudit"_s,
                    { u"Coffret Indiana Jones/Temple (1984)/Indiana.Jones.et.le.Temple.maudit.mkv"_s }, 1984 } } },

        // Shows: season folders, positions, loose numbers, absolute numbering, air dates.
        { "season folders and a file without a number",
            { u"Dark (2017)/Saison 1/Dark.S01E01.mkv"_s, u"Dark (2017)/Saison 1/Dark.S01E02.mkv"_s,
                u"Dark (2017)/Saison 2/Dark - Épisode sans numéro.mkv"_s },
            { { u"Dark"_s,
                { u"Dark (2017)/Saison 1/Dark.S01E01.mkv 1x1"_s, u"Dark (2017)/Saison 1/Dark.S01E02.mkv 1x2"_s,
                    u"Dark (2017)/Saison 2/Dark - Épisode sans numéro.mkv 2x1"_s },
                2017 } },
            {}, {}, MediaKind::series },
        { "loose episodes lying in the series folder", { u"Dark.S01E02.mkv"_s, u"Dark.S01E01.mkv"_s },
            { { u"Dark"_s, { u"Dark.S01E01.mkv 1x1"_s, u"Dark.S01E02.mkv 1x2"_s } } }, {}, {}, MediaKind::series },
        { "two season folders of one show",
            { u"Breaking Bad Saison 1/Breaking Bad E01.mkv"_s, u"Breaking Bad Saison 1/Breaking Bad E02.mkv"_s,
                u"Breaking Bad Saison 2/Breaking Bad E01.mkv"_s },
            { { u"Breaking Bad"_s,
                { u"Breaking Bad Saison 1/Breaking Bad E01.mkv 1x1"_s,
                    u"Breaking Bad Saison 1/Breaking Bad E02.mkv 1x2"_s,
                    u"Breaking Bad Saison 2/Breaking Bad E01.mkv 2x1"_s } } },
            {}, {}, MediaKind::series },
        { "loose numbers carrying the season",
            { u"Lost/lost 101.mkv"_s, u"Lost/lost 102.mkv"_s, u"Lost/lost 201.mkv"_s },
            { { u"Lost"_s, { u"Lost/lost 101.mkv 1x1"_s, u"Lost/lost 102.mkv 1x2"_s, u"Lost/lost 201.mkv 2x1"_s } } },
            {}, {}, MediaKind::series },
        { "small loose numbers in a season's folder",
            { u"Naruto Saison 2/Naruto 01.mkv"_s, u"Naruto Saison 2/Naruto 02.mkv"_s,
                u"Naruto Saison 2/Naruto 150.mkv"_s },
            { { u"Naruto"_s,
                { u"Naruto Saison 2/Naruto 150.mkv 1x50"_s, u"Naruto Saison 2/Naruto 01.mkv 2x1"_s,
                    u"Naruto Saison 2/Naruto 02.mkv 2x2"_s } } },
            {}, {}, MediaKind::series },
        { "episodes 95 to 105 in a show's folder",
            numbered(u"Detective Conan/[Group] Detective Conan - %1 [720p].mkv"_s, 95, 105),
            { { u"Detective Conan"_s,
                episodes(u"Detective Conan/[Group] Detective Conan - %1 [720p].mkv"_s, 95, 105) } },
            {}, {}, MediaKind::series },
        { "episodes 998 to 1001 in a show's folder",
            numbered(u"One Piece/[Group] One Piece - %1 [1080p].mkv"_s, 998, 1001),
            { { u"One Piece"_s, episodes(u"One Piece/[Group] One Piece - %1 [1080p].mkv"_s, 998, 1001) } }, {}, {},
            MediaKind::series },
        { "episodes 998 to 1001 in a season's folder, as second versions",
            numbered(u"One Piece/Saison 10/[Group] One Piece - %1v2 (1080p) [ABCD1234].mkv"_s, 998, 1001),
            { { u"One Piece"_s,
                episodes(u"One Piece/Saison 10/[Group] One Piece - %1v2 (1080p) [ABCD1234].mkv"_s, 998, 1001, 10) } },
            {}, {}, MediaKind::series },
        { "episodes 99 to 101 lying in the series folder",
            numbered(u"[SubsPlease] Detective Conan - %1 (1080p) [ABCD1234].mkv"_s, 99, 101),
            { { u"Detective Conan"_s,
                episodes(u"[SubsPlease] Detective Conan - %1 (1080p) [ABCD1234].mkv"_s, 99, 101) } },
            {}, {}, MediaKind::series },
        { "a show whose title holds a number, after a group",
            numbered(u"Mob Psycho 100/[Group] Mob Psycho 100 - %1 [1080p].mkv"_s, 1, 3),
            { { u"Mob Psycho 100"_s, episodes(u"Mob Psycho 100/[Group] Mob Psycho 100 - %1 [1080p].mkv"_s, 1, 3) } },
            {}, {}, MediaKind::series },
        { "loose numbers 1 to 12 and 101",
            numbered(u"Naruto/Naruto %1.mkv"_s, 1, 12) + QStringList { u"Naruto/Naruto 101.mkv"_s },
            { { u"Naruto"_s,
                episodes(u"Naruto/Naruto %1.mkv"_s, 1, 12) + QStringList { u"Naruto/Naruto 101.mkv 1x101"_s } } },
            {}, {}, MediaKind::series },
        { "a loose number and an episode marker naming one episode", { u"Dark/Dark 05.mkv"_s, u"Dark/Dark.E05.mkv"_s },
            { { u"Dark"_s, { u"Dark/Dark 05.mkv 1x5"_s, u"Dark/Dark.E05.mkv 1x5"_s } } },
            { u"Dark/Dark 05.mkv"_s, u"Dark/Dark.E05.mkv"_s }, {}, MediaKind::series },
        { "two copies naming one episode", { u"Dark/Dark.S01E05.720p.mkv"_s, u"Dark/Dark.S01E05.1080p.mkv"_s },
            { { u"Dark"_s, { u"Dark/Dark.S01E05.720p.mkv 1x5"_s, u"Dark/Dark.S01E05.1080p.mkv 1x5"_s } } }, {}, {},
            MediaKind::series },

        { "show folders of one title dated within two years, and further apart",
            { u"Le Bureau (2010)/Le.Bureau.S01E01.mkv"_s, u"Bureau (2011)/Bureau.S02E01.mkv"_s,
                u"Shogun/Shogun.S01E01.mkv"_s, u"Shogun (1980)/Shogun.1980.S01E02.mkv"_s,
                u"Shogun (2024)/Shogun.2024.S01E01.mkv"_s },
            { { u"Bureau"_s,
                  { u"Le Bureau (2010)/Le.Bureau.S01E01.mkv 1x1"_s, u"Bureau (2011)/Bureau.S02E01.mkv 2x1"_s } },
                { u"Shogun"_s, { u"Shogun/Shogun.S01E01.mkv 1x1"_s, u"Shogun (1980)/Shogun.1980.S01E02.mkv 1x2"_s } },
                { u"Shogun"_s, { u"Shogun (2024)/Shogun.2024.S01E01.mkv 1x1"_s }, 2024 } },
            {}, {}, MediaKind::series },

        // A show whose title ends in a number, without a group before it.
        { "a numbered title, « - NN » without a group",
            { u"Zom 100/Zom 100 - 04.mkv"_s, u"Zom 100/Zom 100 - 05.mkv"_s, u"Zom 100/Zom 100 - 06.mkv"_s },
            { { u"Zom 100"_s,
                { u"Zom 100/Zom 100 - 04.mkv 1x4"_s, u"Zom 100/Zom 100 - 05.mkv 1x5"_s,
                    u"Zom 100/Zom 100 - 06.mkv 1x6"_s } } },
            {}, {}, MediaKind::series },
        { "a numbered title, « - NN » and release words, lying in the series folder",
            { u"Mob Psycho 100 - 02 1080p WEB.mkv"_s, u"Mob Psycho 100 - 01 1080p WEB.mkv"_s },
            { { u"Mob Psycho 100"_s,
                { u"Mob Psycho 100 - 01 1080p WEB.mkv 1x1"_s, u"Mob Psycho 100 - 02 1080p WEB.mkv 1x2"_s } } },
            {}, {}, MediaKind::series },

        { "numbers carrying the season after a dash, without a group",
            { u"Lost/Lost - 101.avi"_s, u"Lost/Lost - 102.avi"_s, u"Lost/Lost - 201.avi"_s },
            { { u"Lost"_s,
                { u"Lost/Lost - 101.avi 1x1"_s, u"Lost/Lost - 102.avi 1x2"_s, u"Lost/Lost - 201.avi 2x1"_s } } },
            {}, {}, MediaKind::series },

        // Absolute numbers read the same whatever the show's other files, one by one or at once.
        { "a weekly show past episode 999, loose numbers",
            { u"One Piece/One.Piece.999.1080p.mkv"_s, u"One Piece/One.Piece.1000.1080p.mkv"_s,
                u"One Piece/One.Piece.1001.1080p.mkv"_s },
            { { u"One Piece"_s,
                { u"One Piece/One.Piece.999.1080p.mkv 1x999"_s, u"One Piece/One.Piece.1000.1080p.mkv 1x1000"_s,
                    u"One Piece/One.Piece.1001.1080p.mkv 1x1001"_s } } },
            {}, {}, MediaKind::series },
        { "a weekly show past episode 999, from its 1000th",
            { u"One Piece/One.Piece.1000.1080p.mkv"_s, u"One Piece/One.Piece.1001.1080p.mkv"_s },
            { { u"One Piece"_s,
                { u"One Piece/One.Piece.1000.1080p.mkv 1x1000"_s, u"One Piece/One.Piece.1001.1080p.mkv 1x1001"_s } } },
            {}, {}, MediaKind::series },
        { "a weekly show past episode 999, releases then a loose number",
            { u"One Piece/[SubsPlease] One Piece - 998 (1080p).mkv"_s,
                u"One Piece/[SubsPlease] One Piece - 999 (1080p).mkv"_s, u"One Piece/One.Piece.1000.1080p.mkv"_s },
            { { u"One Piece"_s,
                { u"One Piece/[SubsPlease] One Piece - 998 (1080p).mkv 1x998"_s,
                    u"One Piece/[SubsPlease] One Piece - 999 (1080p).mkv 1x999"_s,
                    u"One Piece/One.Piece.1000.1080p.mkv 1x1000"_s } } },
            {}, {}, MediaKind::series },
        { "a loose copy of a marked episode",
            { u"Friends/Friends.S01E01.720p.mkv"_s, u"Friends/Friends 101.avi"_s, u"Friends/Friends 201.avi"_s },
            { { u"Friends"_s,
                { u"Friends/Friends 101.avi 1x1"_s, u"Friends/Friends.S01E01.720p.mkv 1x1"_s,
                    u"Friends/Friends 201.avi 2x1"_s } } },
            { u"Friends/Friends 101.avi"_s }, {}, MediaKind::series },
        { "four-digit episode markers",
            { u"One Piece/One.Piece.E1071.1080p.mkv"_s, u"One Piece/One.Piece.S21E1072.1080p.mkv"_s,
                u"One Piece/Saison 21/One Piece - Episode 1073.mkv"_s },
            { { u"One Piece"_s,
                { u"One Piece/One.Piece.E1071.1080p.mkv 1x1071"_s, u"One Piece/One.Piece.S21E1072.1080p.mkv 21x1072"_s,
                    u"One Piece/Saison 21/One Piece - Episode 1073.mkv 21x1073"_s } } },
            {}, {}, MediaKind::series },

        // Shows named by air date.
        { "air dates in a show's folder",
            { u"Quotidien/Quotidien.2024.03.14.mkv"_s, u"Quotidien/Quotidien.2024.03.15.mkv"_s,
                u"Quotidien/Quotidien.2024.04.02.mkv"_s },
            { { u"Quotidien"_s,
                { u"Quotidien/Quotidien.2024.03.14.mkv 1x1"_s, u"Quotidien/Quotidien.2024.03.15.mkv 1x2"_s,
                    u"Quotidien/Quotidien.2024.04.02.mkv 1x3"_s } } },
            {}, {}, MediaKind::series },
        { "air dates lying in the series folder, day first",
            { u"Quotidien 14-03-2024.mkv"_s, u"Quotidien 15-03-2024.mkv"_s, u"Quotidien 02-04-2024.mkv"_s },
            { { u"Quotidien"_s,
                { u"Quotidien 14-03-2024.mkv 1x1"_s, u"Quotidien 15-03-2024.mkv 1x2"_s,
                    u"Quotidien 02-04-2024.mkv 1x3"_s } } },
            {}, {}, MediaKind::series },

    };
    return rows + sagas() + dottedFolders() + filmShelves() + showShelves() + siteTags() + systemFolders()
        + linkedFolders() + linkedLayouts() + animeCountedAcross() + animeReleaseSeasons() + dailyShows() + specials()
        + numberedByHundredsWithExtras() + documentaryParts() + filmCopies() + sceneReleaseFolders() + discFolders()
        + sortedTitles() + editions() + sagaOrderNumbers() + looseCopies() + absoluteNumbersWithTitles()
        + dailyShowsInYearFolders() + showsLooseOnShelves() + seasonPacksOnShelves() + specialsFolders()
        + extrasInShowFolders() + boxSets() + extrasDiscsAndRips() + sameTitleLayouts();
}

} // namespace

const QList<Layout>& layouts()
{
    static const QList<Layout> all = rows();
    return all;
}

void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.what;
}

bool makeLinks(const Layout& layout, const QString& top)
{
    return std::all_of(layout.links.cbegin(), layout.links.cend(),
        [&](const Link& link) { return makeLink(link, layout.kind, top); });
}

QString targetPath(const Link& link, const QString& top)
{
    return link.target.startsWith(u'/') ? link.target : top + u'/' + link.target;
}

bool makeLink(const Link& link, MediaKind kind, const QString& top)
{
    const QString path = top + (kind == MediaKind::movie ? u"/Films/"_s : u"/Series/"_s) + link.path;
    const QString target = targetPath(link, top);
    if (link.targetExists && !link.target.startsWith(u'/'))
        QDir().mkpath(link.toFile ? QFileInfo(target).absolutePath() : target);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (QFileInfo(path).isSymLink())
        QFile::remove(path);
    return QFile::link(target, path);
}

qint64 sizeMiB(const Layout& layout, qsizetype index)
{
    return index < layout.sizesMiB.size() ? layout.sizesMiB.at(index) : index == 1 ? 690 : 700;
}

} // namespace LayoutCorpus
