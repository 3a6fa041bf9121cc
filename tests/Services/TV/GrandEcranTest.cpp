/*
 * Drives a rail-based TV screen through its public calls and checks where the focus lands, what is
 * shown and what is announced. Titles enter through `reconstruire`, which builds the rails, or
 * `renouvelerLesTitres`, which leaves the rails alone and feeds the search and the questionnaire.
 * Steps, clicks and searches then move the focus, read back as a row plus one column per library
 * rail. The fixture gives each test a new screen on a clock moved by hand, and records what the
 * screen asks to play or quit. The expected rails rest on the thresholds of `TVRail::build`: a
 * fourth never-watched title would add a rail and so reset the columns.
 */
#include "Services/TV/GrandEcran.h"

#include "TestClock.h"
#include "Titres.h"

#include <QSignalSpy>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using D = GrandEcran::Direction;

namespace {

// Three films added a day apart: "Récemment ajoutés" reads C, B, A and "Films" A, B, C.
QList<LibraryItem> troisFilms()
{
    // Casino keeps the builder's default date, `Titre::Jour`, which makes it the latest of the
    // three. Three never-watched titles are one short of the "new" rail, so this library gives
    // exactly "recent" and "movies".
    return { Titre(u"A"_qs).nomme(u"Amadeus"_qs).fichier().ajouteLe(Titre::Jour.addDays(-2)),
        Titre(u"B"_qs).nomme(u"Babel"_qs).fichier().ajouteLe(Titre::Jour.addDays(-1)),
        Titre(u"C"_qs).nomme(u"Casino"_qs).fichier() };
}

// GoogleTest builds a new fixture for each test, so neither focus, search text nor recorded calls
// carry over from one test to the next. Inside a test they do carry over, which the table-driven
// cases have to allow for.
class GrandEcranTest : public ::testing::Test
{
protected:
    GrandEcranTest()
    {
        // The callbacks capture `this` and write to `lus` and `quittes`. They are installed in the
        // constructor body, when those members, declared after `ecran`, already exist.
        ecran.setLire([this](const LibraryItem& item) { lus.append(item.id()); });
        ecran.setQuitter([this] { ++quittes; });
    }

    // Gives an empty string when nothing has the focus, so a test can compare the result with an
    // expected id without testing the optional first.
    QString courant() const { return ecran.courant() ? ecran.courant()->id() : QString(); }

    // Must stay declared before `ecran`, whose initializer receives it: members are initialized in
    // the order of their declaration.
    TestClock clock;
    GrandEcran ecran { clock };
    QStringList lus;
    int quittes = 0;
};

} // namespace

TEST_F(GrandEcranTest, WithoutRailsNothingMovesOrPlays)
{
    // With no rails the row is still 0 while the list of columns is empty, so row 0 does not by
    // itself mean that a rail exists. The four steps and the confirmation below must all cope with
    // that state.
    ecran.reconstruire({});
    for (const D direction : { D::haut, D::bas, D::gauche, D::droite })
        ecran.deplacer(direction);
    ecran.valider();
    EXPECT_EQ(ecran.rangee(), 0);
    EXPECT_TRUE(ecran.colonnes().isEmpty());
    EXPECT_FALSE(ecran.courant());
    EXPECT_TRUE(lus.isEmpty());
}

