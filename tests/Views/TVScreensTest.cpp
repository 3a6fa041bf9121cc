// Renders the TV mode with a French library into PNG files at 1920×1080 (tests/data/screens in the
// build folder): the rails with the focused title's header, a focused tile further along a rail,
// the questionnaire on a question and on its proposals, in TV mode and in the main window. Drives
// them the way a remote does, with keys.
#include "ArtworkFixtures.h"
#include "QmlScene.h"
#include "Services/TV/GrandEcran.h"
#include "ServicesFixture.h"
#include "TV/OnRegardeQuoiModel.h"
#include "TV/TVModeModel.h"

#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct Title
{
    const char* name;
    MediaKind kind;
    qint64 year;
    qint64 runtime;
    const char* genres;
    double rating;
    const char* certification;
};

const Title Titles[] = {
    { "Portrait de la jeune fille en feu", MediaKind::movie, 2019, 122, "Drame,Romance,Histoire", 8.1, "Tous publics" },
    { "Le Bureau des légendes", MediaKind::series, 2015, 52, "Drame,Thriller", 8.6, "" },
    { "Les Misérables", MediaKind::movie, 2019, 104, "Drame,Crime,Thriller", 7.6, "Avertissement" },
    { "Dix pour cent", MediaKind::series, 2015, 52, "Comédie,Drame", 7.9, "" },
    { "Le Fabuleux Destin d'Amélie Poulain", MediaKind::movie, 2001, 122, "Comédie,Romance", 8.3, "Tous publics" },
    { "Lupin", MediaKind::series, 2021, 45, "Crime,Drame,Mystère", 7.5, "" },
    { "La Haine", MediaKind::movie, 1995, 98, "Crime,Drame", 8.1, "Interdit aux moins de 12 ans" },
    { "Intouchables", MediaKind::movie, 2011, 112, "Comédie,Drame", 8.5, "Tous publics" },
    { "Le Dîner de cons", MediaKind::movie, 1998, 80, "Comédie", 7.7, "Tous publics" },
    { "OSS 117 : Le Caire, nid d'espions", MediaKind::movie, 2006, 99, "Comédie,Aventure,Crime", 6.9, "" },
    { "Le Grand Bleu", MediaKind::movie, 1988, 168, "Aventure,Drame,Romance", 7.5, "" },
    { "Les Choristes", MediaKind::movie, 2004, 97, "Drame,Musique", 7.8, "Tous publics" },
};

class TVScreensTest : public ServicesFixture
{
protected:
    QString picture(const QString& name, QColor top, QSize size = QSize(500, 750))
    {
        return servedArtwork(server, name, top, size);
    }

    void fillLibrary()
    {
        const QColor tops[] = { QColor(150, 60, 40), QColor(40, 70, 130), QColor(90, 110, 60), QColor(120, 50, 120) };
        int index = 0;
        for (const Title& title : Titles) {
            const QString name = QString::fromUtf8(title.name);
            Media media = addMedia(name, title.kind, 1000 + index);
            media.year = title.year;
            media.runtime = title.runtime;
            media.genres = QString::fromUtf8(title.genres).split(QLatin1Char(','));
            media.imdbRating = title.rating;
            if (*title.certification)
                media.certification = QString::fromUtf8(title.certification);
            media.overview = QStringLiteral("Une histoire française, racontée avec soin : des personnages qui se "
                                            "cherchent, une ville qui ne dort jamais, et une fin qu'on n'oublie pas.");
            media.posterURL = picture(name, tops[index % 4]);
            media.backdropURL = picture(name + QStringLiteral("-fond"), tops[(index + 1) % 4], QSize(960, 540));
            EXPECT_TRUE(database->upsert(media));
            const VideoFile file = title.kind == MediaKind::series ? addFile(media, name + ".s01e01.mkv", 1, 1)
                                                                   : addFile(media, name + ".mkv");
            if (index % 4 == 1)
                addProgress({ file.id, media.id, 1800.0 + 300 * index, 5400, false, 1, clock.now() });
            clock.advance(1min);
            ++index;
        }
        open();
    }

