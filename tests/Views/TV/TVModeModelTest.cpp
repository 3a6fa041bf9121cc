// The TV screen's view model over a real controller: keys by meaning to the controller's
// operations, clicks on tiles, the rails and the focused title it publishes, and the idle
// countdown that every gesture restarts.
#include "TV/TVModeModel.h"

#include "Services/TV/GrandEcran.h"
#include "TestClock.h"
#include "TitleFixtures.h"

#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace TitleFixtures;

namespace {

// Six films: "recent" and "movies" rails of six titles each, and "new" (every title unplayed).
QList<LibraryItem> sixFilms()
{
    QList<LibraryItem> items;
    for (const char* name : { "Amélie", "Bienvenue", "Caché", "Délicatessen", "Entre les murs", "Frantz" }) {
        LibraryItem item = film(QString::fromUtf8(name), 2001, 120);
        item.media.genres = { "Comédie" };
        item.media.addedAt = QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC).addDays(items.size());
        addFile(item);
        items.append(item);
    }
    return items;
}

class TVModeModelTest : public ::testing::Test
{
protected:
    TVModeModelTest()
    {
        ecran.setLire([this](const LibraryItem& item) { played.append(item.media.title); });
        ecran.setQuitter([this] { ++left; });
        model.configure({ &ecran, nullptr, [this] { ecran.reconstruire(items); }, &clock });
        model.montrer();
    }

    TVModeModel::Issue key(int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return model.touche(key, int(modifiers), text, false);
    }

    TestClock clock;
    GrandEcran ecran { clock };
    QList<LibraryItem> items = sixFilms();
    TVModeModel model;
    QStringList played;
    int left = 0;
};

TEST_F(TVModeModelTest, ShowingRebuildsTheRailsAndPublishesTheFocusedTitle)
{
    ASSERT_EQ(model.nombreDeRangees(), ecran.visibles().size());
    ASSERT_GE(model.nombreDeRangees(), 2);
    EXPECT_EQ(model.rangees()->tuiles(0)->count(), 6);
    // "recent", newest first.
    EXPECT_EQ(model.courantTitre(), QStringLiteral("Frantz"));
    EXPECT_EQ(model.courantFaits(), QStringList({ "2001", "2 h", "Comédie" }));
    EXPECT_EQ(model.courantIntitule(), QStringLiteral("Lire"));
    EXPECT_FALSE(model.vide());
}

TEST_F(TVModeModelTest, ArrowsReturnAndEscapeDriveTheController)
{
    QSignalSpy courant(&model, &TVModeModel::courantChanged);
    EXPECT_EQ(key(Qt::Key_Right), TVModeModel::Traitee);
    EXPECT_EQ(key(Qt::Key_Right), TVModeModel::Traitee);
    EXPECT_EQ(model.colonne(), 2);
    EXPECT_EQ(model.courantTitre(), QStringLiteral("Délicatessen"));
    EXPECT_EQ(courant.count(), 2);

    EXPECT_EQ(key(Qt::Key_Down), TVModeModel::Traitee);
    EXPECT_EQ(model.rangee(), 1);
    EXPECT_EQ(model.colonne(), 0) << "each rail keeps its own column";
    EXPECT_EQ(model.colonnes().value(0), 2);
    EXPECT_EQ(key(Qt::Key_Up), TVModeModel::Traitee);
    EXPECT_EQ(model.colonne(), 2);

    EXPECT_EQ(key(Qt::Key_Return, QStringLiteral("\r")), TVModeModel::Traitee);
    EXPECT_EQ(key(Qt::Key_Space, QStringLiteral(" ")), TVModeModel::Traitee);
    EXPECT_EQ(played, QStringList({ "Délicatessen", "Délicatessen" }));

    EXPECT_EQ(key(Qt::Key_Escape), TVModeModel::Traitee);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(key(Qt::Key_A, QStringLiteral("a")), TVModeModel::Ignoree);
}

TEST_F(TVModeModelTest, QOpensAndClosesTheQuestionnaireWhateverTheQuestion)
{
    EXPECT_EQ(key(Qt::Key_Q, QStringLiteral("q")), TVModeModel::Traitee);
    EXPECT_TRUE(model.enviesOuvertes());
    ecran.valider();
    ecran.valider();
    ASSERT_EQ(ecran.envies()->rang, 2);

    QSignalSpy gestures(&ecran, &GrandEcran::dernierGesteChanged);
    clock.advance(1s);
    EXPECT_EQ(key(Qt::Key_Q, QStringLiteral("q")), TVModeModel::Traitee);
    EXPECT_FALSE(model.enviesOuvertes());
    EXPECT_EQ(gestures.count(), 1) << "closing is a gesture";
}

TEST_F(TVModeModelTest, SlashAndCtrlFOpenSearchAndHandTheKeysToTheField)
{
    const struct
    {
        int key;
        const char* text;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        { Qt::Key_Slash, "/", Qt::NoModifier },
        { Qt::Key_F, "", Qt::ControlModifier },
    };
    for (const auto& k : keys) {
        if (ecran.enRecherche())
            ecran.retour();
        EXPECT_EQ(key(k.key, QString::fromUtf8(k.text), k.modifiers), TVModeModel::VersLaRecherche);
        EXPECT_TRUE(model.enRecherche());
    }
    model.setRecherche(QStringLiteral("caché"));
    ASSERT_EQ(model.nombreDeRangees(), 1);
    EXPECT_EQ(model.courantTitre(), QStringLiteral("Caché"));

    model.setRecherche(QStringLiteral("zzzz"));
    EXPECT_EQ(model.nombreDeRangees(), 0);
    EXPECT_FALSE(model.vide()) << "a search that finds nothing shows the bare search, not the empty state";
    EXPECT_EQ(model.courantID(), QString());

    model.sortirDeLaRecherche();
    EXPECT_FALSE(model.enRecherche());
    EXPECT_EQ(model.recherche(), QString());
    EXPECT_GE(model.nombreDeRangees(), 2);
}