TEST_F(GrandEcranTest, StepsStopAtTheEdgesWithoutWrapping)
{
    ecran.reconstruire(troisFilms());
    ASSERT_EQ(railIds(ecran.rangees()), (QStringList { u"recent"_qs, u"movies"_qs }));
    const struct
    {
        // The columns are listed for both rails, "recent" then "movies". In the last case, right
        // puts "recent" on column 1, down enters "movies" at column 0, two rights take it to 2,
        // and up returns to "recent" still at 1. The result is columns 1 and 2 with Babel, the
        // second of C, B, A, in focus.
        const char* name;
        QList<D> steps;
        int rangee;
        QList<int> colonnes;
        QString courant;
    } cases[] = {
        { "up on the first rail", { D::haut }, 0, { 0, 0 }, u"C"_qs },
        { "left on the first title", { D::gauche }, 0, { 0, 0 }, u"C"_qs },
        { "right twice reaches the last title", { D::droite, D::droite }, 0, { 2, 0 }, u"A"_qs },
        { "right on the last title", { D::droite, D::droite, D::droite }, 0, { 2, 0 }, u"A"_qs },
        { "down to the last rail", { D::bas }, 1, { 0, 0 }, u"A"_qs },
        { "down on the last rail", { D::bas, D::bas }, 1, { 0, 0 }, u"A"_qs },
        { "each rail keeps its column", { D::droite, D::bas, D::droite, D::droite, D::haut }, 0, { 1, 2 }, u"B"_qs },
    };
    for (const auto& c : cases) {
        // A rebuild with the same rails keeps the columns, so calling the next line alone would
        // start a case where the previous one ended. Passing through an empty library drops the
        // rails and brings the row and the columns back to 0.
        ecran.reconstruire({});
        ecran.reconstruire(troisFilms());
        for (const D step : c.steps)
            ecran.deplacer(step);
        EXPECT_EQ(ecran.rangee(), c.rangee) << c.name;
        EXPECT_EQ(ecran.colonnes(), c.colonnes) << c.name;
        EXPECT_EQ(courant(), c.courant) << c.name;
    }
}

TEST_F(GrandEcranTest, AClickFocusesThenPlays)
{
    ecran.reconstruire(troisFilms());
    // The return value tells the two clicks apart: false when the click moved the focus, true when
    // it fell on the title already in focus. The second click does not play anything by itself;
    // the caller has to follow a true with `valider`, and the single entry in `lus` shows that the
    // title is played once.
    EXPECT_FALSE(ecran.pointer(1, 2));
    EXPECT_EQ(courant(), u"C"_qs);
    EXPECT_TRUE(lus.isEmpty());
    EXPECT_TRUE(ecran.pointer(1, 2));
    ecran.valider();
    EXPECT_EQ(lus, QStringList { u"C"_qs });

    EXPECT_FALSE(ecran.pointer(5, 0)); // no such rail: nothing changes
    EXPECT_EQ(ecran.rangee(), 1);
    EXPECT_EQ(ecran.colonnes(), (QList<int> { 0, 2 }));
}

TEST_F(GrandEcranTest, EveryGestureStampsTheTestClockButARebuildDoesNot)
{
    ecran.reconstruire(troisFilms());
    // The clock has not moved since the fixture was built, so this shows that a screen nobody has
    // touched already carries a valid time.
    const QDateTime creation = ecran.dernierGeste();
    EXPECT_EQ(creation, clock.now());
    // The order of the entries matters. `retour` comes while the search is open, so it closes the
    // search instead of quitting, and the questionnaire calls sit between its opening and its
    // closing, because they do not count as gestures while it is closed.
    const std::pair<const char*, std::function<void()>> gestures[] = {
        { "deplacer", [this] { ecran.deplacer(D::droite); } },
        { "pointer", [this] { ecran.pointer(0, 1); } },
        { "valider", [this] { ecran.valider(); } },
        { "ouvrirLaRecherche", [this] { ecran.ouvrirLaRecherche(); } },
        { "retour", [this] { ecran.retour(); } },
        { "ouvrirLesEnvies", [this] { ecran.ouvrirLesEnvies(); } },
        { "pointerDansLesEnvies", [this] { ecran.pointerDansLesEnvies(1); } },
        { "revenirALaQuestion", [this] { ecran.revenirALaQuestion(0); } },
        { "fermerLesEnvies", [this] { ecran.fermerLesEnvies(); } },
    };
    // Created after the first rebuild, so the count covers the gestures of the table alone: one
    // signal for each.
    QSignalSpy stamps(&ecran, &GrandEcran::dernierGesteChanged);
    for (const auto& [name, gesture] : gestures) {
        // Without a step of the clock before each gesture, a gesture that forgot to stamp would
        // still show the right time, left there by the one before it.
        clock.advance(std::chrono::seconds(7));
        gesture();
        EXPECT_EQ(ecran.dernierGeste(), clock.now()) << name;
    }
    EXPECT_EQ(stamps.count(), qsizetype(std::size(gestures)));

    // The clock moves once more so that a stamp made by mistake in the calls below would differ
    // from `last`.
    clock.advance(std::chrono::seconds(7));
    const QDateTime last = ecran.dernierGeste();
    ecran.reconstruire(troisFilms());
    ecran.pointerDansLesEnvies(0); // questionnaire closed: not a gesture
    ecran.revenirALaQuestion(0);
    EXPECT_EQ(ecran.dernierGeste(), last);
}

