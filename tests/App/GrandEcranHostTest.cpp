#include "App/AppState.h"
#include "AppContainerFixture.h"
#include "AppTestSupport.h"
#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Services/TV/GrandEcran.h"
#include "Store/LibraryStore.h"
#include "TestWait.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A container whose library holds one scanned film, and its TV-mode controller.
class GrandEcranHostTest : public AppContainerFixture
{
protected:
    void SetUp() override
    {
        useLibraryFolders();
        AppTest::writeVideo(sandbox.path(u"Bibliothèque/Films/Un.Film.2020.1080p.mkv"_s));
        prefer([](AppSettings& settings, UserDefaults&) {
            settings.setAutoFetchMetadata(false);
            AppTest::keepReleaseSourcesOff(settings);
        });
        AppContainer& made = make();
        QCoro::waitFor(made.bootstrap());
        ASSERT_EQ(made.store()->items().size(), 1);
        film = made.store()->items().first().id();
        ecran = made.grandEcran();
        state = made.appState();
    }

    /// Answers every question with its first answer but "peu-importe" for the kind, so the film is
    /// proposed.
    void proposeTheFilm()
    {
        ecran->pointerDansLesEnvies(2);
        ecran->valider();
        while (ecran->envies() && ecran->envies()->surUneQuestion())
            ecran->valider();
        ASSERT_EQ(idsOf(ecran->envies()->propositions), QStringList { film });
    }

    /// Whether the film was started (the shared play rule records the start once the player takes it).
    bool started() const
    {
        const QList<HistoryEntry>& history = container->store()->history();
        return std::any_of(history.cbegin(), history.cend(), [this](const HistoryEntry& entry) {
            return entry.mediaID == film && entry.event == HistoryEvent::started;
        });
    }

    static QStringList idsOf(const QList<LibraryItem>& items)
    {
        QStringList ids;
        for (const LibraryItem& item : items)
            ids.append(item.id());
        return ids;
    }

    QString film;
    GrandEcran* ecran = nullptr;
    AppState* state = nullptr;
};

} // namespace

TEST_F(GrandEcranHostTest, TheTVScreenPlaysFromTheRailsAndLeavesTVMode)
{
    state->setForceTVMode(true);
    container->montrerLeGrandEcran();
    ASSERT_FALSE(ecran->rangees().isEmpty());
    EXPECT_EQ(ecran->courantId(), film);

    ecran->valider();
    EXPECT_TRUE(TestWait::until([&] { return started(); }));

    ecran->retour();
    EXPECT_FALSE(state->forceTVMode());
    EXPECT_FALSE(ecran->enSalon());
}

TEST_F(GrandEcranHostTest, TheQuestionnaireSectionOpensTheChosenTitlesPage)
{
    container->montrerLesEnvies();
    ASSERT_TRUE(ecran->envies());
    EXPECT_EQ(ecran->envies()->rang, 0);
    ecran->deplacer(GrandEcran::Direction::droite);
    container->montrerLesEnvies(); // an open questionnaire is left as it is
    EXPECT_EQ(ecran->envies()->choix, 1);

    proposeTheFilm();
    ecran->valider();
    EXPECT_FALSE(ecran->envies());
    EXPECT_EQ(state->selection().section(), Sidebar::SidebarSection::envies);
    ASSERT_EQ(state->path().size(), 1);
    EXPECT_EQ(state->path().first(), AppRoute::media(film));
    QTest::qWait(50); // no event marks a start that never comes
    EXPECT_FALSE(started());
}

// Once the section has installed its page opener, "Lancer" in TV mode must still play: the page
// would open in the hidden main window.
TEST_F(GrandEcranHostTest, AProposalChosenInTVModePlaysEvenAfterTheSectionWasShown)
{
    container->montrerLesEnvies();
    state->setForceTVMode(true);
    container->montrerLeGrandEcran();
    ecran->ouvrirLesEnvies();
    proposeTheFilm();
    ecran->valider();
    EXPECT_TRUE(TestWait::until([&] { return started(); }));
    EXPECT_TRUE(state->path().isEmpty());
    EXPECT_TRUE(state->forceTVMode());
}
