// The real program, signed in at the backend's test peer, with its main window and player window:
// a title asked for by one road and asked again by the same or another while it plays — its
// page's « Lire » or « Reprendre », the TV mode, the phone over the local network, a double click
// on an episode — plays once, and leaves one « Lecture démarrée » here and one started event at the
// account. Only « Depuis le début » starts a second play.
#include "App/AppRoute.h"
#include "App/AppState.h"
#include "ProgramAtPeer.h"
#include "Persistence/AppSettings.h"
#include "Services/Account/SyncRows.h"
#include "Services/Account/SyncService.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Remote/LibraryServer.h"
#include "Services/TV/GrandEcran.h"
#include "Store/LibraryStore.h"
#include "TestWait.h"

#include <QCoroTask>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace {

enum class Road {
    playButton, ///< the title page's « Lire » or « Reprendre »
    startOver, ///< the title page's « Depuis le début »
    tvMode, ///< the TV mode's rails, validated
    phone, ///< the phone's remote for the TV mode, over the local network
    doubleClick, ///< a double click on the episode's row
};

struct PlayRoads
{
    const char* name;
    QString video; ///< below the library folder
    bool inProgress; ///< watched a while before: the page offers « Reprendre »
    Road first;
    Road again;
    int starts;
};

const QString Film = u"Films/"_s + FilmFile;
const QString Episode = u"Séries/Dix pour cent/Saison 1/Dix.pour.cent.S01E01.mkv"_s;

const PlayRoads Roads[] = {
    { "LireThenLireAgain", Film, false, Road::playButton, Road::playButton, 1 },
    { "ReprendreThenTheTVMode", Film, true, Road::playButton, Road::tvMode, 1 },
    { "TheTVModeThenThePhone", Film, false, Road::tvMode, Road::phone, 1 },
    { "ThePhoneTwice", Film, true, Road::phone, Road::phone, 1 },
    { "AnEpisodeDoubleClickedTwice", Episode, false, Road::doubleClick, Road::doubleClick, 1 },
    { "LireThenDepuisLeDebut", Film, false, Road::playButton, Road::startOver, 2 },
};

void PrintTo(const PlayRoads& roads, std::ostream* out)
{
    *out << roads.name;
}

class OnePlayWhateverTheRouteTest : public ProgramsAtPeerTest, public ::testing::WithParamInterface<PlayRoads>
{
protected:
    void SetUp() override
    {
        ProgramsAtPeerTest::SetUp();
        if (!HasFatalFailure())
            m_anne = withProfile(u"anne@example.org"_s, u"anne"_s, u"Anne"_s);
    }

    void ask(Program& program, Road road)
    {
        AppContainer& container = program.container();
        switch (road) {
        case Road::playButton:
        case Road::startOver:
            showPage(program);
            program.press(road == Road::playButton ? u"playButton"_s : u"startOverButton"_s);
            return;
        case Road::doubleClick:
            showPage(program);
            program.doubleClick(u"episodeTitle"_s);
            return;
        case Road::tvMode:
            container.appState()->setForceTVMode(true);
            container.montrerLeGrandEcran();
            ASSERT_EQ(container.grandEcran()->courantId(), program.filmID());
            container.grandEcran()->valider();
            return;
        case Road::phone:
            for (const char* action : { "entrer", "ok" })
                ASSERT_EQ(fromThePhone(container, action), 200) << action;
            return;
        }
    }

    /// The title's page in the main window, out of the TV mode.
    static void showPage(Program& program)
    {
        AppState& state = *program.container().appState();
        state.setForceTVMode(false);
        if (state.path().isEmpty() || state.path().last() != AppRoute::media(program.filmID()))
            state.push(AppRoute::media(program.filmID()));
    }

    /// A press on the phone's remote for the TV mode: the answer's status.
    int fromThePhone(AppContainer& container, const QByteArray& action)
    {
        const QByteArray body = R"({"action":")" + action + R"("})";
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(container.localServer()->port()));
        if (!TestWait::until([&] { return socket.state() == QAbstractSocket::ConnectedState; }))
            return 0;
        socket.write("POST /api/tv HTTP/1.1\r\nHost: ordinateur\r\nAuthorization: Bearer "
            + m_anne.session.accessToken.toUtf8() + "\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QByteArray received;
        TestWait::until([&] {
            received += socket.readAll();
            return received.contains("\r\n\r\n") || socket.state() == QAbstractSocket::UnconnectedState;
        });
        return received.startsWith("HTTP/1.1 ") ? received.mid(9, 3).toInt() : 0;
    }

    [[nodiscard]] qsizetype startsAtTheAccount()
    {
        const auto rows = run(m_client->select<HistoryEventRow>(u"vimbo_history"_s, {}, m_anne.session));
        EXPECT_TRUE(rows.ok()) << (rows.ok() ? "" : rows.error().description().toStdString());
        return rows.ok() ? std::count_if(rows->cbegin(), rows->cend(),
                               [](const HistoryEventRow& row) { return row.event == u"started"_s; })
                         : -1;
    }

    Program::Account m_anne;
};

TEST_P(OnePlayWhateverTheRouteTest, IsOneLectureDemarreeHereAndAtTheAccount)
{
    const PlayRoads& roads = GetParam();
    const std::unique_ptr<Program> launched = programOf(m_anne, { roads.video });
    ASSERT_TRUE(launched->ready());
    Program& program = *launched;
    AppContainer& container = program.container();
    NativePlayer& player = program.player();
    const LibraryItem title = *container.store()->item(program.filmID());
    if (roads.inProgress)
        container.store()->recordProgress(title.files.first().id, 30, 60, false, true);
    if (roads.first == Road::phone || roads.again == Road::phone) {
        container.settings()->setShareOnLocalNetwork(true);
        ASSERT_TRUE(TestWait::until([&] { return container.localServer()->isRunning(); }));
    }
    if (roads.inProgress && roads.first == Road::playButton) {
        showPage(program);
        ASSERT_TRUE(TestWait::until([&] { return program.textOf(u"playButton"_s).startsWith(u"Reprendre"_s); }))
            << program.textOf(u"playButton"_s).toStdString();
    }

    ask(program, roads.first);
    ASSERT_TRUE(TestWait::until([&] { return player.isPlaying() && player.position() >= 1; }));
    if (roads.inProgress) {
        EXPECT_GE(player.position(), 20) << "it did not resume";
    }
    const double before = player.position();
    ask(program, roads.again);
    if (roads.starts == 1) {
        ASSERT_TRUE(TestWait::until([&] { return player.position() >= before + 1; }))
            << "asked again, it stopped or went back";
        EXPECT_TRUE(player.isPlaying());
    }
    player.close();
    for (int round = 0; round < 2; ++round)
        QCoro::waitFor(container.sync()->sync());

    EXPECT_EQ(container.sync()->state(), SyncService::State::idle) << container.sync()->failure().toStdString();
    const QList<HistoryEntry>& history = container.store()->history();
    EXPECT_EQ(std::count_if(history.cbegin(), history.cend(),
                  [](const HistoryEntry& entry) { return entry.event == HistoryEvent::started; }),
        roads.starts)
        << "here";
    EXPECT_EQ(startsAtTheAccount(), roads.starts);
}

INSTANTIATE_TEST_SUITE_P(Roads, OnePlayWhateverTheRouteTest, ::testing::ValuesIn(Roads),
    [](const ::testing::TestParamInfo<PlayRoads>& info) { return std::string(info.param.name); });

} // namespace