TEST_F(GrandEcranTest, SearchShowsOneRailOfMatchingTitles)
{
    // The two extra films are watched, which keeps the never-watched count at three and the
    // library rails at "recent" and "movies".
    QList<LibraryItem> library = troisFilms();
    library << Titre(u"amelie"_qs).nomme(u"Le Fabuleux Destin d'Amélie Poulain"_qs).vu()
            << Titre(u"alien"_qs).nomme(u"Alien"_qs).vu();
    ecran.reconstruire(library);
    // Leaves "recent" on column 1 and the focus on the second rail. Opening the search must bring
    // the row back to 0, and column 1 is what the search rail starts from further down.
    ecran.deplacer(D::droite);
    ecran.deplacer(D::bas);
    ecran.ouvrirLaRecherche();
    EXPECT_TRUE(ecran.enRecherche());
    EXPECT_EQ(ecran.rangee(), 0);

    const struct
    {
        // Blank text counts as no search and leaves the library rails on screen, whereas text that
        // matches nothing shows no rail at all. Spaces around the text are ignored. The titles are
        // compared just for the cases that expect the search rail.
        QString texte;
        QStringList rails;
        QStringList titres;
    } cases[] = {
        { u"  \t "_qs, { u"recent"_qs, u"movies"_qs }, {} }, { u"zzzz"_qs, {}, {} },
        { u" alien "_qs, { u"recherche"_qs }, { u"alien"_qs } },
        { u"DESTIN D'AMÉLIE"_qs, { u"recherche"_qs }, { u"amelie"_qs } }, // contained, another case
        { u"destin d'amelie"_qs, { u"recherche"_qs }, { u"amelie"_qs } }, // similar once folded
    };
    for (const auto& c : cases) {
        ecran.setRecherche(c.texte);
        const QList<TVRail> visibles = ecran.visibles();
        EXPECT_EQ(railIds(visibles), c.rails) << c.texte.toStdString();
        if (c.rails == QStringList { u"recherche"_qs }) {
            EXPECT_EQ(visibles[0].title, u"Résultats"_qs);
            EXPECT_EQ(idsOf(visibles[0].items), c.titres) << c.texte.toStdString();
        }
    }
    // With no result there is no title in focus, although the library rails behind the search
    // still have their columns.
    ecran.setRecherche(u"zzzz"_qs);
    EXPECT_FALSE(ecran.courant());

    // The search rail starts at the first library rail's column.
    ecran.setRecherche(u"a"_qs);
    ASSERT_EQ(railIds(ecran.visibles()), QStringList { u"recherche"_qs });
    EXPECT_EQ(ecran.colonne(), 1);

    // Going back unwinds one level at a time: the first call closes the search and clears its
    // text, and the second, with nothing left to close, asks to quit.
    ecran.retour();
    EXPECT_FALSE(ecran.enRecherche());
    EXPECT_EQ(ecran.recherche(), QString());
    EXPECT_EQ(ecran.rangee(), 0);
    EXPECT_EQ(quittes, 0);
    ecran.retour();
    EXPECT_EQ(quittes, 1);
}

