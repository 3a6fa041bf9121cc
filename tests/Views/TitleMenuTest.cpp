// The title hero's "…" menu and a poster's secondary-click menu as drawn: their entries follow the
// title and the collections when they open, and each reaches the store, the page or the navigation;
// the deletion they ask for is confirmed by pointer or by keyboard.
#include "Detail/TitlePage.h"
#include "DiskLibraryFixture.h"
#include "QmlScene.h"
#include "ServicesFixture.h"
#include "TestWait.h"

#include <QFile>
#include <QPointer>
#include <QQmlProperty>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Draws the title page's menu and a poster's menu in QML scenes and drives them through Qt's
// meta-object system, since the tests know them only as QObjects. A test fills the library, calls
// open(), shows a scene through one of the opening helpers, then compares the text of the shown
// entries or triggers one by its text and looks at the store, the page or the screen. The keyboard
// tests further down reuse these helpers on files that exist on disk, so that a confirmed deletion
// can be seen to remove one.
class TitleMenuTest : public ServicesFixture
{
protected:
    /// The page's "…" menu, opened.
    QObject* openMenu(QmlScene& scene, const Media& media)
    {
        // The services are installed in the engine before show() builds the view, so that its
        // bindings find them when first evaluated.
        LibraryActions::install(scene.engine(), services());
        // Kept in the fixture because the confirmation test later searches this page for its
        // dialog and moves it aside.
        titlePage = scene.show("MediaDetailView { width: 1000; height: 800; mediaID: \"" + media.id.toUtf8() + "\" }");
        EXPECT_TRUE(titlePage);
        auto* menu = titlePage ? findMenu(titlePage, "TitleActionsMenu") : nullptr;
        EXPECT_TRUE(menu);
        // EXPECT_TRUE records a failure and carries on, and ASSERT_TRUE can't be used in a
        // function that returns a value, so null is tested again here and passed on to the caller.
        if (menu)
            QMetaObject::invokeMethod(menu, "open");
        return menu;
    }

    /// A poster's secondary-click menu for `media`, opened.
    QObject* openContextMenu(QmlScene& scene, const Media& media)
    {
        LibraryActions::install(scene.engine(), services());
        QQuickItem* host = scene.show(
            "Item { width: 600; height: 700; MediaContextMenu { mediaID: \"" + media.id.toUtf8() + "\" } }");
        EXPECT_TRUE(host);
        auto* menu = host ? findMenu(host, "MediaContextMenu") : nullptr;
        EXPECT_TRUE(menu);
        if (menu)
            QMetaObject::invokeMethod(menu, "open");
        return menu;
    }

    // Searches depth first and returns the first descendant whose class name starts with `type`,
    // or null; `root` itself is not tested. Only the start is compared because the QML engine adds
    // a generated suffix to the class names of QML types, as in "MediaContextMenu_QMLTYPE_12".
    static QObject* findMenu(QObject* root, const char* type)
    {
        for (QObject* child : root->children()) {
            if (QString::fromLatin1(child->metaObject()->className()).startsWith(QLatin1String(type)))
                return child;
            if (QObject* found = findMenu(child, type))
                return found;
        }
        // An item's visual parent can differ from its QObject parent, so the visual children are
        // walked as well. An item reached both ways is merely searched twice.
        if (auto* item = qobject_cast<QQuickItem*>(root)) {
            for (QQuickItem* child : item->childItems()) {
                if (QObject* found = findMenu(child, type))
                    return found;
            }
        }
        return nullptr;
    }

    /// The menu's shown entries, in order.
    static QList<QQuickItem*> shownEntries(QObject* menu)
    {
        QList<QQuickItem*> shown;
        // The count takes in entries that are not visible, so each one's visibility is read before
        // it is kept.
        const int count = QQmlProperty::read(menu, u"count"_s).toInt();
        for (int index = 0; index < count; ++index) {
            QQuickItem* entry = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
            if (entry && QQmlProperty::read(entry, u"visible"_s).toBool())
                shown.append(entry);
        }
        return shown;
    }

