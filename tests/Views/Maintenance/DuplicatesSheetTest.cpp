#include "Maintenance/DuplicatesSheet.h"

#include "DiskLibraryFixture.h"
#include "Maintenance/MaintenanceTexts.h"
#include "Models/FrenchText.h"
#include "Persistence/AppSettings.h"
#include "Store/LibraryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/// Two copies of each of two films, really on disk in the films folder: one title holding Amélie's,
/// and two titles identified as one film holding Bac Nord's, as the scan reads two copies of a film
/// whose names give no year.
class DuplicatesSheetTest : public DiskLibraryFixture<>
{
protected:
    DuplicatesSheetTest()
    {
        QDir().mkpath(films());
        settings->setMoviesFolderPath(films());
        const Media film = addMedia(u"Amélie"_s, MediaKind::movie, 194);
        best = addCopy(film, u"Amelie.2001.1080p.FRENCH.mkv"_s, 60 * MiB);
        worse = addCopy(film, u"Amelie.2001.720p.mkv"_s, 40 * MiB);
        otherBest = addCopy(addMedia(u"Bac Nord"_s, MediaKind::movie, 7), u"Bac.Nord.2160p.mkv"_s, 90 * MiB);
        otherWorse = addCopy(addMedia(u"Bac Nord"_s, MediaKind::movie, 7), u"Bac.Nord.mkv"_s, 25 * MiB);
        open();
    }

    QString films() const { return sandbox.root() + u"/Films"_s; }

    static constexpr qint64 MiB = 1024 * 1024;

    /// A copy large enough for the library's scan to keep it (sparse: it costs no disk).
    QString addCopy(const Media& media, const QString& name, qint64 size)
    {
        const QString path = addDiskFile(media, u"Films/"_s + name, matroska(), size).path;
        EXPECT_TRUE(QFile::resize(path, size));
        return path;
    }

    void analyse(DuplicatesSheet& sheet) { run(sheet.scan()); }

    QString best, worse, otherBest, otherWorse;
};

TEST_F(DuplicatesSheetTest, AnalysisListsGroupsBestFirstAndChecksNothing)
{
    DuplicatesSheet sheet;
    sheet.setStore(store.get());
    EXPECT_FALSE(sheet.canSelectAll());
    analyse(sheet);

    ASSERT_EQ(sheet.groups().size(), 2);
    EXPECT_TRUE(sheet.hasScanned());
    EXPECT_FALSE(sheet.isScanning());
    EXPECT_EQ(sheet.groups()[0].files.first().path, best); // most space reclaimable first
    EXPECT_EQ(sheet.groups()[1].files.first().path, otherBest);
    EXPECT_TRUE(sheet.selected().isEmpty());
    EXPECT_TRUE(sheet.selectionSummary().isEmpty());

    const QVariantMap firstRow = sheet.groupRows()[1].toMap()[u"files"_s].toList()[1].toMap();
    EXPECT_EQ(firstRow[u"resolution"_s].toString(), u"?"_s);
    EXPECT_FALSE(firstRow[u"isBest"_s].toBool());
}

TEST_F(DuplicatesSheetTest, TheBestCopyIsNeverChecked)
{
    DuplicatesSheet sheet;
    sheet.setStore(store.get());
    analyse(sheet);

    sheet.setChecked(best, true);
    EXPECT_TRUE(sheet.selected().isEmpty());

    sheet.setChecked(worse, true);
    EXPECT_EQ(sheet.reclaimable(), 40 * MiB);
    EXPECT_EQ(sheet.selectionSummary(), u"1 fichier · 41,9 Mo"_s);

    sheet.setChecked(worse, false);
    sheet.setChecked(u"/nowhere.mkv"_s, true); // belongs to no group: counted as a file, adds no byte
    sheet.selectAllButBest(); // replaces the choice: stray paths drop, unchecked copies come back
    EXPECT_EQ(sheet.selected(), (QSet<QString> { worse, otherWorse }));
    EXPECT_EQ(sheet.reclaimable(), 65 * MiB);
    EXPECT_TRUE(sheet.selectionSummary().startsWith(u"2 fichiers · "_s));
}