TEST_F(GrandEcranTest, ARebuildWithTheSameRailsKeepsTheFocusedTitle)
{
    ecran.reconstruire(troisFilms());
    ecran.deplacer(D::bas);
    ecran.deplacer(D::droite);
    ASSERT_EQ(courant(), u"B"_qs);

    // A fourth film, watched, sorting last, and the library handed over in another order: same rails.
    QList<LibraryItem> library = troisFilms();
    // Drive is watched because a fourth never-watched title would bring the "new" rail, and a
    // different set of rails starts the columns again. Its place at the end of both rails leaves
    // Babel on column 1 of "movies", so keeping the column also keeps the title.
    std::reverse(library.begin(), library.end());
    library.append(Titre(u"D"_qs).nomme(u"Drive"_qs).vu().ajouteLe(Titre::Jour.addDays(-3)));
    ecran.reconstruire(library);
    EXPECT_EQ(ecran.rangee(), 1);
    EXPECT_EQ(courant(), u"B"_qs);

    // Rails that shrink keep their column up to their last title.
    ecran.deplacer(D::droite);
    ecran.deplacer(D::droite);
    ASSERT_EQ(courant(), u"D"_qs);
    ecran.reconstruire(troisFilms());
    EXPECT_EQ(ecran.colonnes(), (QList<int> { 0, 2 }));
    EXPECT_EQ(courant(), u"C"_qs);
}

TEST_F(GrandEcranTest, GenreRailsOfEqualSizeKeepTheirColumnsAcrossRebuilds)
{
    // Two genres of four titles each tie on size, so something other than size has to order their
    // rails. If that were the order of the library, reversing it would swap the rails, and the
    // screen would take them for another set and reset the columns.
    QList<LibraryItem> library;
    for (int i = 0; i < 4; ++i) {
        library << Titre(u"w"_qs + QString::number(i)).fichier().vu().genres({ u"Western"_qs });
        library << Titre(u"p"_qs + QString::number(i)).fichier().vu().genres({ u"Policier"_qs });
    }
    ecran.reconstruire(library);
    const QStringList ids = railIds(ecran.rangees());
    const int last = int(ids.size()) - 1;
    // Column 3 is the last title of a four-title genre rail, a position that a reset to 0 cannot
    // be mistaken for.
    ecran.pointer(last, 3);

    std::reverse(library.begin(), library.end());
    ecran.reconstruire(library);
    EXPECT_EQ(railIds(ecran.rangees()), ids);
    EXPECT_EQ(ecran.colonnes().value(last), 3);
}

TEST_F(GrandEcranTest, ARebuildWithOtherRailsStartsTheColumnsAgain)
{
    QList<LibraryItem> library = troisFilms();
    library.append(Titre(u"S"_qs, MediaKind::series).vu());
    ecran.reconstruire(library);
    ASSERT_EQ(railIds(ecran.rangees()), (QStringList { u"recent"_qs, u"movies"_qs, u"series"_qs }));
    // The two clicks and the step leave the columns at 0, 2 and 0 with the focus on the third
    // rail. After the rebuild the row and the columns behave differently: the columns return to 0
    // because the rails changed, while the row is just brought back within the rails that remain.
    ecran.pointer(2, 0);
    ecran.pointer(1, 2);
    ecran.deplacer(D::bas);
    ASSERT_EQ(ecran.rangee(), 2);

    ecran.reconstruire(troisFilms());
    EXPECT_EQ(ecran.colonnes(), (QList<int> { 0, 0 }));
    EXPECT_EQ(ecran.rangee(), 1); // beyond the last rail now

    // A lone series gives two rails, "recent" and "series", so row 1 is still valid even though it
    // now stands for another rail.
    ecran.reconstruire({ Titre(u"S"_qs, MediaKind::series).vu() });
    EXPECT_EQ(ecran.rangee(), 1); // still a rail there
    ecran.reconstruire({});
    EXPECT_EQ(ecran.rangee(), 0);
    EXPECT_TRUE(ecran.colonnes().isEmpty());
}