    /// The shown entries' texts, submenus by their title, separators as "—", in order, one a line.
    static QString entries(QObject* menu)
    {
        QStringList texts;
        for (QQuickItem* entry : shownEntries(menu)) {
            // A separator has no text property: the read gives an invalid value, which turns into
            // an empty string and is then written as a dash. An entry whose text is empty would
            // look the same.
            const QString text = QQmlProperty::read(entry, u"text"_s).toString();
            texts << (text.isEmpty() ? u"—"_s : text);
        }
        return texts.join(u'\n');
    }

    // Emits the entry's triggered signal directly, with no pointer or key involved. The first
    // exact match wins and visibility is not looked at, so whether an entry is offered has to be
    // checked through entries(). A text that matches nothing fails the test instead of passing
    // silently.
    static void trigger(QObject* menu, const QString& text)
    {
        const int count = QQmlProperty::read(menu, u"count"_s).toInt();
        for (int index = 0; index < count; ++index) {
            QQuickItem* entry = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
            if (entry && QQmlProperty::read(entry, u"text"_s).toString() == text) {
                QMetaObject::invokeMethod(entry, "triggered");
                return;
            }
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
    }

    /// The title page `openMenu` showed.
    QQuickItem* titlePage = nullptr;
};

TEST_F(TitleMenuTest, ATitleWithoutFilesOrCollectionsListsTheCommonEntriesOnly)
{
    const Media film = addMedia(u"Vide"_s);
    open();
    QmlScene scene(&images, QSize(1000, 800));
    QObject* menu = openMenu(scene, film);
    ASSERT_TRUE(menu);
    EXPECT_EQ(entries(menu).toStdString(),
        "Marquer comme vu\n—\nActualiser les métadonnées\n"
        "Corriger l'identification…\n—\nChercher une autre version…\n—")
        << "nothing to reset on a title never played";
}

TEST_F(TitleMenuTest, EntriesFollowFilesCollectionsAndIdsAndReachTheStore)
{
    Media film = addMedia(u"Heat"_s, MediaKind::movie, 949);
    // The IMDb id is set on the copy that addMedia returned, so the title has to be written again
    // before open().
    film.imdbID = u"tt0113277"_s;
    ASSERT_TRUE(database->upsert(film));
    const VideoFile file = addFile(film, u"Heat.mkv"_s);
    // Position 6000 of 6000 with the watched flag set: this gives « Marquer comme non vu » in
    // place of « Marquer comme vu », and a progress to reset.
    addProgress({ file.id, film.id, 6000, 6000, true, 1, clock.now() });
    open();
    const MediaCollection polars = store->createCollection(u"Polars"_s, std::nullopt);
    QmlScene scene(&images, QSize(1000, 800));
    QObject* menu = openMenu(scene, film);
    ASSERT_TRUE(menu);
    // Compared with the bare title of the previous test, the file brings the file manager,
    // deletion and path entries, the collection brings its submenu, and the two ids bring the last
    // two links.
    EXPECT_EQ(entries(menu).toStdString(),
        "Marquer comme non vu\nRéinitialiser la progression\n—\nAjouter à une collection\n"
        "Actualiser les métadonnées\nCorriger l'identification…\n—\nChercher une autre version…\n—\n"
        "Afficher dans le gestionnaire de fichiers\nSupprimer de mon disque…\nCopier le chemin du fichier\n"
        "Ouvrir sur IMDb\nOuvrir sur TMDB");

    trigger(menu, u"Marquer comme non vu"_s);
    EXPECT_FALSE(store->item(film.id)->progressFor(file).watched);
    EXPECT_EQ(store->banner()->text(), u"« Heat » marqué comme non vu."_s);

    // The menu holds its page as a QML property; it is read as a plain QObject and cast, which
    // gives null if it is anything else.
    auto* page = qobject_cast<TitlePage*>(QQmlProperty::read(menu, u"page"_s).value<QObject*>());
    ASSERT_TRUE(page);
    QMetaObject::invokeMethod(menu, "open");
    trigger(menu, u"Supprimer de mon disque…"_s);
    // Triggering the entry only raises this flag on the page; the deletion itself waits for the
    // confirmation.
    EXPECT_TRUE(QQmlProperty::read(page, u"confirmDelete"_s).toBool()) << "the page asks first";
    QMetaObject::invokeMethod(menu, "open");
    trigger(menu, u"Corriger l'identification…"_s);
    EXPECT_TRUE(page->rematch());

    store->deleteCollection(polars);
    QMetaObject::invokeMethod(menu, "close");
    QMetaObject::invokeMethod(menu, "open");
    EXPECT_FALSE(entries(menu).contains(u"Ajouter à une collection"_s)) << "the submenu goes with the collections";
}

// The poster's menu offers no collection submenu without a collection, and no reset of a progress
// never made; both come with what they act on.
TEST_F(TitleMenuTest, APostersMenuOffersOnlyWhatTheTitleAndTheAccountHave)
{
    const Media film = addMedia(u"Heat"_s, MediaKind::movie, 949);
    const VideoFile file = addFile(film, u"Heat.mkv"_s);
    open();
    QmlScene scene(&images, QSize(600, 700));
    QObject* menu = openContextMenu(scene, film);
    ASSERT_TRUE(menu);
    EXPECT_EQ(entries(menu).toStdString(),
        "Lire\nVoir la fiche\nLire ensuite\n—\nAjouter aux favoris\nJe n'aime pas\nMarquer comme vu\n—\n"
        "Actualiser les métadonnées\n—\nAfficher dans le gestionnaire de fichiers\nSupprimer de mon disque…");

    // 1200 of 6000 s and not watched: the reset entry appears while « Marquer comme vu » stays as
    // it was.
    addProgress({ file.id, film.id, 1200, 6000, false, 1, clock.now() });
    // The row was added after open(), so the store has to load again to know of it.
    reload();
    const MediaCollection polars = store->createCollection(u"Polars"_s, std::nullopt);
    QMetaObject::invokeMethod(menu, "close");
    QMetaObject::invokeMethod(menu, "open");
    const QString shown = entries(menu);
    EXPECT_TRUE(shown.contains(u"Réinitialiser la progression"_s)) << shown.toStdString();
    // The block is matched as one run of lines, which checks the order and the separator as well
    // as the presence of both entries.
    EXPECT_TRUE(shown.contains(u"Marquer comme vu\nRéinitialiser la progression\n—\nAjouter à une collection\n"_s))
        << shown.toStdString();

    store->deleteCollection(polars);
    QMetaObject::invokeMethod(menu, "close");
    QMetaObject::invokeMethod(menu, "open");
    EXPECT_FALSE(entries(menu).contains(u"Ajouter à une collection"_s)) << "the submenu goes with the collections";
}

// The keys go round a poster's menu as round the menu bar's: Up on its first entry chooses its
// last, Down on its last its first; in between they step as usual.
TEST_F(TitleMenuTest, APostersMenuGoesRoundBothWays)
{
    const Media film = addMedia(u"Heat"_s, MediaKind::movie, 949);
    addFile(film, u"Heat.mkv"_s);
    open();
    QmlScene scene(&images, QSize(600, 700));
    QObject* menu = openContextMenu(scene, film);
    ASSERT_TRUE(menu);
    // Keys are handled by the focused item of an active window, so the window is activated and the
    // menu fully opened before the first key is sent.
    scene.window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window()));
    ASSERT_TRUE(TestWait::until([&] { return QQmlProperty::read(menu, u"opened"_s).toBool(); }));
    // Like currentIndex, this index counts the entries that are not visible, so it is not the rank
    // among the shown ones.
    const int last = QQmlProperty::read(menu, u"count"_s).toInt() - 1; // "Supprimer de mon disque…"
    const auto current = [&] { return QQmlProperty::read(menu, u"currentIndex"_s).toInt(); };

    // A menu just opened has no current entry, so the first Down lands on index 0. The steps below
    // all start from there, hence the ASSERT.
    QTest::keyClick(&scene.window(), Qt::Key_Down);
    ASSERT_EQ(current(), 0);
    QTest::keyClick(&scene.window(), Qt::Key_Up);
    EXPECT_EQ(current(), last) << "Up on the first entry";
    QTest::keyClick(&scene.window(), Qt::Key_Up);
    EXPECT_EQ(current(), last - 1);
    // The first Down returns from last - 1 to last, and the second goes round to 0.
    QTest::keyClick(&scene.window(), Qt::Key_Down);
    QTest::keyClick(&scene.window(), Qt::Key_Down);
    EXPECT_EQ(current(), 0) << "Down on the last entry";
}

