// The maintenance sheets and the statistics page drawn offscreen with realistic libraries; the
// pictures land in the tests' screens folder to be looked at.
#include "DiskLibraryFixture.h"
#include "Maintenance/DuplicatesSheet.h"
#include "Maintenance/IncompleteFilesSheet.h"
#include "Maintenance/LibraryHealthSheet.h"
#include "QmlScene.h"
#include "ServicesFixture.h"

#include <QQmlProperty>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class MaintenanceScreensTest : public DiskLibraryFixture<ServicesFixture>
{
protected:
    /// Two copies of a film, three of an episode, hollow files in two folders, a missing file.
    void fillLibrary()
    {
        const Media amelie = addMedia(u"Le Fabuleux Destin d'Amélie Poulain"_s, MediaKind::movie, 194);
        addDiskFile(amelie, u"Films/Amélie/Amelie.2001.1080p.MULTI.mkv"_s, matroska(), 8'400'000'000);
        addDiskFile(amelie, u"Films/Amélie/Amelie.2001.720p.mkv"_s, matroska(), 4'100'000'000);
        const Media bureau = addMedia(u"Le Bureau des légendes"_s, MediaKind::series, 62'564);
        for (const char* name :
            { "Le.Bureau.S02E03.2160p.mkv", "Bureau.des.legendes.S02E03.VFF.mkv", "le bureau s02e03.mkv" }) {
            VideoFile file = addDiskFile(bureau, u"Séries/Bureau/"_s + QLatin1String(name), matroska(), 2'300'000'000);
            file.season = 2;
            file.episode = 3;
            EXPECT_TRUE(database->upsert(file));
        }
        const Media dune = addMedia(u"Dune : Deuxième Partie"_s);
        addDiskFile(dune, u"Films/Dune (2024)/Dune.Part.Two.2024.2160p.mkv"_s, zeros(), 31'800'000'000);
        addDiskFile(dune, u"Films/Dune (2024)/Dune.Part.Two.2024.1080p.mkv"_s, zeros(), 12'300'000'000);
        const Media heat = addMedia(u"Heat"_s);
        addDiskFile(heat, u"Téléchargements/Heat.1995.Remastered.1080p.BluRay.x264.mkv"_s, zeros(), 9'800'000'000);
        record(heat, sandbox.path(u"Films/Heat/heat.avi"_s), 1'400'000'000);
        open();
    }

    QQuickItem* showSheet(QmlScene& scene, const QString& file)
    {
        QQuickItem* sheet
            = scene.showFile(u"Maintenance/"_s + file, { { u"store"_s, QVariant::fromValue(store.get()) } });
        EXPECT_NE(sheet, nullptr);
        return sheet;
    }

    template <typename Model> Model* modelOf(QQuickItem* sheet)
    {
        return qobject_cast<Model*>(QQmlProperty::read(sheet, u"model"_s).template value<QObject*>());
    }
};

TEST_F(MaintenanceScreensTest, DuplicatesSheetWithAChoiceMade)
{
    fillLibrary();
    QmlScene scene(nullptr, QSize(760, 600));
    QQuickItem* sheet = showSheet(scene, u"DuplicatesView.qml"_s);
    auto* model = modelOf<DuplicatesSheet>(sheet);
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->hasScanned(); }, 10000));
    ASSERT_EQ(model->groups().size(), 2);
    model->selectAllButBest();
    scene.save(u"maintenance-doublons"_s);
}

TEST_F(MaintenanceScreensTest, EmptyDuplicatesSheet)
{
    open();
    QmlScene scene(nullptr, QSize(760, 600));
    QQuickItem* sheet = showSheet(scene, u"DuplicatesView.qml"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return modelOf<DuplicatesSheet>(sheet)->hasScanned(); }, 10000));
    scene.save(u"maintenance-doublons-vide"_s);
}

TEST_F(MaintenanceScreensTest, IncompleteFilesSheetWithADownloadInProgress)
{
    fillLibrary();
    QmlScene scene(nullptr, QSize(760, 600));
    QQuickItem* sheet = showSheet(scene, u"FichiersIncompletsView.qml"_s);
    auto* model = modelOf<IncompleteFilesSheet>(sheet);
    ASSERT_NE(model, nullptr);
    const QString downloading = sandbox.path(u"Téléchargements/Heat.1995.Remastered.1080p.BluRay.x264.mkv"_s);
    model->setFilesInUse([downloading] { return QSet<QString> { downloading }; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->hasExamined(); }, 10000));
    ASSERT_EQ(model->found().size(), 3);
    model->checkAll();
    EXPECT_EQ(model->checked().size(), 2);
    scene.save(u"maintenance-inacheves"_s);
}

TEST_F(MaintenanceScreensTest, LibraryHealthSheetBothTabs)
{
    fillLibrary();
    JournalRenommage journal(
        clock, [this] { return QStringList { sandbox.path(u"Films"_s) }; }, sandbox.path(u"renommages.json"_s));
    journal.noter(sandbox.path(u"Films/Amélie/amelie-1080.mkv"_s),
        sandbox.path(u"Films/Amélie/Amelie.2001.1080p.MULTI.mkv"_s), u"Amélie"_s);
    QmlScene scene(nullptr, QSize(820, 620));
    QQuickItem* sheet = showSheet(scene, u"EtatMediathequeView.qml"_s);
    auto* model = modelOf<LibraryHealthSheet>(sheet);
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->hasExamined(); }, 10000));
    model->setJournal(&journal);
    run(model->examine());
    EXPECT_EQ(model->cards().size(), 4);
    scene.save(u"maintenance-etat-anomalies"_s);

    sheet->setProperty("tab", 1);
    EXPECT_EQ(model->renameRows().size(), 1);
    scene.save(u"maintenance-etat-renommages"_s);
}

TEST_F(MaintenanceScreensTest, StatisticsPageOfAFilledLibrary)
{
    const QStringList genres { u"Drame"_s, u"Crime"_s, u"Science-Fiction"_s, u"Comédie"_s, u"Thriller"_s };
    for (int i = 0; i < 14; ++i) {
        const Media film = addMedia(u"Film %1"_s.arg(i + 1), i % 4 == 0 ? MediaKind::series : MediaKind::movie);
        const VideoFile file = addFile(film, u"film%1.mkv"_s.arg(i));
        exec(u"UPDATE media SET year = ?, genres = ?, metadata_state = ? WHERE id = ?;"_s,
            { SQLValue::integer(1962 + i * 5),
                SQLValue::text(u"[\"%1\",\"%2\"]"_s.arg(genres[i % 5], genres[(i * 3) % 5])),
                SQLValue::text(i % 6 == 5 ? u"unmatched"_s : u"matched"_s), SQLValue::text(film.id) });
        if (i % 3 == 0)
            addProgress({ file.id, film.id, 7200, 7200, true, 1, clock.now() });
    }
    open();
    for (int i = 0; i < 7; ++i) {
        UserData marks = store->items()[i].userData;
        marks.mediaID = store->items()[i].media.id;
        marks.rating = 10 - i;
        marks.favorite = i % 2 == 0;
        ASSERT_TRUE(store->persist(marks));
    }
    QmlScene scene(&images, QSize(1100, 1500));
    LibraryActions::install(scene.engine(), services());
    QQuickItem* page = scene.showFile(u"Stats/StatisticsView.qml"_s);
    ASSERT_NE(page, nullptr);
    page->setSize(QSizeF(1100, 1500));
    QTest::qWait(900); // the bars grow
    scene.save(u"statistiques"_s);
}

} // namespace
