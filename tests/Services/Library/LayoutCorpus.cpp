#include "LayoutCorpus.h"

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
    return rows + sagas();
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

qint64 sizeMiB(const Layout& layout, qsizetype index)
{
    return index < layout.sizesMiB.size() ? layout.sizesMiB.at(index) : index == 1 ? 690 : 700;
}

} // namespace LayoutCorpus