    std::unique_ptr<QmlScene> makeScene()
    {
        auto scene = std::make_unique<QmlScene>(&images, QSize(1920, 1080));
        LibraryActions::install(scene->engine(), services());
        return scene;
    }

    /// Shows the TV screen at 1920×1080 over the library as it stands, as the shell does.
    TVModeModel* showTV()
    {
        scene = makeScene();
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
                    ecran.reconstruire(store->items());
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
        std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        return found;
    }

    /// The questionnaire's view, once open over the TV screen.
    QQuickItem* questionnaire() const
    {
        QQuickItem* loader = find("questionnaire");
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }

    FakeHttpServer server;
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
    QTest::qWait(1500);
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

TEST_F(TVScreensTest, AFocusedTileFurtherAlongARail)
{
    fillLibrary();
    TVModeModel* tv = showTV();
    ASSERT_TRUE(tv);
    press(Qt::Key_Down);
    press(Qt::Key_Right, 5);
    ASSERT_EQ(tv->rangee(), 1);
    ASSERT_EQ(tv->colonne(), 5);
    QTest::qWait(1500);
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
    QTest::qWait(800);
    scene->save(QStringLiteral("tv-questionnaire"));

    press(Qt::Key_Return);
    press(Qt::Key_Down); // Une soirée
    press(Qt::Key_Return);
    press(Qt::Key_Return, 2);
    ASSERT_FALSE(ecran.envies()->propositions.isEmpty());
    press(Qt::Key_Right);
    QTest::qWait(1500);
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
    QTest::qWait(1000);
    scene->save(QStringLiteral("tv-search"));

    press(Qt::Key_Return);
    EXPECT_TRUE(root->hasActiveFocus());
    press(Qt::Key_Right);
    EXPECT_EQ(tv->colonne(), 1);
    EXPECT_EQ(tv->recherche(), QStringLiteral("le"));

    press(Qt::Key_F, 1, Qt::ControlModifier);
    EXPECT_TRUE(field->hasActiveFocus());
    press(Qt::Key_Escape);
    EXPECT_FALSE(tv->enRecherche());
    EXPECT_TRUE(root->hasActiveFocus());
}

TEST_F(TVScreensTest, AnEmptyLibraryShowsItsStateAndEscapeLeaves)
{
    open();
    appState.setForceTVMode(true);
    TVModeModel* tv = showTV();
    ASSERT_TRUE(tv);
    QTest::qWait(300);
    scene->save(QStringLiteral("tv-empty"));
    EXPECT_TRUE(find("emptyState")->isVisible());
    EXPECT_FALSE(find("content")->isVisible());

    press(Qt::Key_Escape);
    EXPECT_FALSE(appState.forceTVMode());
}

TEST_F(TVScreensTest, TheMainWindowsQuestionnaireSection)
{
    fillLibrary();
    scene = makeScene();
    root = scene->showFile(QStringLiteral("TV/OnRegardeQuoiView.qml"), { { "width", 1920 }, { "height", 1080 } });
    ASSERT_TRUE(root);
    root->forceActiveFocus();
    auto* envies = root->property("envies").value<OnRegardeQuoiModel*>();
    ASSERT_TRUE(envies);
    envies->configure({ &ecran, [this] {
                           ecran.reconstruire(store->items());
                           if (!ecran.envies())
                               ecran.ouvrirLesEnvies();
                       } });
    envies->apparaitre();
    ASSERT_TRUE(ecran.enviesOuvertes());
    QTest::qWait(500);
    scene->save(QStringLiteral("envies-question"));
    EXPECT_EQ(find("backLabel")->property("text").toString(), QStringLiteral("Fermer"));

    press(Qt::Key_Return, 5);
    ASSERT_EQ(envies->panneau(), OnRegardeQuoiModel::Panneau::Propositions);
    QTest::qWait(1500);
    scene->save(QStringLiteral("envies-proposals"));
    EXPECT_EQ(find("mainButton")->property("text").toString(), QStringLiteral("Voir la fiche"));
}

} // namespace
