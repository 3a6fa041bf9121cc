// Renders the TV mode with a French library into PNG files at 1920×1080 (tests/data/screens in the
// build folder): the rails with the focused title's header, a focused tile further along a rail,
// the questionnaire on a question and on its proposals, in TV mode and in the main window. Drives
// them the way a remote does, with keys.
#include "DatabaseHold.h"
#include "FrenchLibraryFixture.h"
#include "SceneSettle.h"
#include "Services/TV/GrandEcran.h"
#include "TV/OnRegardeQuoiModel.h"
#include "TV/TVModeModel.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QStringList idsOfRail(const TVRail& rail)
{
    QStringList ids;
    for (const LibraryItem& item : rail.items)
        ids.append(item.id());
    return ids;
}

class TVScreensTest : public FrenchLibraryFixture
{
protected:
    /// Twelve titles, the second of every four started.
    void fillLibrary()
    {
        addFrenchTitles(qsizetype(std::size(FrenchTitles)), [](int index) { return index % 4 == 1; });
        open();
    }

    /// Shows the TV screen at 1920×1080 over the library as it stands, as the shell does.
    TVModeModel* showTV()
    {
        scene = makeScene(QSize(1920, 1080));
        root = scene->showFile(QStringLiteral("TV/TVModeView.qml"), { { "width", 1920 }, { "height", 1080 } });
        EXPECT_TRUE(root);
        if (!root)
            return nullptr;
        // The shell's loader puts the screen in the window before it completes; here it comes after.
        root->forceActiveFocus();
        auto* tv = root->property("tv").value<TVModeModel*>();
        EXPECT_TRUE(tv);
        if (tv) {
            tv->configure({ &ecran, store.get(),
                [this] {
                    ecran.reconstruire(store->items(), GrandEcran::Titres::enPlace);
                    ecran.setQuitter([this] { appState.setForceTVMode(false); });
                },
                &clock });
            tv->montrer();
        }
        return tv;
    }

    void press(Qt::Key key, int times = 1, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(&scene->window(), key, modifiers);
    }

    QQuickItem* find(const char* name, QQuickItem* in = nullptr) const
    {
        return (in ? in : root)->findChild<QQuickItem*>(QString::fromLatin1(name));
    }

    /// Items named `name`, top to bottom on screen; views' delegates are found through the item
    /// tree, not as children.
    QList<QQuickItem*> allNamed(const char* name) const
    {
        QList<QQuickItem*> found;
        QList<QQuickItem*> pending { root };
        while (!pending.isEmpty()) {
            QQuickItem* next = pending.takeLast();
            if (next->objectName() == QLatin1String(name))
                found.append(next);
            pending += next->childItems();
        }
        std::sort(found.begin(), found.end(),
            [](QQuickItem* a, QQuickItem* b) { return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y(); });
        return found;
    }

    /// The questionnaire's view, once open over the TV screen.
    QQuickItem* questionnaire() const
    {
        QQuickItem* loader = find("questionnaire");
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }

    GrandEcran ecran { clock };
    std::unique_ptr<QmlScene> scene;
    QQuickItem* root = nullptr;
    QStringList played;
};

TEST_F(TVScreensTest, RailsUnderTheFocusedTitlesHeader)
{
    fillLibrary();
    TVModeModel* tv = showTV();
    ASSERT_TRUE(tv);
    scene->save(QStringLiteral("tv-rails"));

    EXPECT_DOUBLE_EQ(tv->echelle(), 1.2);
    ASSERT_FALSE(tv->courantID().isEmpty());
    EXPECT_EQ(find("headerTitle")->property("text").toString(), tv->courantTitre());
    EXPECT_TRUE(find("content")->isVisible());
    EXPECT_FALSE(find("emptyState")->isVisible());
    // One mark per visible rail, the focused one taller.
    QQuickItem* marks = find("marks");
    ASSERT_TRUE(marks);
    QList<qreal> heights;
    for (QQuickItem* mark : marks->childItems()) {
        if (mark->inherits("QQuickRectangle"))
            heights.append(mark->height());
    }
    ASSERT_EQ(heights.size(), ecran.visibles().size());
    EXPECT_EQ(heights.first(), 20);
    EXPECT_EQ(heights.last(), 8);
}