TEST_F(GrandEcranTest, FocusChangesAnnounceTheirAnimationFirst)
{
    ecran.reconstruire(troisFilms());
    QList<int> animations;
    // Reads the animation at the moment the signal arrives. A value set after the signal would
    // show up one move late: the second entry would be 260, left from the step down, instead of
    // 180.
    QObject::connect(&ecran, &GrandEcran::focusChanged, &ecran, [&] { animations.append(ecran.animation()); });
    ecran.deplacer(D::bas);
    ecran.deplacer(D::droite);
    ecran.pointer(0, 1);
    ecran.ouvrirLaRecherche();
    EXPECT_EQ(animations, (QList<int> { 260, 180, 200, 0 }));
}

// The rails on screen are kept between changes: every change of the rails, the titles or the
// search must bring them up to date before it is announced.
TEST_F(GrandEcranTest, TheSearchRailFollowsEveryChangeOfTheTitles)
{
    // Watched, so adding it to the three films does not change the set of rails.
    const LibraryItem alien = Titre(u"alien"_qs).nomme(u"Alien"_qs).vu();
    ecran.reconstruire(troisFilms());
    ecran.ouvrirLaRecherche();
    ecran.setRecherche(u"alien"_qs);
    ASSERT_TRUE(ecran.visibles().isEmpty());

    // Filled from inside the signal, so it holds what a listener sees at that moment. A rail
    // refreshed after the announcement would give the right result later but the old one here.
    QStringList trouvesAuSignal;
    QObject::connect(&ecran, &GrandEcran::focusChanged, &ecran,
        [&] { trouvesAuSignal = ecran.visibles().isEmpty() ? QStringList() : idsOf(ecran.visibles()[0].items); });
    const struct
    {
        // The cases run as a sequence and each starts from what the previous one left. The text
        // stays "alien" for the first three, and "casino" for the last two, where a list holding
        // just Alien no longer matches.
        const char* name;
        std::function<void()> change;
        QStringList trouves;
    } cases[] = {
        { "a rebuild with the title", [&] { ecran.reconstruire(troisFilms() << alien); }, { u"alien"_qs } },
        { "a rebuild without it", [&] { ecran.reconstruire(troisFilms()); }, {} },
        { "new titles with it", [&] { ecran.renouvelerLesTitres(troisFilms() << alien); }, { u"alien"_qs } },
        { "another text", [&] { ecran.setRecherche(u"casino"_qs); }, { u"C"_qs } },
        { "new titles without it", [&] { ecran.renouvelerLesTitres({ alien }); }, {} },
    };
    for (const auto& c : cases) {
        c.change();
        const QStringList trouves = ecran.visibles().isEmpty() ? QStringList() : idsOf(ecran.visibles()[0].items);
        EXPECT_EQ(trouves, c.trouves) << c.name;
        EXPECT_EQ(trouvesAuSignal, c.trouves) << c.name << ": as announced";
        // `value(0)` of an empty list is an empty string, which is also what `courant()` gives
        // without a focus, so the cases with no result need no branch.
        EXPECT_EQ(courant(), c.trouves.value(0)) << c.name;
    }
}