// Each entry of the title's menu and of a poster's shows whole, the longest included ("Afficher
// dans le gestionnaire de fichiers", a collection's long name): the menu takes the width they need.
TEST_F(TitleMenuTest, EveryEntryOfAMenuShowsWhole)
{
    Media film = addMedia(u"Heat"_s, MediaKind::movie, 949);
    film.imdbID = u"tt0113277"_s;
    ASSERT_TRUE(database->upsert(film));
    addFile(film, u"Heat.mkv"_s);
    open();
    (void)store->createCollection(u"Les polars des années quatre‑vingt‑dix à revoir en famille"_s, std::nullopt);
    QmlScene scene(&images, QSize(1000, 800));
    // Each helper fills the scene it is given, and both menus are opened before the loop starts,
    // so each needs a scene of its own that outlives the loop.
    QmlScene posterScene(&images, QSize(1000, 800));
    for (QObject* menu : { openMenu(scene, film), openContextMenu(posterScene, film) }) {
        ASSERT_TRUE(menu);
        for (QQuickItem* entry : shownEntries(menu)) {
            // The implicit width is what the entry's content asks for; a narrower entry would have
            // to cut or elide its text.
            EXPECT_GE(entry->width(), entry->implicitWidth())
                << QQmlProperty::read(entry, u"text"_s).toString().toStdString() << " is cut short";
        }
    }
}