// One film kept on a disk linked whole into the film folder, and linked again into a shelf: the same
// file under two titles, three paths. « Doublons » offers it for nothing, and « Tout cocher sauf le
// meilleur » then « Mettre à la corbeille » leave it where it is.
TEST_F(DuplicatesSheetTest, AFileReachedByThreePathsIsOfferedForNothing)
{
    const QString disk = sandbox.root() + u"/disque"_s;
    const Media dune = addMedia(u"Dune"_s, MediaKind::movie, 438631);
    const QString real = addCopy(dune, u"../disque/Dune (2021)/Dune.2021.2160p.mkv"_s, 80 * MiB);
    ASSERT_TRUE(QFile::link(disk, films() + u"/Disque2"_s));
    ASSERT_TRUE(QDir().mkpath(films() + u"/À voir"_s));
    ASSERT_TRUE(QFile::link(disk + u"/Dune (2021)"_s, films() + u"/À voir/Dune"_s));
    record(dune, films() + u"/Disque2/Dune (2021)/Dune.2021.2160p.mkv"_s, 80 * MiB);
    record(addMedia(u"Dune"_s, MediaKind::movie, 438631), films() + u"/À voir/Dune/Dune.2021.2160p.mkv"_s, 80 * MiB);
    run(store->reloadFromDatabase());
    DuplicatesSheet sheet;
    sheet.setStore(store.get());
    analyse(sheet);

    ASSERT_EQ(sheet.groups().size(), 2);
    for (const DuplicateGroup& group : sheet.groups())
        EXPECT_NE(group.title, u"Dune"_s);
    sheet.selectAllButBest();
    EXPECT_EQ(sheet.selected(), (QSet<QString> { worse, otherWorse }));
    QSignalSpy analyses(&sheet, &DuplicatesSheet::groupsChanged);
    sheet.trashSelected();
    ASSERT_TRUE(analyses.wait(20000));
    EXPECT_TRUE(QFile::exists(real));
}

TEST_F(DuplicatesSheetTest, TrashingMovesTheCheckedFilesButNeverOneADownloadHolds)
{
    store->setHeldFilesProvider([this] { return HeldFiles { { otherWorse } }; });
    DuplicatesSheet sheet;
    sheet.setStore(store.get());
    analyse(sheet);
    sheet.selectAllButBest();

    QSignalSpy analyses(&sheet, &DuplicatesSheet::groupsChanged);
    const std::optional<BannerMessage> banner = firstBannerOf([&] { sheet.trashSelected(); });

    EXPECT_TRUE(sheet.selected().isEmpty());
    ASSERT_TRUE(banner.has_value());
    EXPECT_EQ(banner->text(),
        u"1 fichier mis à la corbeille ; 1 fichier reste en place : "_s
            + FrenchText::quoted(QFileInfo(otherWorse).fileName()) + u" (utilisé par un téléchargement)."_s);
    EXPECT_EQ(banner->kind(), BannerMessage::Kind::warning);
    EXPECT_FALSE(QFile::exists(worse));
    EXPECT_TRUE(QFile::exists(otherWorse));

    ASSERT_TRUE(analyses.wait(20000)); // the rescan, then the analysis again
    ASSERT_EQ(sheet.groups().size(), 1);
    EXPECT_EQ(sheet.groups()[0].files.last().path, otherWorse);
}

