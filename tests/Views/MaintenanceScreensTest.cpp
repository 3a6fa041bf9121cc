// The maintenance sheets and the statistics page drawn offscreen with realistic libraries; the
// pictures land in the tests' screens folder to be looked at.
#include "DiskLibraryFixture.h"
#include "Maintenance/DuplicatesSheet.h"
#include "Maintenance/IncompleteFilesSheet.h"
#include "Maintenance/LibraryHealthSheet.h"
#include "QmlScene.h"
#include "ServicesFixture.h"
#include "TestWait.h"

#include <QQmlProperty>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Builds a library in a private sandbox, with files on disk and rows in the database, then loads a
// sheet's QML over the opened store and saves a picture of it. The store must be open before a
// sheet is shown, because the sheet receives it as a property while loading. A sheet starts its
// scan or examination by itself, so a test waits for the model's hasScanned or hasExamined before
// it reads any result. Changes made to the model afterwards, such as files in use or a rename
// journal, need a second examination to be taken in.
class MaintenanceScreensTest : public DiskLibraryFixture<ServicesFixture>
{
protected:
    /// Two copies of two films, three of an episode, hollow files in two folders, a missing file.
    void fillLibrary()
    {
        const Media amelie = addMedia(u"Le Fabuleux Destin d'Amélie Poulain"_s, MediaKind::movie, 194);
        addDiskFile(amelie, u"Films/Amélie/Amelie.2001.1080p.MULTI.mkv"_s, matroska(), 8'400'000'000);
        addDiskFile(amelie, u"Films/Amélie/Amelie.2001.720p.mkv"_s, matroska(), 4'100'000'000);
        const Media bureau = addMedia(u"Le Bureau des légendes"_s, MediaKind::series, 62'564);
        for (const QString& name : { u"Séries/Bureau/Le.Bureau.S02E03.2160p.mkv"_s,
                 u"Séries/Bureau/Bureau.des.legendes.S02E03.VFF.mkv"_s, u"Téléchargements/le bureau s02e03.mkv"_s }) {
            // The season and episode are set on the object addDiskFile returned, so the upsert
            // below is what carries them to the database. The three names write the episode
            // differently, yet all the rows say season 2, episode 3.
            VideoFile file = addDiskFile(bureau, name, matroska(), 2'300'000'000);
            file.season = 2;
            file.episode = 3;
            EXPECT_TRUE(database->upsert(file));
        }
        const Media dune = addMedia(u"Dune : Deuxième Partie"_s);
        // zeros() instead of matroska() makes these files hollow. With Heat's below there are
        // three of them, the number the incomplete files test expects to find.
        addDiskFile(dune, u"Films/Dune (2024)/Dune.Part.Two.2024.2160p.mkv"_s, zeros(), 31'800'000'000);
        addDiskFile(dune, u"Films/Dune (2024)/Dune.Part.Two.2024.1080p.mkv"_s, zeros(), 12'300'000'000);
        const Media heat = addMedia(u"Heat"_s);
        addDiskFile(heat, u"Téléchargements/Heat.1995.Remastered.1080p.BluRay.x264.mkv"_s, zeros(), 9'800'000'000);
        // This path gets a row but no file on disk, unlike those that go through addDiskFile.
        record(heat, sandbox.path(u"Films/Heat/heat.avi"_s), 1'400'000'000);
        open();
    }

    // A failed load records a test failure and still returns the null pointer, since a function
    // with a return value cannot use ASSERT. The test goes on until its own check of the model.
    QQuickItem* showSheet(QmlScene& scene, const QString& file)
    {
        QQuickItem* sheet
            = scene.showFile(u"Maintenance/"_s + file, { { u"store"_s, QVariant::fromValue(store.get()) } });
        EXPECT_NE(sheet, nullptr);
        return sheet;
    }

    // Reads the sheet's QML property "model" and casts it. The result is null when the property is
    // missing or holds another type, so a test asserts on it before using it.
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
    // Four titles have more than one file recorded, but three groups are expected: two films and
    // the episode. A title added to fillLibrary with two copies would change this number.
    ASSERT_EQ(model->groups().size(), 3);
    // Made before the picture is taken, so that the saved sheet shows files ticked.
    model->selectAllButBest();
    scene.save(u"maintenance-doublons"_s);
}

TEST_F(MaintenanceScreensTest, EmptyDuplicatesSheet)
{
    // Opened without fillLibrary, so the scan has nothing to compare and the sheet shows its empty
    // state.
    open();
    QmlScene scene(nullptr, QSize(760, 600));
    QQuickItem* sheet = showSheet(scene, u"DuplicatesView.qml"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return modelOf<DuplicatesSheet>(sheet)->hasScanned(); }, 10000));
    scene.save(u"maintenance-doublons-vide"_s);
    // The button is looked up by its objectName in the QML; renaming it there makes findChild
    // return null here.
    EXPECT_FALSE(sheet->findChild<QQuickItem*>(u"checkAll"_s)->isEnabled()) << "nothing to check";
}

TEST_F(MaintenanceScreensTest, EmptyIncompleteFilesSheetHasNothingToCheck)
{
    open();
    QmlScene scene(nullptr, QSize(760, 600));
    QQuickItem* sheet = showSheet(scene, u"FichiersIncompletsView.qml"_s);
    ASSERT_TRUE(TestWait::until([&] { return modelOf<IncompleteFilesSheet>(sheet)->hasExamined(); }));
    scene.save(u"maintenance-inacheves-vide"_s);
    EXPECT_FALSE(sheet->findChild<QQuickItem*>(u"checkAll"_s)->isEnabled());
}

TEST_F(MaintenanceScreensTest, IncompleteFilesSheetWithADownloadInProgress)
{
    fillLibrary();
    QmlScene scene(nullptr, QSize(760, 600));
    QQuickItem* sheet = showSheet(scene, u"FichiersIncompletsView.qml"_s);
    auto* model = modelOf<IncompleteFilesSheet>(sheet);
    ASSERT_NE(model, nullptr);
    // Must be the very path fillLibrary gave to Heat's hollow file: the model is told of files in
    // use by path.
    const QString downloading = sandbox.path(u"Téléchargements/Heat.1995.Remastered.1080p.BluRay.x264.mkv"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->hasExamined(); }, 10000));
    // The provider is installed after the sheet's own examination has ended, so that first result
    // knows nothing of the download.
    model->setFilesInUse([downloading] { return HeldFiles { { downloading } }; });
    run(model->examine()); // what is in use is read when an examination ends
    // A file in use is still listed among the three found, but checkAll passes over it: 3 found
    // less 1 in use leaves 2 checked.
    ASSERT_EQ(model->found().size(), 3);
    model->checkAll();
    EXPECT_EQ(model->checked().size(), 2);
    scene.save(u"maintenance-inacheves"_s);
}

TEST_F(MaintenanceScreensTest, LibraryHealthSheetBothTabs)
{
    fillLibrary();
    // Declared before the scene and so destroyed after it; the model is handed a pointer to this
    // local journal.
    JournalRenommage journal(
        clock, [this] { return QStringList { sandbox.path(u"Films"_s) }; }, sandbox.path(u"renommages.json"_s));
    // One rename, whose new name is a file fillLibrary really wrote. It is the single row expected
    // on the second tab.
    journal.noter(sandbox.path(u"Films/Amélie/amelie-1080.mkv"_s),
        sandbox.path(u"Films/Amélie/Amelie.2001.1080p.MULTI.mkv"_s), u"Amélie"_s);
    QmlScene scene(nullptr, QSize(820, 620));
    QQuickItem* sheet = showSheet(scene, u"EtatMediathequeView.qml"_s);
    auto* model = modelOf<LibraryHealthSheet>(sheet);
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->hasExamined(); }, 10000));
    // The sheet has already examined the library without a journal, hence the second run before
    // anything is counted.
    model->setJournal(&journal);
    run(model->examine());
    EXPECT_EQ(model->cards().size(), 4);
    scene.save(u"maintenance-etat-anomalies"_s);

    // The tab belongs to the sheet and changes what the second picture shows; the rename rows are
    // read from the model.
    sheet->setProperty("tab", 1);
    EXPECT_EQ(model->renameRows().size(), 1);
    scene.save(u"maintenance-etat-renommages"_s);
}

TEST_F(MaintenanceScreensTest, StatisticsPageOfAFilledLibrary)
{
    struct Title
    {
        const char* name;
        MediaKind kind;
        int year;
        const char* genres;
        int files;
        int rating; // half stars, 0 for none
    };
    const QList<Title> library {
        { "Le Fabuleux Destin d'Amélie Poulain", MediaKind::movie, 2001, R"(["Comédie","Romance"])", 1, 10 },
        { "La Haine", MediaKind::movie, 1995, R"(["Drame","Crime"])", 1, 9 },
        { "Le Bureau des légendes", MediaKind::series, 2015, R"(["Drame","Thriller"])", 50, 9 },
        { "Intouchables", MediaKind::movie, 2011, R"(["Comédie","Drame"])", 1, 8 },
        { "Les Revenants", MediaKind::series, 2012, R"(["Drame","Fantastique"])", 16, 7 },
        { "Le Samouraï", MediaKind::movie, 1967, R"(["Crime","Drame","Thriller"])", 1, 7 },
        { "Dune : Deuxième Partie", MediaKind::movie, 2024, R"(["Science-Fiction","Aventure"])", 1, 6 },
        { "Les Tontons flingueurs", MediaKind::movie, 1963, R"(["Comédie","Crime"])", 1, 0 },
        { "Lupin", MediaKind::series, 2021, R"(["Crime","Mystère","Drame"])", 10, 0 },
        { "Portrait de la jeune fille en feu", MediaKind::movie, 2019, R"(["Drame","Romance"])", 1, 0 },
        { "Le Cinquième Élément", MediaKind::movie, 1997, R"(["Science-Fiction","Action"])", 2, 0 },
        { "Les Quatre Cents Coups", MediaKind::movie, 1959, R"(["Drame"])", 1, 0 },
    };
    for (const Title& title : library) {
        const Media media = addMedia(QString::fromUtf8(title.name), title.kind);
        // The year, genres and state are written straight to the table, since addMedia is not
        // given them. The one title with two files, "Le Cinquième Élément", becomes the unmatched
        // one.
        exec(u"UPDATE media SET year = ?, genres = ?, metadata_state = ? WHERE id = ?;"_s,
            { SQLValue::integer(title.year), SQLValue::text(QString::fromUtf8(title.genres)),
                SQLValue::text(title.files == 2 ? u"unmatched"_s : u"matched"_s), SQLValue::text(media.id) });
        // A rating above 6 marks all the title's files as watched; otherwise a series gets its
        // first six. "Les Revenants", rated 7, has its 16 episodes watched, "Lupin", unrated, 6 of
        // 10, and "Dune", rated 6, none.
        for (int i = 0; i < title.files; ++i) {
            VideoFile file = addFile(media, u"%1.%2.mkv"_s.arg(title.year).arg(i));
            file.size = title.kind == MediaKind::series ? 1'400'000'000 : 9'300'000'000;
            EXPECT_TRUE(database->upsert(file));
            if (title.rating > 6 || (title.kind == MediaKind::series && i < 6))
                addProgress({ file.id, media.id, 3000, 3000, true, 1, clock.now() });
        }
    }
    open();
    // The loop runs over a copy of the items, because persist writes to the store while the loop
    // is still going.
    for (const LibraryItem& item : QList<LibraryItem>(store->items())) {
        // The items are matched back to the table by title, so titles must stay unique in it.
        // Every item comes from that table, which is why the result is used without comparing it
        // to the end.
        const auto title = std::find_if(library.cbegin(), library.cend(),
            [&](const Title& t) { return QString::fromUtf8(t.name) == item.media.title; });
        UserData marks = item.userData;
        marks.mediaID = item.media.id;
        // A 0 in the table becomes no rating at all, not a rating of zero.
        marks.rating = title->rating > 0 ? std::optional<qint64>(title->rating) : std::nullopt;
        // Five films date from before 2000 and become favorites; "Amélie", from 2001, just misses.
        marks.favorite = title->year < 2000;
        ASSERT_TRUE(store->persist(marks));
    }
    QmlScene scene(&images, QSize(1100, 1500));
    // Installed on the engine before the page is loaded, so that its QML finds the actions from
    // the start.
    LibraryActions::install(scene.engine(), services());
    QQuickItem* page = scene.showFile(u"Stats/StatisticsView.qml"_s);
    ASSERT_NE(page, nullptr);
    // The page takes the window's full size, so the picture holds all 1100 × 1500 of it.
    page->setSize(QSizeF(1100, 1500));
    scene.save(u"statistiques"_s);
}

} // namespace