// The confirmation opens over the page's own buttons: nothing of the page shows through it.
TEST_F(TitleMenuTest, TheDeleteConfirmationHidesWhatLiesUnderIt)
{
    const Media film = addMedia(u"Heat"_s, MediaKind::movie, 949);
    addFile(film, u"Heat.mkv"_s);
    open();
    QmlScene scene(&images, QSize(1000, 800));
    QObject* menu = openMenu(scene, film);
    ASSERT_TRUE(menu);
    trigger(menu, u"Supprimer de mon disque…"_s);
    QObject* confirmation = titlePage->findChild<QObject*>(u"deleteConfirmation"_s);
    ASSERT_TRUE(confirmation);
    ASSERT_TRUE(TestWait::until([&] { return confirmation->property("opened").toBool(); }));
    // Both grabs are taken from a settled scene, because an animation still running would change
    // pixels and be counted as the page showing through.
    ASSERT_TRUE(SceneSettle::wait(scene.window()));
    // Inside its rounded corners.
    const int radius = 14;
    // The corners are left out since the page rightly shows outside their curve: a dialog at x 300
    // and 400 wide is compared from column 314 to column 685. Its x and y are used as window
    // coordinates, which requires its parent to lie at the window's origin.
    const QRect inside = QRectF(confirmation->property("x").toReal(), confirmation->property("y").toReal(),
        confirmation->property("width").toReal(), confirmation->property("height").toReal())
                             .toRect()
                             .adjusted(radius, radius, -radius, -radius);
    const QImage over = scene.grab();

    // Whatever lies under it changes: the page moves aside.
    titlePage->setX(titlePage->x() - 300);
    ASSERT_TRUE(SceneSettle::wait(scene.window()));
    const QImage moved = scene.grab();

    // The rectangle is in logical units and the images in device pixels: at a ratio of 2, point
    // (314, 100) is read at (628, 200). The same points are read in both images, so the dialog
    // must stay put while the page moves.
    const qreal ratio = over.devicePixelRatio();
    int shown = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            shown += over.pixel(QPoint(x, y) * ratio) != moved.pixel(QPoint(x, y) * ratio) ? 1 : 0;
    }
    EXPECT_EQ(shown, 0) << "pixels of the page show through the confirmation";
}

// The confirmation of a deletion by keyboard, from the title page's menu and from a poster's: it
// opens with « Annuler » focused and drawn, so Return keeps the files; Tab takes the drawn focus to
// « Mettre à la corbeille », which Return then presses.
struct DeleteRoute
{
    // Ends the test's name and the saved image's name, so it must be unique and made of letters,
    // digits or underscores, as GoogleTest requires.
    const char* name;
    bool fromPoster;
};