// Copies side by side in one folder: each trashed copy takes its own subtitle files and leaves the
// kept copy's, even where the kept copy's name begins with the trashed one's ("Bac.Nord.2160p.srt"
// beside "Bac.Nord.mkv"). The banner counts the files the user checked.
TEST_F(DuplicatesSheetTest, TrashingACopyTakesItsSubtitlesAndLeavesTheKeptCopys)
{
    const QStringList taken { u"Amelie.2001.720p.fr.srt"_s, u"Bac.Nord.srt"_s, u"Bac.Nord.en.srt"_s };
    const QStringList kept { u"Amelie.2001.1080p.FRENCH.srt"_s, u"Amelie.2001.1080p.FRENCH.en.srt"_s,
        u"Bac.Nord.2160p.srt"_s, u"Bac.Nord.2160p.fr.forced.srt"_s };
    for (const QString& name : taken + kept) {
        QFile subtitle(QDir(films()).filePath(name));
        ASSERT_TRUE(subtitle.open(QIODevice::WriteOnly));
    }
    DuplicatesSheet sheet;
    sheet.setStore(store.get());
    analyse(sheet);
    sheet.selectAllButBest();

    QSignalSpy analyses(&sheet, &DuplicatesSheet::groupsChanged);
    const std::optional<BannerMessage> banner = firstBannerOf([&] { sheet.trashSelected(); });

    for (const QString& name : taken)
        EXPECT_FALSE(QFile::exists(QDir(films()).filePath(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFile::exists(QDir(films()).filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFile::exists(best));
    EXPECT_TRUE(QFile::exists(otherBest));
    ASSERT_TRUE(banner.has_value());
    EXPECT_EQ(banner->kind(), BannerMessage::Kind::success);
    EXPECT_EQ(banner->text(), u"2 fichiers mis à la corbeille."_s);
    ASSERT_TRUE(analyses.wait(20000)); // the rescan, then the analysis again
    EXPECT_TRUE(sheet.groups().isEmpty());
}

/// A library of titles that share a name, read by the program's own scan, none identified (as
/// without a TMDB key): shows and their remakes, films a letter or a direction mark tells apart.
class NamesakesSheetTest : public DiskLibraryFixture<>
{
protected:
    static constexpr qint64 MiB = 1024 * 1024;

    NamesakesSheetTest()
    {
        for (const char* show :
            { "House of Cards (1990)", "House of Cards (2013)", "Doctor Who (1963)", "Doctor Who (2005)" }) {
            const QString name = QString::fromUtf8(show);
            const QString title = name.section(u" ("_s, 0, 0).replace(u' ', u'.');
            for (const int episode : { 1, 2 })
                put(u"Séries/"_s + name + u"/Season 1/"_s + title + u".S01E0"_s + QString::number(episode)
                        + u".720p.mkv"_s,
                    200);
        }
        for (const char* film : { "D.Day (2004)/D.Day.2004.1080p.mkv", "Day (2004)/Day.2004.720p.mkv",
                 "He\u202Eat (1995)/He\u202Eat.1995.720p.mkv", "Heat (1995)/Heat.1995.1080p.mkv",
                 "La La Land (2016)/La.La.Land.2016.1080p.mkv", "Land (2016)/Land.2016.720p.mkv" })
            put(u"Films/"_s + QString::fromUtf8(film), 900);
        settings->setMoviesFolderPath(sandbox.path(u"Films"_s));
        settings->setSeriesFolderPath(sandbox.path(u"Séries"_s));
        open();
        run(store->scan(LibraryStore::ScanReason::manual));
    }

    void put(const QString& relative, qint64 mib)
    {
        const QString path = sandbox.path(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(mib * MiB));
    }
};

// Before their identification two shows of one title are told apart by their years, two films by a
// letter or by a name shown backwards, as the scan tells them apart: « Doublons » offers none of
// them, and « Tout cocher sauf le meilleur » checks nothing.
TEST_F(NamesakesSheetTest, TitlesTheScanKeepsApartAreNoCopies)
{
    ASSERT_EQ(store->items().size(), 10);
    DuplicatesSheet sheet;
    sheet.setStore(store.get());

    run(sheet.scan());

    EXPECT_TRUE(sheet.hasScanned());
    for (const DuplicateGroup& group : sheet.groups())
        ADD_FAILURE() << group.title.toStdString() << " offered as copies";
    sheet.selectAllButBest();
    EXPECT_TRUE(sheet.selected().isEmpty());
}

TEST(DuplicatesSheetTexts, ResolutionLabelsAndSizes)
{
    const QList<std::pair<int, QString>> labels { { 720, u"720p"_s }, { 1080, u"1080p"_s }, { 2160, u"4K"_s },
        { 0, u"?"_s }, { 480, u"480p"_s } };
    for (const auto& [lines, label] : labels)
        EXPECT_EQ(DuplicatesSheet::resolutionLabel(lines), label) << lines;
    EXPECT_EQ(MaintenanceTexts::filesAndSize(2, 3'100'000'000), u"2 fichiers · 3,1 Go"_s);
}

} // namespace
