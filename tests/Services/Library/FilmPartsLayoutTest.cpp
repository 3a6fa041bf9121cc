// Films stored in parts, however their parts are named and laid out, and films that are not (a
// collection's, a saga's, another release's), from the scan to each title's files, their order, the
// duplicate finder and the renamer, then a scan again.
#include "Services/Library/DuplicateFinder.h"
#include "Services/Library/FileRenamer.h"
#include "Services/Library/LibraryScanner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 PartMiB = 1024 * 1024;

/// A title the scan must give: its name and its files, below the film folder, in the order of its
/// parts (one file: a title in one piece).
struct Title
{
    QString title;
    QStringList files;
};

/// Films as they lie in the film folder, and what the scan must make of them.
struct Layout
{
    const char* what;
    QStringList files; ///< below the film folder, each 700 MiB but for the second file, 690 MiB
    QList<Title> titles;
    /// The files the titles leave out, each named in the scan's warnings.
    QStringList leftOut = {};
    QList<qint64> sizesMiB = {}; ///< the files' sizes, when not as above
};

const Layout Layouts[] = {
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
        { { u"Le Dîner de cons"_s, { u"Le Dîner de cons (1998)/cd1.avi"_s, u"Le Dîner de cons (1998)/cd2.avi"_s } } } },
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
            { u"Les.Visiteurs.FRENCH.DVDRip.XviD.Part1.avi"_s, u"Les.Visiteurs.FRENCH.DVDRip.XviD.Part2.avi"_s } } } },
    { "loose, DVD", { u"Le.Grand.Bleu.1988.DVD1.mkv"_s, u"Le.Grand.Bleu.1988.DVD2.mkv"_s },
        { { u"Le Grand Bleu"_s, { u"Le.Grand.Bleu.1988.DVD1.mkv"_s, u"Le.Grand.Bleu.1988.DVD2.mkv"_s } } } },
    { "loose, pt", { u"Cyrano.de.Bergerac.1990.pt1.avi"_s, u"Cyrano.de.Bergerac.1990.pt2.avi"_s },
        { { u"Cyrano de Bergerac"_s,
            { u"Cyrano.de.Bergerac.1990.pt1.avi"_s, u"Cyrano.de.Bergerac.1990.pt2.avi"_s } } } },
    { "loose, 1of2", { u"Jean.de.Florette.1986.2of2.avi"_s, u"Jean.de.Florette.1986.1of2.avi"_s },
        { { u"Jean de Florette"_s, { u"Jean.de.Florette.1986.1of2.avi"_s, u"Jean.de.Florette.1986.2of2.avi"_s } } } },
    { "loose, CDA", { u"Manon.des.Sources.1986.CDA.avi"_s, u"Manon.des.Sources.1986.CDB.avi"_s },
        { { u"Manon des Sources"_s, { u"Manon.des.Sources.1986.CDA.avi"_s, u"Manon.des.Sources.1986.CDB.avi"_s } } } },
    { "loose, Teil", { u"Das.Boot.1981.Teil.1.mkv"_s, u"Das.Boot.1981.Teil.2.mkv"_s },
        { { u"Das Boot"_s, { u"Das.Boot.1981.Teil.1.mkv"_s, u"Das.Boot.1981.Teil.2.mkv"_s } } } },
    { "loose, Parte", { u"La.Vita.e.Bella.1997.Parte.1.avi"_s, u"La.Vita.e.Bella.1997.Parte.2.avi"_s },
        { { u"La Vita e Bella"_s,
            { u"La.Vita.e.Bella.1997.Parte.1.avi"_s, u"La.Vita.e.Bella.1997.Parte.2.avi"_s } } } },
    { "loose, Disco", { u"El.Laberinto.del.Fauno.2006.Disco.1.mkv"_s, u"El.Laberinto.del.Fauno.2006.Disco.2.mkv"_s },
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
    { "loose, CD-A", { u"Les.Visiteurs.1993.FRENCH.DVDRip.CD-A.avi"_s, u"Les.Visiteurs.1993.FRENCH.DVDRip.CD-B.avi"_s },
        { { u"Les Visiteurs"_s,
            { u"Les.Visiteurs.1993.FRENCH.DVDRip.CD-A.avi"_s, u"Les.Visiteurs.1993.FRENCH.DVDRip.CD-B.avi"_s } } } },
    { "loose, CD1of2", { u"Les.Visiteurs.1993.CD2of2.avi"_s, u"Les.Visiteurs.1993.CD1of2.avi"_s },
        { { u"Les Visiteurs"_s, { u"Les.Visiteurs.1993.CD1of2.avi"_s, u"Les.Visiteurs.1993.CD2of2.avi"_s } } } },
    { "loose, Disc One", { u"Les.Visiteurs.1993.Disc.One.avi"_s, u"Les.Visiteurs.1993.Disc.Two.avi"_s },
        { { u"Les Visiteurs"_s, { u"Les.Visiteurs.1993.Disc.One.avi"_s, u"Les.Visiteurs.1993.Disc.Two.avi"_s } } } },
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
};

void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.what;
}

QStringList partsOf(const ScannedMedia& film)
{
    QStringList parts;
    for (const ScannedFile& file : film.files)
        parts.append(QString::number(file.part.value_or(0)));
    return parts;
}

QStringList partsOf(const LibraryItem& item)
{
    QStringList parts;
    for (const VideoFile& file : item.files)
        parts.append(QString::number(file.part.value_or(0)));
    return parts;
}