// Stacks the disk library on the menu fixture, which keeps the helpers above and adds addDiskFile.
// The parameter interface supplies GetParam, the base being a test fixture already.
class DeleteConfirmationKeysTest : public DiskLibraryFixture<TitleMenuTest>,
                                   public ::testing::WithParamInterface<DeleteRoute>
{
protected:
    /// The confirmation, opened from the route's menu: the title page's "…", or the menu a poster's
    /// host makes on demand.
    QPointer<QObject> openConfirmation(QmlScene& scene, const Media& media)
    {
        QObject* menu = GetParam().fromPoster ? posterMenu(scene, media) : titleMenu(scene, media);
        if (!menu)
            return nullptr;
        trigger(menu, u"Supprimer de mon disque…"_s);
        QPointer<QObject> confirmation;
        // The search starts from the window's content item because the dialog's place differs
        // between the two routes, and it is repeated at each poll until the dialog exists and has
        // opened. The QPointer turns null if the dialog is destroyed later.
        TestWait::until([&] {
            confirmation = findMenu(scene.window().contentItem(), "DeleteConfirmation");
            return confirmation && confirmation->property("opened").toBool();
        });
        // Settling is skipped when no dialog was found; the caller's ASSERT_TRUE then reports the
        // null.
        EXPECT_TRUE(!confirmation || SceneSettle::wait(scene.window()));
        return confirmation;
    }

    // Builds the host on the first call and reuses it afterwards, so a second opening goes through
    // the same host. The menu is searched anew each time and polled until opened, as it may not
    // exist yet right after show. If the wait runs out, the last result is returned, which may be
    // null.
    QObject* posterMenu(QmlScene& scene, const Media& media)
    {
        if (!posterHost) {
            LibraryActions::install(scene.engine(), services());
            QQuickItem* root = scene.show("Item { width: 1000; height: 800; MediaMenuHost { mediaID: \""
                + media.id.toUtf8() + "\"; mediaTitle: \"" + media.title.toUtf8() + "\" } }");
            posterHost = root ? findMenu(root, "MediaMenuHost") : nullptr;
        }
        if (!posterHost)
            return nullptr;
        QMetaObject::invokeMethod(posterHost, "show");
        QObject* menu = nullptr;
        TestWait::until([&] {
            menu = findMenu(posterHost, "MediaContextMenu");
            return menu && QQmlProperty::read(menu, u"opened"_s).toBool();
        });
        return menu;
    }

    /// The page's "…" menu, opened again on the page shown first.
    QObject* titleMenu(QmlScene& scene, const Media& media)
    {
        // The scene is filled on the first call only; showing the page again would replace the one
        // whose menu is being tested. A failed first call leaves null, so the next one tries
        // again.
        if (!pageMenu)
            return pageMenu = openMenu(scene, media);
        QMetaObject::invokeMethod(pageMenu, "open");
        return pageMenu;
    }

    // Both point into the scene declared in the test's body and must not be used once it is gone.
    // GoogleTest makes a new fixture for each test, so they start out null every time.
    QObject* posterHost = nullptr;
    QObject* pageMenu = nullptr;

    /// The pixels of the ring's colour just outside `button`: where a ring drawn around it shows.
    static int ringAround(QmlScene& scene, QQuickItem& button)
    {
        // Without a ring the count is 0, which fails the callers' comparison with the button's
        // width.
        auto* ring = button.findChild<QQuickItem*>(u"focusRing"_s);
        if (!ring)
            return 0;
        const QColor colour = QQmlProperty::read(ring, u"border.color"_s).value<QColor>();
        const QImage image = scene.grab();
        const qreal ratio = image.devicePixelRatio();
        const QRect inside = button.mapRectToScene(QRectF(0, 0, button.width(), button.height())).toRect();
        // Widens the button by 3 units on each side. For a button of 100 by 36 the outer rectangle
        // is 106 by 42, so 4452 - 3600 = 852 points are looked at.
        const QRect outside = inside.adjusted(-3, -3, 3, 3);
        // Each channel may differ by up to 39, which accepts edges blended with the background:
        // for a red of 200, from 161 to 239.
        const auto near = [&](QPoint point) {
            const QColor seen = image.pixelColor(point * ratio);
            return std::abs(seen.red() - colour.red()) < 40 && std::abs(seen.green() - colour.green()) < 40
                && std::abs(seen.blue() - colour.blue()) < 40;
        };
        int count = 0;
        for (int y = outside.top(); y <= outside.bottom(); ++y) {
            for (int x = outside.left(); x <= outside.right(); ++x) {
                if (!inside.contains(x, y) && near(QPoint(x, y)))
                    ++count;
            }
        }
        return count;
    }
};