// A title marked while the screen is shown: its texts and tiles show it at once, the header does not
// enter again, the rails stay, and the store's list is not copied (the rails read it in place).
TEST_F(TVScreensTest, AMarkedTitleIsShownInPlace)
{
    fillLibrary();
    TVModeModel* tv = showTV();
    ASSERT_TRUE(tv);
    ASSERT_TRUE(SceneSettle::wait(scene->window())) << "the header has entered";
    const std::optional<LibraryItem> focused = store->item(tv->courantID());
    ASSERT_TRUE(focused && focused->resumeProgress()) << "the first rail resumes";
    QQuickItem* header = find("header");
    ASSERT_TRUE(header);
    QSignalSpy entered(header, SIGNAL(titleIDChanged()));
    const QList<TVRail> rails = ecran.rangees();
    const LibraryItem* titles = store->items().constData();

    store->setWatched(true, *focused, focused->files.first());
    EXPECT_EQ(store->items().constData(), titles) << "the store's list was shared";
    const QString label = header->property("intitule").toString();
    EXPECT_EQ(label, tv->courantIntitule());
    EXPECT_FALSE(label.startsWith(QStringLiteral("Reprendre"))) << label.toStdString();
    const TuileTV& tile = tv->rangees()->tuiles(0)->rows().first();
    EXPECT_EQ(tile.id, focused->id());
    EXPECT_FALSE(tile.reprise) << "the stripe goes";
    EXPECT_EQ(entered.count(), 0);
    ASSERT_EQ(ecran.rangees().size(), rails.size());
    for (qsizetype rail = 0; rail < rails.size(); ++rail)
        EXPECT_EQ(idsOfRail(ecran.rangees()[rail]), idsOfRail(rails[rail])) << rails[rail].id.toStdString();
}

TEST_F(TVScreensTest, AFocusedTileFurtherAlongARail)
{
    fillLibrary();
    TVModeModel* tv = showTV();
    ASSERT_TRUE(tv);
    press(Qt::Key_Down);
    press(Qt::Key_Right, 5);
    ASSERT_EQ(tv->rangee(), 1);
    ASSERT_EQ(tv->colonne(), 5);
    scene->save(QStringLiteral("tv-focused-tile"));

    // The focused row scrolled its tile to the leading edge; the header follows the focus.
    EXPECT_EQ(find("headerTitle")->property("text").toString(), tv->courantTitre());
    const QList<QQuickItem*> lists = allNamed("tiles");
    ASSERT_GE(lists.size(), 2);
    EXPECT_GT(lists[1]->property("contentX").toDouble(), 0);
    EXPECT_LT(lists[0]->property("contentX").toDouble(), 0) << "the row above keeps its place";
}

TEST_F(TVScreensTest, TheQuestionnaireOverTheRailsThenItsProposals)
{
    fillLibrary();
    ecran.setEnSalon(true);
    ecran.setLire([this](const LibraryItem& item) { played.append(item.media.title); });
    TVModeModel* tv = showTV();
    ASSERT_TRUE(tv);
    press(Qt::Key_Q);
    ASSERT_TRUE(tv->enviesOuvertes());
    QQuickItem* view = questionnaire();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->hasActiveFocus());
    press(Qt::Key_Return); // Un film
    press(Qt::Key_Down, 4); // the last mood: Être ému
    scene->save(QStringLiteral("tv-questionnaire"));

    press(Qt::Key_Return);
    press(Qt::Key_Down); // Une soirée
    press(Qt::Key_Return);
    press(Qt::Key_Return, 2);
    ASSERT_FALSE(ecran.envies()->propositions.isEmpty());
    press(Qt::Key_Right);
    scene->save(QStringLiteral("tv-questionnaire-proposals"));
    QQuickItem* button = find("mainButton", view);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("Lancer"));

    // "Lancer" plays in TV mode; the keys come back to the rails.
    const QString proposal = ecran.envies()->propositions[1].media.title;
    press(Qt::Key_Return);
    EXPECT_EQ(played, QStringList({ proposal }));
    EXPECT_FALSE(tv->enviesOuvertes());
    EXPECT_TRUE(appState.path().isEmpty());
    EXPECT_TRUE(root->hasActiveFocus());
    const int column = tv->colonne();
    press(Qt::Key_Right);
    EXPECT_EQ(tv->colonne(), column + 1);
}

TEST_F(TVScreensTest, QClosesTheQuestionnaireAndTheRailsTakeTheKeysAgain)
{
    fillLibrary();
    TVModeModel* tv = showTV();
    ASSERT_TRUE(tv);
    press(Qt::Key_Q);
    press(Qt::Key_Return);
    ASSERT_EQ(ecran.envies()->rang, 1);

    press(Qt::Key_Q);
    EXPECT_FALSE(tv->enviesOuvertes());
    press(Qt::Key_Right);
    EXPECT_EQ(tv->colonne(), 1);

    // Escape inside goes back one step; from the first question it closes, and the keys return.
    press(Qt::Key_Q);
    press(Qt::Key_Escape);
    EXPECT_FALSE(tv->enviesOuvertes());
    press(Qt::Key_Right);
    EXPECT_EQ(tv->colonne(), 2);
}

