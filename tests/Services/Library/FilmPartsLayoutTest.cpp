// A film stored in parts, however its parts are named and laid out, from the scan to the title's
// files, their order, the duplicate finder and the renamer, then a scan again.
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

/// One film in parts as it lies in the film folder, and what the scan must make of it.
struct Layout
{
    const char* what;
    QStringList files; ///< below the film folder, each 700 MiB but for the second file, 690 MiB
    QString title;
    /// The film's files, below the film folder, in the order of its parts.
    QStringList parts;
};

const Layout Layouts[] = {
    { "disc folders holding files of one name",
        { u"La Cité de la peur (1994)/CD2/La.Cite.de.la.peur.1994.FRENCH.DVDRip.XviD.avi"_s,
            u"La Cité de la peur (1994)/CD1/La.Cite.de.la.peur.1994.FRENCH.DVDRip.XviD.avi"_s },
        u"La Cité de la peur"_s,
        { u"La Cité de la peur (1994)/CD1/La.Cite.de.la.peur.1994.FRENCH.DVDRip.XviD.avi"_s,
            u"La Cité de la peur (1994)/CD2/La.Cite.de.la.peur.1994.FRENCH.DVDRip.XviD.avi"_s } },
    { "disc folders holding files named for their disc",
        { u"Le Dîner de cons (1998)/Disc 1/cd1.avi"_s, u"Le Dîner de cons (1998)/Disc 2/cd2.avi"_s },
        u"Le Dîner de cons"_s,
        { u"Le Dîner de cons (1998)/Disc 1/cd1.avi"_s, u"Le Dîner de cons (1998)/Disc 2/cd2.avi"_s } },
    { "files named for their disc alone",
        { u"Le Dîner de cons (1998)/cd1.avi"_s, u"Le Dîner de cons (1998)/cd2.avi"_s }, u"Le Dîner de cons"_s,
        { u"Le Dîner de cons (1998)/cd1.avi"_s, u"Le Dîner de cons (1998)/cd2.avi"_s } },
    { "part words after the release words, in the film's folder",
        { u"Les Visiteurs (1993)/Les.Visiteurs.FRENCH.DVDRip.XviD.Part1.avi"_s,
            u"Les Visiteurs (1993)/Les.Visiteurs.FRENCH.DVDRip.XviD.Part2.avi"_s },
        u"Les Visiteurs"_s,
        { u"Les Visiteurs (1993)/Les.Visiteurs.FRENCH.DVDRip.XviD.Part1.avi"_s,
            u"Les Visiteurs (1993)/Les.Visiteurs.FRENCH.DVDRip.XviD.Part2.avi"_s } },
    { "part words without a year, in the film's dated folder",
        { u"Film (2010)/Film.Part1.avi"_s, u"Film (2010)/Film.DVDRip.XviD.Part2.avi"_s }, u"Film"_s,
        { u"Film (2010)/Film.Part1.avi"_s, u"Film (2010)/Film.DVDRip.XviD.Part2.avi"_s } },
    { "loose, part words after the release words",
        { u"Les.Visiteurs.FRENCH.DVDRip.XviD.Part2.avi"_s, u"Les.Visiteurs.FRENCH.DVDRip.XviD.Part1.avi"_s },
        u"Les Visiteurs"_s,
        { u"Les.Visiteurs.FRENCH.DVDRip.XviD.Part1.avi"_s, u"Les.Visiteurs.FRENCH.DVDRip.XviD.Part2.avi"_s } },
    { "loose, DVD", { u"Le.Grand.Bleu.1988.DVD1.mkv"_s, u"Le.Grand.Bleu.1988.DVD2.mkv"_s }, u"Le Grand Bleu"_s,
        { u"Le.Grand.Bleu.1988.DVD1.mkv"_s, u"Le.Grand.Bleu.1988.DVD2.mkv"_s } },
    { "loose, pt", { u"Cyrano.de.Bergerac.1990.pt1.avi"_s, u"Cyrano.de.Bergerac.1990.pt2.avi"_s },
        u"Cyrano de Bergerac"_s, { u"Cyrano.de.Bergerac.1990.pt1.avi"_s, u"Cyrano.de.Bergerac.1990.pt2.avi"_s } },
    { "loose, 1of2", { u"Jean.de.Florette.1986.2of2.avi"_s, u"Jean.de.Florette.1986.1of2.avi"_s },
        u"Jean de Florette"_s, { u"Jean.de.Florette.1986.1of2.avi"_s, u"Jean.de.Florette.1986.2of2.avi"_s } },
    { "loose, CDA", { u"Manon.des.Sources.1986.CDA.avi"_s, u"Manon.des.Sources.1986.CDB.avi"_s },
        u"Manon des Sources"_s, { u"Manon.des.Sources.1986.CDA.avi"_s, u"Manon.des.Sources.1986.CDB.avi"_s } },
    { "loose, Teil", { u"Das.Boot.1981.Teil.1.mkv"_s, u"Das.Boot.1981.Teil.2.mkv"_s }, u"Das Boot"_s,
        { u"Das.Boot.1981.Teil.1.mkv"_s, u"Das.Boot.1981.Teil.2.mkv"_s } },
    { "loose, Parte", { u"La.Vita.e.Bella.1997.Parte.1.avi"_s, u"La.Vita.e.Bella.1997.Parte.2.avi"_s },
        u"La Vita e Bella"_s, { u"La.Vita.e.Bella.1997.Parte.1.avi"_s, u"La.Vita.e.Bella.1997.Parte.2.avi"_s } },
    { "loose, Disco", { u"El.Laberinto.del.Fauno.2006.Disco.1.mkv"_s, u"El.Laberinto.del.Fauno.2006.Disco.2.mkv"_s },
        u"El Laberinto del Fauno"_s,
        { u"El.Laberinto.del.Fauno.2006.Disco.1.mkv"_s, u"El.Laberinto.del.Fauno.2006.Disco.2.mkv"_s } },
    { "loose, the disc first", { u"CD1.La.Haine.1995.avi"_s, u"CD2.La.Haine.1995.avi"_s }, u"La Haine"_s,
        { u"CD1.La.Haine.1995.avi"_s, u"CD2.La.Haine.1995.avi"_s } },
    { "loose, as renamed without a year", { u"Les Visiteurs - partie 1.avi"_s, u"Les Visiteurs - partie 2.avi"_s },
        u"Les Visiteurs"_s, { u"Les Visiteurs - partie 1.avi"_s, u"Les Visiteurs - partie 2.avi"_s } },
    { "loose, as renamed with the year",
        { u"Les Visiteurs (1993) - partie 1.avi"_s, u"Les Visiteurs (1993) - partie 2.avi"_s }, u"Les Visiteurs"_s,
        { u"Les Visiteurs (1993) - partie 1.avi"_s, u"Les Visiteurs (1993) - partie 2.avi"_s } },
};