TEST_F(GrandEcranTest, ANarrowerSearchKeepsTheFocusOnAResult)
{
    ecran.reconstruire(troisFilms());
    ecran.ouvrirLaRecherche();
    ecran.setRecherche(u"a"_qs); // Amadeus, Babel, Casino
    ecran.deplacer(D::droite);
    ecran.deplacer(D::droite);
    ASSERT_EQ(courant(), u"C"_qs);
    QSignalSpy focus(&ecran, &GrandEcran::focusChanged);

    // Drops Amadeus from the searched titles. The focus was on column 2 of three results; two
    // remain, so it comes down to column 1, which is still Casino.
    ecran.renouvelerLesTitres(troisFilms().mid(1));
    EXPECT_EQ(ecran.colonne(), 1) << "fewer titles";
    EXPECT_EQ(courant(), u"C"_qs) << "fewer titles";
    EXPECT_EQ(focus.count(), 1);

    ecran.setRecherche(u"babel"_qs);
    EXPECT_EQ(ecran.colonne(), 0) << "a narrower text";
    EXPECT_EQ(courant(), u"B"_qs) << "a narrower text";
    EXPECT_EQ(focus.count(), 2);

    ecran.setRecherche(u"a"_qs);
    EXPECT_EQ(courant(), u"C"_qs) << "a wider text";
    // The column stored for the library rail stays at 2 while the search shows fewer results;
    // `colonne()` gives it bounded by the results on screen. That is why widening the text brings
    // the focus back to the last result.
    EXPECT_EQ(ecran.colonnes(), (QList<int> { 2, 0 })) << "the library rails' columns are kept";

    // The step must count from the bounded column 1, giving 0 and Babel. Counting from the stored
    // 2 would give 1, and the focus would seem stuck on Casino.
    ecran.deplacer(D::gauche);
    EXPECT_EQ(courant(), u"B"_qs) << "a step starts from the result in focus";
}

// The questionnaire's host hands the titles over without touching the rails the TV screen shows.
TEST_F(GrandEcranTest, NewTitlesLeaveTheRailsAndTheFocusAlone)
{
    ecran.reconstruire(troisFilms());
    ecran.deplacer(D::bas);
    ecran.deplacer(D::droite);
    // The rails, the stamp and the spies are all taken after the two steps, so any difference
    // found below comes from the new titles.
    const QList<TVRail> rails = ecran.rangees();
    const QDateTime geste = ecran.dernierGeste();
    QSignalSpy rangees(&ecran, &GrandEcran::rangeesChanged);
    QSignalSpy visibles(&ecran, &GrandEcran::visiblesChanged);
    QSignalSpy focus(&ecran, &GrandEcran::focusChanged);
    clock.advance(std::chrono::seconds(7));

    ecran.renouvelerLesTitres({ Titre(u"S"_qs, MediaKind::series).fichier() });
    EXPECT_EQ(ecran.rangees(), rails);
    EXPECT_EQ(ecran.visibles(), rails);
    EXPECT_EQ(ecran.rangee(), 1);
    EXPECT_EQ(ecran.colonnes(), (QList<int> { 0, 1 }));
    EXPECT_EQ(courant(), u"B"_qs);
    EXPECT_EQ(ecran.dernierGeste(), geste) << "not a gesture";
    // Counts cannot be negative, so a sum of zero means that none of the three signals was sent.
    EXPECT_EQ(rangees.count() + visibles.count() + focus.count(), 0);

    // The questionnaire scores the new titles.
    ecran.ouvrirLesEnvies();
    ecran.pointerDansLesEnvies(1); // "Une série"
    // Confirms whatever answer is in focus until the questionnaire leaves its questions. The rails
    // still hold just the three films, so the series among the proposals can only come from the
    // new list.
    while (ecran.envies() && ecran.envies()->surUneQuestion())
        ecran.valider();
    ASSERT_TRUE(ecran.envies());
    EXPECT_EQ(idsOf(ecran.envies()->propositions), QStringList { u"S"_qs });
}