TEST_F(TVScreensTest, SearchTakesTheTypingThenReturnLetsTheArrowsBrowse)
{
    fillLibrary();
    TVModeModel* tv = showTV();
    ASSERT_TRUE(tv);
    press(Qt::Key_Slash);
    ASSERT_TRUE(tv->enRecherche());
    QQuickItem* field = find("searchField");
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->hasActiveFocus());
    for (const char letter : { 'l', 'e' })
        QTest::keyClick(&scene->window(), letter);
    EXPECT_EQ(tv->recherche(), QStringLiteral("le"));
    ASSERT_EQ(tv->nombreDeRangees(), 1);
    scene->save(QStringLiteral("tv-search"));

    press(Qt::Key_Return);
    EXPECT_TRUE(root->hasActiveFocus());
    EXPECT_FALSE(field->hasActiveFocus()) << "the arrows and letters are the screen's";
    press(Qt::Key_Right);
    EXPECT_EQ(tv->colonne(), 1);
    EXPECT_EQ(tv->recherche(), QStringLiteral("le"));

    press(Qt::Key_F, 1, Qt::ControlModifier);
    EXPECT_TRUE(field->hasActiveFocus());
    press(Qt::Key_Escape);
    EXPECT_FALSE(tv->enRecherche());
    EXPECT_TRUE(root->hasActiveFocus());
    EXPECT_FALSE(field->hasActiveFocus());
    press(Qt::Key_Q);
    EXPECT_TRUE(tv->enviesOuvertes()) << "q reaches the screen, not the hidden field";
}

TEST_F(TVScreensTest, ANarrowerSearchBringsItsResultsBackOnScreen)
{
    fillLibrary();
    TVModeModel* tv = showTV();
    ASSERT_TRUE(tv);
    press(Qt::Key_Slash);
    tv->setRecherche(QStringLiteral("e"));
    press(Qt::Key_Return);
    press(Qt::Key_Right, 3);
    ASSERT_EQ(tv->colonne(), 3);
    ASSERT_TRUE(SceneSettle::wait(scene->window()));
    const QList<QQuickItem*> before = allNamed("tiles");
    ASSERT_EQ(before.size(), 1);
    ASSERT_GT(before[0]->property("contentX").toDouble(), 0) << "scrolled along the wide results";

    // Still past the focused column, but few enough to fit the screen from their first.
    tv->setRecherche(QStringLiteral("le"));
    const int count = ecran.visibles().value(0).count();
    ASSERT_GE(count, 4);
    ASSERT_LE(count, 9);
    ASSERT_EQ(tv->colonne(), 3);
    scene->save(QStringLiteral("tv-search-narrowed"));

    const QList<QQuickItem*> after = allNamed("tiles");
    ASSERT_EQ(after.size(), 1);
    EXPECT_LT(after[0]->property("contentX").toDouble(), 0) << "the first result starts at the leading edge";
}

TEST_F(TVScreensTest, AnEmptyLibraryShowsItsStateAndEscapeLeaves)
{
    open();
    appState.setForceTVMode(true);
    TVModeModel* tv = showTV();
    ASSERT_TRUE(tv);
    scene->save(QStringLiteral("tv-empty"));
    EXPECT_TRUE(find("emptyState")->isVisible());
    EXPECT_FALSE(find("content")->isVisible());

    press(Qt::Key_Escape);
    EXPECT_FALSE(appState.forceTVMode());
}

// Shown during the library's first load, the TV screen says that it loads, never that the library
// is empty; the rails come once the load is published.
TEST_F(TVScreensTest, TheFirstLoadShowsTheLoadingFaceThenTheRails)
{
    addFrenchTitles(qsizetype(std::size(FrenchTitles)), [](int index) { return index % 4 == 1; });
    DatabaseHold hold(*database);
    start();
    appState.setForceTVMode(true);
    TVModeModel* tv = showTV();
    ASSERT_TRUE(tv);
    scene->save(QStringLiteral("tv-library-loading"));
    EXPECT_TRUE(tv->isLoadingLibrary());
    EXPECT_FALSE(tv->vide());
    EXPECT_TRUE(find("libraryLoading")->isVisible());
    EXPECT_FALSE(find("emptyState")->isVisible());

    hold.end();
    run(store->waitForLoad());

    EXPECT_FALSE(find("libraryLoading")->isVisible());
    EXPECT_TRUE(find("content")->isVisible());
    EXPECT_GE(tv->nombreDeRangees(), 1);
}

TEST_F(TVScreensTest, TheMainWindowsQuestionnaireSection)
{
    fillLibrary();
    scene = makeScene(QSize(1920, 1080));
    root = scene->showFile(QStringLiteral("TV/OnRegardeQuoiView.qml"), { { "width", 1920 }, { "height", 1080 } });
    ASSERT_TRUE(root);
    root->forceActiveFocus();
    auto* envies = root->property("envies").value<OnRegardeQuoiModel*>();
    ASSERT_TRUE(envies);
    envies->configure({ &ecran, [this] {
                           ecran.renouvelerLesTitres(store->items());
                           if (!ecran.envies())
                               ecran.ouvrirLesEnvies();
                       } });
    envies->apparaitre();
    ASSERT_TRUE(ecran.enviesOuvertes());
    scene->save(QStringLiteral("envies-question"));
    EXPECT_EQ(find("backLabel")->property("text").toString(), QStringLiteral("Fermer"));

    press(Qt::Key_Return, 5);
    ASSERT_EQ(envies->panneau(), OnRegardeQuoiModel::Panneau::Propositions);
    scene->save(QStringLiteral("envies-proposals"));
    EXPECT_EQ(find("mainButton")->property("text").toString(), QStringLiteral("Voir la fiche"));
}

} // namespace