TEST_P(DeleteConfirmationKeysTest, ReturnKeepsTheFilesUntilTabReachesTheTrash)
{
    const Media film = addMedia(u"Heat"_s, MediaKind::movie, 949);
    const VideoFile file = addDiskFile(film, u"Films/Heat.mkv"_s, matroska());
    open();
    QmlScene scene(&images, QSize(1000, 800));
    scene.window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window()));

    QPointer<QObject> confirmation = openConfirmation(scene, film);
    ASSERT_TRUE(confirmation);
    auto* cancel = confirmation->findChild<QQuickItem*>(u"cancel"_s);
    auto* confirm = confirmation->findChild<QQuickItem*>(u"confirm"_s);
    ASSERT_TRUE(cancel && confirm);
    EXPECT_EQ(scene.window().activeFocusItem(), cancel) << "the default keeps the files";
    // A ring one unit wide around a 100 by 36 button gives about 276 points, well over its width
    // of 100, whereas a line along a single side would give about 100.
    EXPECT_GT(ringAround(scene, *cancel), cancel->width()) << "its focus is drawn";
    // The buttons are known here only as QQuickItem, which has no clicked signal, so the spies
    // name it by its signature.
    QSignalSpy kept(cancel, SIGNAL(clicked()));
    QSignalSpy trashed(confirm, SIGNAL(clicked()));
    QTest::keyClick(&scene.window(), Qt::Key_Return);
    EXPECT_EQ(kept.count(), 1);
    EXPECT_EQ(trashed.count(), 0);
    // Closing may hide the dialog or destroy it, and either one ends the wait. The file is checked
    // only after that.
    ASSERT_TRUE(TestWait::until([&] { return !confirmation || !confirmation->property("visible").toBool(); }));
    EXPECT_TRUE(QFile::exists(file.path));

    confirmation = openConfirmation(scene, film);
    ASSERT_TRUE(confirmation);
    // The second opening may have made a new dialog, so the button is looked up again rather than
    // reused.
    confirm = confirmation->findChild<QQuickItem*>(u"confirm"_s);
    ASSERT_TRUE(confirm);
    QTest::keyClick(&scene.window(), Qt::Key_Tab);
    // An ASSERT, because the Return sent below presses whichever button has the focus.
    ASSERT_EQ(scene.window().activeFocusItem(), confirm);
    // The focus has just moved, so the ring is given time to be drawn before the pixels are read.
    ASSERT_TRUE(SceneSettle::wait(scene.window()));
    EXPECT_GT(ringAround(scene, *confirm), confirm->width()) << "its focus is drawn";
    // The route's name keeps the two runs from overwriting each other's image.
    scene.save(QStringLiteral("delete-confirmation-trash-focused-") + QString::fromLatin1(GetParam().name));
    QTest::keyClick(&scene.window(), Qt::Key_Return);
    // Polled, since the file may leave its place some time after the key press has been handled.
    EXPECT_TRUE(TestWait::until([&] { return !QFile::exists(file.path); })) << "pressed, it sends the file away";
}

// The test runs once per route, and the last argument ends its name with titlePage or poster
// instead of a bare index, so a failure tells which menu it came from.
INSTANTIATE_TEST_SUITE_P(Routes, DeleteConfirmationKeysTest,
    ::testing::Values(DeleteRoute { "titlePage", false }, DeleteRoute { "poster", true }),
    [](const auto& info) { return std::string(info.param.name); });