class FilmPartsLayoutTest : public ::testing::TestWithParam<Layout>
{
protected:
    void SetUp() override
    {
        const Layout& layout = GetParam();
        for (qsizetype index = 0; index < layout.files.size(); ++index) {
            const QString full = path(layout.files.at(index));
            QDir().mkpath(QFileInfo(full).absolutePath());
            QFile file(full);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            const qint64 mib = index < layout.sizesMiB.size() ? layout.sizesMiB.at(index) : index == 1 ? 690 : 700;
            ASSERT_TRUE(file.resize(mib * PartMiB));
        }
    }

    QString path(const QString& relative) const { return m_dir.path() + u"/Films/"_s + relative; }

    ScanReport scanned() const
    {
        auto report = LibraryScanner {}.scan(m_dir.path() + u"/Films"_s, std::nullopt);
        EXPECT_TRUE(report.ok());
        return report.ok() ? report.value() : ScanReport {};
    }

    /// Each title as "title: file (part), file (part)", its files below the film folder, sorted.
    QStringList described(const ScanReport& report) const
    {
        QStringList titles;
        for (const ScannedMedia& film : report.media) {
            QStringList files;
            for (const ScannedFile& file : film.files) {
                files.append(file.url.sliced(path(QString()).size())
                    + (file.part ? u" ("_s + QString::number(*file.part) + u')' : QString()));
            }
            titles.append(film.title + u": "_s + files.join(u", "_s));
        }
        titles.sort();
        return titles;
    }

    static QStringList described(const Layout& layout)
    {
        QStringList titles;
        for (const Title& title : layout.titles) {
            QStringList files;
            for (qsizetype part = 0; part < title.files.size(); ++part) {
                files.append(title.files.at(part)
                    + (title.files.size() > 1 ? u" ("_s + QString::number(part + 1) + u')' : QString()));
            }
            titles.append(title.title + u": "_s + files.join(u", "_s));
        }
        titles.sort();
        return titles;
    }

    /// The titles as the store holds them once identified, each as a film of its own.
    static QList<LibraryItem> identified(const ScanReport& report)
    {
        QList<LibraryItem> items;
        for (const ScannedMedia& film : report.media) {
            LibraryItem item;
            item.media.id = film.libraryKey;
            item.media.kind = film.kind;
            item.media.title = film.title;
            item.media.year = film.year;
            item.media.tmdbID = 2602 + items.size();
            item.media.metadataState = MetadataState::matched;
            for (const ScannedFile& file : film.files) {
                item.files.append(VideoFile { .id = file.url,
                    .mediaID = item.media.id,
                    .path = file.url,
                    .filename = file.fileName(),
                    .size = file.size,
                    .part = file.part });
            }
            items.append(item);
        }
        return items;
    }

    QTemporaryDir m_dir;
};

TEST_P(FilmPartsLayoutTest, EachTitleHoldsItsOwnFilmsPartsInOrder)
{
    const Layout& layout = GetParam();

    const ScanReport report = scanned();

    EXPECT_EQ(described(report), described(layout));
    QStringList named = report.warnings;
    for (const QString& file : layout.leftOut) {
        const auto warning = std::find_if(
            named.begin(), named.end(), [&file](const QString& text) { return text.endsWith(u' ' + file); });
        EXPECT_NE(warning, named.end()) << file.toStdString();
        if (warning != named.end())
            named.erase(warning);
    }
    EXPECT_TRUE(named.isEmpty()) << named.join(u'\n').toStdString();

    const QList<LibraryItem> items = identified(report);
    EXPECT_TRUE(DuplicateFinder::scan(items).isEmpty());
    // "Lire" starts with a title's first part.
    for (const LibraryItem& item : items) {
        ASSERT_TRUE(item.nextUpFile());
        EXPECT_EQ(item.nextUpFile()->path, item.files.first().path);
    }
}

// Each part takes the film's name and its part, and the next scan reads the renamed files back as
// the same films in the same parts: nothing for the duplicate finder either.
TEST_P(FilmPartsLayoutTest, RenamedPartsReadBackAsTheSameParts)
{
    const QList<LibraryItem> before = identified(scanned());
    ASSERT_EQ(before.size(), GetParam().titles.size());

    for (const LibraryItem& item : before) {
        const FileRenamer::Answer answer = FileRenamer::rename(item, {}, QDateTime::currentDateTimeUtc().addDays(1));
        EXPECT_TRUE(answer.outcome.skipped.isEmpty()) << item.media.title.toStdString();
    }

    const ScanReport after = scanned();
    ASSERT_EQ(after.media.size(), before.size());
    for (qsizetype index = 0; index < after.media.size(); ++index) {
        const ScannedMedia& film = after.media.at(index);
        const auto was = std::find_if(before.cbegin(), before.cend(),
            [&film](const LibraryItem& item) { return item.media.title == film.title; });
        ASSERT_NE(was, before.cend()) << film.title.toStdString();
        EXPECT_EQ(partsOf(film), partsOf(*was)) << film.title.toStdString();
        for (const ScannedFile& file : film.files) {
            const QString suffix = QFileInfo(file.url).suffix();
            EXPECT_EQ(file.fileName(),
                FileRenamer::safeFileName(FileRenamer::filmName(was->media.title, was->media.year, file.part), suffix));
        }
    }
    EXPECT_TRUE(DuplicateFinder::scan(identified(after)).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, FilmPartsLayoutTest, ::testing::ValuesIn(Layouts),
    [](const ::testing::TestParamInfo<Layout>& info) { return "Layout" + std::to_string(info.index); });

} // namespace