namespace {

TEST_F(MaintenanceScreensTest, TheSettingsPageOpensEachSheetAfreshAndItsCloseButtonDismissesIt)
{
    fillLibrary();
    QmlScene scene(nullptr, QSize(980, 680));
    // The alias makes the host reachable from C++ as a property of the root. Its store starts null
    // in the QML text and is set below, before any sheet is opened.
    QQuickItem* root = scene.show("Item { width: 980; height: 680\n"
                                  "  property alias host: host\n"
                                  "  MaintenanceSheetHost { id: host; store: null } }");
    ASSERT_NE(root, nullptr);
    auto* host = root->property("host").value<QObject*>();
    ASSERT_NE(host, nullptr);
    host->setProperty("store", QVariant::fromValue(store.get()));
    // Read anew at each call, because the content changes as sheets open and close.
    const auto contentOf = [&] { return host->property("content").value<QQuickItem*>(); };

    for (const char* sheet : { "DuplicatesView", "FichiersIncompletsView", "EtatMediathequeView" }) {
        host->setProperty("sheet", QString::fromLatin1(sheet));
        QMetaObject::invokeMethod(host, "open");
        ASSERT_TRUE(QTest::qWaitFor([&] { return contentOf() != nullptr; }, 5000)) << sheet;
        QQuickItem* shown = contentOf();
        // The QML engine adds a generated suffix to a type's class name, so only the beginning can
        // be compared.
        EXPECT_TRUE(QByteArray(shown->metaObject()->className()).startsWith(sheet)) << sheet;
        // Invoking the signal by name emits it from the sheet, and the host must then hide itself.
        QMetaObject::invokeMethod(shown, "dismissed");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !host->property("visible").toBool(); }, 5000)) << sheet;
        // The same host serves all three sheets; an empty content here proves that the next one
        // waited for is not the last one left over.
        EXPECT_EQ(contentOf(), nullptr) << sheet << ": a closed sheet keeps nothing";
    }
}

} // namespace