TEST_F(TVModeModelTest, AFirstClickFocusesATileAndASecondPlaysIt)
{
    model.choisir(1, 3);
    EXPECT_EQ(model.rangee(), 1);
    EXPECT_EQ(model.colonne(), 3);
    EXPECT_TRUE(played.isEmpty());

    model.choisir(1, 3);
    ASSERT_EQ(played.size(), 1);
    EXPECT_EQ(played.first(), model.courantTitre());
}

TEST_F(TVModeModelTest, RestsAfterFortyFiveSecondsWithoutAGestureAndWakesOnTheNext)
{
    clock.advance(45s);
    ASSERT_TRUE(model.repos());

    key(Qt::Key_Right);
    EXPECT_FALSE(model.repos());
    EXPECT_EQ(model.colonne(), 1) << "the waking key still acts";

    // Typing in the search field is no gesture.
    clock.advance(30s);
    model.setRecherche(QStringLiteral("a"));
    clock.advance(15s);
    EXPECT_TRUE(model.repos());

    // A gesture from elsewhere (the phone) wakes the screen too.
    ecran.deplacer(GrandEcran::Direction::gauche);
    EXPECT_FALSE(model.repos());

    // Back from a film played over it, the screen wakes: the rails it was chosen from show.
    clock.advance(45s);
    ASSERT_TRUE(model.repos());
    model.revenir();
    EXPECT_FALSE(model.repos());

    model.retirer();
    clock.advance(60s);
    EXPECT_FALSE(model.repos()) << "a removed screen does not rest";
}

// The focused title's texts are kept between changes: a change of focus from elsewhere (the phone)
// or a rebuild with a newer record of the same title must reach them.
TEST_F(TVModeModelTest, TheFocusedTitlesTextsFollowTheControllerWhoeverMovesIt)
{
    QSignalSpy courant(&model, &TVModeModel::courantChanged);
    ecran.deplacer(GrandEcran::Direction::droite);
    EXPECT_EQ(model.courantTitre(), QStringLiteral("Entre les murs"));
    EXPECT_EQ(courant.count(), 1);

    // "Entre les murs" watched since: the same rails, a newer record of the focused title.
    LibraryItem& focused = items[4];
    ASSERT_EQ(focused.media.title, QStringLiteral("Entre les murs"));
    EXPECT_EQ(model.courantIntitule(), QStringLiteral("Lire"));
    setProgress(focused, focused.files.first(), 7200, 7200, true);
    ecran.reconstruire(items);
    EXPECT_EQ(model.courantID(), focused.id());
    EXPECT_EQ(model.courantIntitule(), QStringLiteral("Revoir"));
    EXPECT_EQ(courant.count(), 1) << "the same title";

    ecran.pointer(1, 0);
    EXPECT_EQ(model.courantTitre(), QStringLiteral("Amélie"));
    EXPECT_EQ(model.courantFond(), QString());
    EXPECT_EQ(model.courantSymbole(), QStringLiteral("film"));
    EXPECT_EQ(courant.count(), 2);
}

// A mark or progress while the screen is shown: the title's tiles and, when focused, its texts show
// the new version; no tile of another title is announced and no row is reset.
TEST_F(TVModeModelTest, ANewVersionOfATitleRedrawsItsTilesAndTexts)
{
    ASSERT_EQ(model.courantTitre(), QStringLiteral("Frantz"));
    LibraryItem frantz = items.last();
    setProgress(frantz, frantz.files.first(), 3600, 7200);
    QList<QSignalSpy*> rows;
    for (int row = 0; row < model.nombreDeRangees(); ++row)
        rows.append(new QSignalSpy(model.rangees()->tuiles(row), &QAbstractItemModel::dataChanged));
    QSignalSpy resets(model.rangees(), &QAbstractItemModel::modelReset);
    QSignalSpy courant(&model, &TVModeModel::courantChanged);

    ecran.remplacerUnTitre(frantz);
    for (int row = 0; row < model.nombreDeRangees(); ++row) {
        const TuilesTVModel* tiles = model.rangees()->tuiles(row);
        const auto at = std::find_if(tiles->rows().cbegin(), tiles->rows().cend(),
            [](const TuileTV& tile) { return tile.title == QStringLiteral("Frantz"); });
        ASSERT_NE(at, tiles->rows().cend()) << row;
        EXPECT_TRUE(at->reprise) << row;
        EXPECT_DOUBLE_EQ(at->fraction, 0.5) << row;
        ASSERT_EQ(rows[row]->count(), 1) << row;
        EXPECT_EQ(rows[row]->first().value(0).toModelIndex().row(), int(std::distance(tiles->rows().cbegin(), at)));
    }
    qDeleteAll(rows);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(courant.count(), 1);
    EXPECT_TRUE(model.courantIntitule().startsWith(QStringLiteral("Reprendre à ")))
        << model.courantIntitule().toStdString();

    // Another title's change leaves the focused texts alone.
    LibraryItem amelie = items.first();
    amelie.userData.favorite = true;
    ecran.remplacerUnTitre(amelie);
    EXPECT_EQ(courant.count(), 1);
    EXPECT_EQ(model.courantTitre(), QStringLiteral("Frantz"));
}

TEST_F(TVModeModelTest, AnEmptyLibraryShowsTheEmptyState)
{
    items.clear();
    model.montrer();
    EXPECT_TRUE(model.vide());
    EXPECT_EQ(model.courantID(), QString());
    key(Qt::Key_Escape);
    EXPECT_EQ(left, 1);
}

} // namespace