// A change of one title (a mark, progress) reaches each rail that holds it, in its place; the rails
// keep their titles and the focus stays where it was.
TEST_F(GrandEcranTest, ANewVersionOfATitleTakesItsPlaceInEveryRail)
{
    ecran.reconstruire(troisFilms());
    ecran.deplacer(D::droite); // "recent": C, B, A
    ASSERT_EQ(courant(), u"B"_qs);
    const QList<TVRail> avant = ecran.rangees();
    // Keeps the id, the title and the date, so its place in both rails stays right. Stopped at 600
    // of 3600 seconds and marked as a favourite, it would earn the "resume" and "list" rails in a
    // rebuild; the unchanged number of rails shows that a replacement does not rebuild them.
    const LibraryItem babel
        = Titre(u"B"_qs).nomme(u"Babel"_qs).arrete(600, 3600).ajouteLe(Titre::Jour.addDays(-1)).favori();
    QSignalSpy rangees(&ecran, &GrandEcran::rangeesChanged);
    QSignalSpy visibles(&ecran, &GrandEcran::visiblesChanged);
    QSignalSpy focus(&ecran, &GrandEcran::focusChanged);
    QSignalSpy remplace(&ecran, &GrandEcran::titreRemplace);

    ecran.remplacerUnTitre(babel);
    ASSERT_EQ(ecran.rangees().size(), avant.size()) << "no rail comes for the new favourite";
    for (qsizetype rail = 0; rail < avant.size(); ++rail) {
        QList<LibraryItem> attendus = avant[rail].items;
        std::replace_if(
            attendus.begin(), attendus.end(), [](const LibraryItem& item) { return item.id() == u"B"_qs; }, babel);
        EXPECT_EQ(ecran.rangees()[rail].items, attendus) << avant[rail].id.toStdString();
    }
    EXPECT_EQ(ecran.visibles(), ecran.rangees());
    // Compares the whole item, since the id alone would also match the version that was replaced.
    EXPECT_EQ(ecran.courant(), babel);
    // The replacement has a signal of its own. The rail and focus signals stay silent because no
    // title has moved.
    EXPECT_EQ(remplace.count(), 1);
    EXPECT_EQ(rangees.count() + visibles.count() + focus.count(), 0);

    // In a search, the result rail shows the new version too.
    ecran.ouvrirLaRecherche();
    ecran.setRecherche(u"babel"_qs);
    const LibraryItem vu = Titre(u"B"_qs).nomme(u"Babel"_qs).vu().ajouteLe(Titre::Jour.addDays(-1));
    // The change arrives while the search covers the library rails, so both have to take it: the
    // result rail at once, and the rails underneath, as seen after `retour`.
    ecran.remplacerUnTitre(vu);
    ASSERT_EQ(ecran.visibles().size(), 1);
    EXPECT_EQ(ecran.visibles()[0].items, QList<LibraryItem> { vu });
    ecran.retour();
    EXPECT_EQ(ecran.courant(), vu) << "and the library rails";
}

// The store's list is read in place: a change of one title in it must not copy the others, which a
// copy kept here would make it do.
TEST_F(GrandEcranTest, TitlesReadInPlaceStayTheHostsOwn)
{
    QList<LibraryItem> bibliotheque = troisFilms();
    for (const auto& [name, prendre] : std::initializer_list<std::pair<const char*, std::function<void()>>> {
             { "a rebuild", [&] { ecran.reconstruire(bibliotheque, GrandEcran::Titres::enPlace); } },
             { "new titles", [&] { ecran.renouvelerLesTitres(bibliotheque, GrandEcran::Titres::enPlace); } } }) {
        prendre();
        // `QList` shares its data until someone writes to it. If the screen held a copy, the write
        // on the next line would detach this list and `constData()` would change; the same pointer
        // afterwards proves that no copy exists.
        const LibraryItem* titres = bibliotheque.constData();
        bibliotheque[0].media.title = QStringLiteral("Alien");
        EXPECT_EQ(bibliotheque.constData(), titres) << name << ": the list was shared";

        // The search reads the list as it now is, without a rebuild.
        ecran.ouvrirLaRecherche();
        ecran.setRecherche(u"alien"_qs);
        ASSERT_EQ(ecran.visibles().size(), 1) << name;
        EXPECT_EQ(idsOf(ecran.visibles()[0].items), QStringList { u"A"_qs }) << name;
        ecran.retour();
        // Restores the title Amadeus, so that in the second round finding "alien" again depends on
        // the new write.
        bibliotheque = troisFilms();
    }
}