void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.what;
}

class FilmPartsLayoutTest : public ::testing::TestWithParam<Layout>
{
protected:
    void SetUp() override
    {
        for (qsizetype index = 0; index < GetParam().files.size(); ++index) {
            const QString full = path(GetParam().files.at(index));
            QDir().mkpath(QFileInfo(full).absolutePath());
            QFile file(full);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.resize(index == 1 ? 690 * PartMiB : 700 * PartMiB));
        }
    }

    QString path(const QString& relative) const { return m_dir.path() + u"/Films/"_s + relative; }

    ScanReport scanned() const
    {
        auto report = LibraryScanner {}.scan(m_dir.path() + u"/Films"_s, std::nullopt);
        EXPECT_TRUE(report.ok());
        return report.ok() ? report.value() : ScanReport {};
    }

    /// The titles as the store holds them once identified: every one as the same film.
    static QList<LibraryItem> identified(const ScanReport& report)
    {
        QList<LibraryItem> items;
        for (const ScannedMedia& film : report.media) {
            LibraryItem item;
            item.media.id = film.libraryKey;
            item.media.kind = film.kind;
            item.media.title = film.title;
            item.media.year = film.year;
            item.media.tmdbID = 2602;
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

QStringList partsOf(const ScannedMedia& film)
{
    QStringList parts;
    for (const ScannedFile& file : film.files)
        parts.append(QString::number(file.part.value_or(0)));
    return parts;
}

TEST_P(FilmPartsLayoutTest, OneTitleHoldsEveryPartInOrder)
{
    const Layout& layout = GetParam();

    const ScanReport report = scanned();

    ASSERT_EQ(report.media.size(), 1);
    const ScannedMedia& film = report.media.first();
    EXPECT_EQ(film.title, layout.title);
    QStringList files;
    for (const ScannedFile& file : film.files)
        files.append(file.url.sliced(path(QString()).size()));
    EXPECT_EQ(files, layout.parts);
    EXPECT_EQ(partsOf(film), QStringList({ u"1"_s, u"2"_s }));
    EXPECT_TRUE(report.warnings.isEmpty()) << report.warnings.join(u'\n').toStdString();

    const QList<LibraryItem> items = identified(report);
    EXPECT_TRUE(DuplicateFinder::scan(items).isEmpty());
    // "Lire" starts with the first part.
    ASSERT_TRUE(items.first().nextUpFile());
    EXPECT_EQ(items.first().nextUpFile()->path, path(layout.parts.first()));
}

// Each part takes the film's name and its part, and the next scan reads the renamed files back as
// the same film in the same parts: nothing for the duplicate finder either.
TEST_P(FilmPartsLayoutTest, RenamedPartsReadBackAsTheSameParts)
{
    const QList<LibraryItem> before = identified(scanned());
    ASSERT_EQ(before.size(), 1);

    const Media& film = before.first().media;

    const FileRenamer::Answer answer
        = FileRenamer::rename(before.first(), {}, QDateTime::currentDateTimeUtc().addDays(1));

    EXPECT_TRUE(answer.outcome.skipped.isEmpty());
    const ScanReport after = scanned();
    ASSERT_EQ(after.media.size(), 1);
    EXPECT_EQ(partsOf(after.media.first()), QStringList({ u"1"_s, u"2"_s }));
    for (const ScannedFile& file : after.media.first().files) {
        const QString suffix = QFileInfo(file.url).suffix();
        EXPECT_EQ(file.fileName(),
            FileRenamer::safeFileName(FileRenamer::filmName(film.title, film.year, file.part), suffix));
    }
    EXPECT_TRUE(DuplicateFinder::scan(identified(after)).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, FilmPartsLayoutTest, ::testing::ValuesIn(Layouts),
    [](const ::testing::TestParamInfo<Layout>& info) { return "Layout" + std::to_string(info.index); });

} // namespace
