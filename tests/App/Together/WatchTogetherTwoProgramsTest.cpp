// Two programs, each in its own sandbox with its main window and player window, signed in at the
// backend's test peer to two accounts that are friends: one opens a séance from a title's page,
// the other joins it by code from "Regarder à deux" and its player follows; the host ends it for
// both, and the guest is told. Driven through the screens. PNG files go to tests/data/screens in
// the build folder. And a favourite marked just before "Lire" reaches the friend while the film plays.
#include "App/AppState.h"
#include "App/SidebarSection.h"
#include "AppSingleton.h"
#include "AppTestSupport.h"
#include "Components/QmlTheme.h"
#include "GeneratedFiles.h"
#include "PeerFixture.h"
#include "Persistence/AppSettings.h"
#include "Persistence/SecretStore.h"
#include "Platform/UserDefaults.h"
#include "PlaybackFixtures.h"
#include "Player/PlayerWindowController.h"
#include "QuickTree.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"
#include "Services/Account/WatchTogetherService.h"
#include "Services/Playback/NativePlayer.h"
#include "Store/LibraryStore.h"
#include "TestSandbox.h"
#include "TestWait.h"

#include <QCoroTask>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <cmath>

Q_IMPORT_QML_PLUGIN(VimboPlugin)

using namespace Qt::StringLiterals;

namespace {

const QString FilmTitle = u"Le Règne animal"_s;
const QString FilmFile = u"Le.Règne.animal.2023.1080p.mkv"_s;

/// A minute of picture whose every frame is a key frame (seeks land at once), noisy enough to pass
/// the scanner's smallest film size.
QString scannableClip()
{
    const QString folder = GeneratedFiles::madeOnce(u"scannable-minute-clip"_s, [](const QDir& dir) {
        return GeneratedFiles::ffmpeg(
            { "-f", "lavfi", "-i", "testsrc=size=200x150:rate=5:duration=60", "-vf", "noise=alls=40:allf=t", "-c:v",
                "libx264", "-preset", "ultrafast", "-g", "1", "-qp", "0", dir.filePath(u"Minute.mkv"_s) });
    });
    return folder.isEmpty() ? QString() : QDir(folder).filePath(u"Minute.mkv"_s);
}

/// One running program: its sandbox (the environment's XDG folders while it is made), composition
/// root, main window and player window, as the entry point makes them.
class Program
{
public:
    struct Account
    {
        AccountSession session;
        QString handle;
        QString displayName;
    };

    Program(const QString& peer, const Account& account, const QString& clip, const QString& metadata)
    {
        const QString films = m_sandbox.path(u"Bibliothèque/Films/"_s + FilmFile);
        EXPECT_TRUE(QFile::copy(clip, films));
        QDir().mkpath(m_sandbox.path(u"Bibliothèque/Séries"_s));
        {
            UserDefaults defaults;
            AppSettings settings(defaults);
            AppTest::keepReleaseSourcesOff(settings);
            for (const MetadataAddresses::Replacement& replacement :
                { MetadataAddresses::TmdbApi, MetadataAddresses::TmdbImages, MetadataAddresses::OmdbApi,
                    MetadataAddresses::OpenSubtitlesSearch })
                defaults.setValue(replacement.preference, metadata);
            defaults.setValue(u"account.url"_s, peer);
            settings.setMoviesFolder(QUrl::fromLocalFile(QFileInfo(films).path()));
            settings.setSeriesFolder(QUrl::fromLocalFile(m_sandbox.path(u"Bibliothèque/Séries"_s)));
            settings.setAutoFetchMetadata(false);
            const VimboProfile profile { account.session.userID, account.handle, account.displayName };
            defaults.setData(SocialService::CacheKey, QJsonDocument(profile.toJson()).toJson(QJsonDocument::Compact));
        }
        EXPECT_TRUE(SecretStore::set(BackendPeer::apiKey(), u"supabase"_s));
        EXPECT_TRUE(SecretStore::set(
            QString::fromUtf8(AccountService::encoded(account.session)), AccountService::SessionSecret));

        AppContainer::Options options;
        options.fallbackFolder = m_sandbox.path(u"tmp/vimbo-prive"_s);
        options.server.address = QHostAddress::LocalHost;
        options.server.port = 0;
        options.server.advertise = false;
        options.daemonLocator = []() -> std::optional<QString> { return std::nullopt; };
        auto made = AppContainer::create(options);
        EXPECT_TRUE(made) << (made ? std::string() : made.error().toStdString());
        if (!made)
            return;
        m_container = std::move(made).value();
        QCoro::waitFor(m_container->bootstrap());
        EXPECT_EQ(m_container->store()->items().size(), 1);

        AppSingleton::install(m_engine, *m_container);
        QmlTheme::follow(m_engine, *m_container->settings());
        m_engine.load(QUrl(u"qrc:/qt-project.org/imports/Vimbo/Main.qml"_s));
        m_window = qobject_cast<QQuickWindow*>(m_engine.rootObjects().value(0));
        EXPECT_TRUE(m_window && QTest::qWaitForWindowExposed(m_window));
        m_playerWindow = std::make_unique<PlayerWindowController>(m_engine, Clock::system(), &m_container->defaults());
        m_playerWindow->follow(*m_container->player(), [] { return PlayerWindowController::Placement {}; });
    }

    ~Program()
    {
        if (m_container)
            m_container->player()->close();
        m_playerWindow.reset();
    }

    [[nodiscard]] bool ready() const { return m_window != nullptr; }
    [[nodiscard]] AppContainer& container() const { return *m_container; }
    [[nodiscard]] NativePlayer& player() const { return *m_container->player(); }
    [[nodiscard]] QString filmID() const { return m_container->store()->items().value(0).id(); }

    /// The visible item of that name in the main window (loaders and sheets included).
    [[nodiscard]] QQuickItem* shown(const QString& name) const
    {
        for (QQuickItem* found : QuickTree::named(m_window->contentItem(), name)) {
            if (found->isVisible())
                return found;
        }
        return nullptr;
    }
    [[nodiscard]] bool waitShown(const QString& name) const
    {
        return TestWait::until([&] { return shown(name) != nullptr; });
    }
    /// Presses a visible button, as a click would.
    void press(const QString& name) const
    {
        QQuickItem* button = nullptr;
        ASSERT_TRUE(TestWait::until([&] { return (button = shown(name)) && button->isEnabled(); }))
            << name.toStdString();
        QMetaObject::invokeMethod(button, "clicked");
    }
    /// Types into a visible text field, key by key.
    void type(const QString& name, const QString& text) const
    {
        QQuickItem* field = shown(name);
        ASSERT_TRUE(field) << name.toStdString();
        m_window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
        field->forceActiveFocus();
        for (const QChar typed : text)
            QTest::sendKeyEvent(QTest::Click, m_window, Qt::Key_unknown, QString(typed), Qt::NoModifier);
    }
    [[nodiscard]] QString textOf(const QString& name) const
    {
        QQuickItem* item = shown(name);
        return item ? item->property("text").toString() : QString();
    }
    /// The texts of the banners over the main window.
    [[nodiscard]] QStringList bannerTexts() const
    {
        QStringList texts;
        if (QQuickItem* host = shown(u"bannerHost"_s)) {
            for (QQuickItem* text : QuickTree::named(host, u"text"_s))
                texts.append(text->property("text").toString());
        }
        return texts;
    }
    [[nodiscard]] QQuickWindow* playerWindow() const { return m_playerWindow->window(); }
    void save(const QString& name) const { AppTest::saveScreen(*m_window, name); }

private:
    TestSandbox m_sandbox;
    std::unique_ptr<AppContainer> m_container;
    QQmlApplicationEngine m_engine;
    QQuickWindow* m_window = nullptr;
    std::unique_ptr<PlayerWindowController> m_playerWindow;
};

class WatchTogetherTwoProgramsTest : public PeerFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlaybackFixtures::unavailable().empty()) << PlaybackFixtures::unavailable();
        m_clip = scannableClip();
        ASSERT_FALSE(m_clip.isEmpty()) << GeneratedFiles::whyNoMedia();
        startPeer();
        m_anne = { account(u"anne@example.org"_s), u"anne"_s, u"Anne"_s };
        m_bruno = { account(u"bruno@example.org"_s), u"bruno"_s, u"Bruno"_s };
        befriend();
    }
    void TearDown() override
    {
        // The guest's sandbox was made last: its environment goes first.
        m_guest.reset();
        m_host.reset();
    }

    /// Both profiles on the backend, and each in the other's friends.
    void befriend()
    {
        for (const Program::Account& side : { m_anne, m_bruno }) {
            const QJsonObject profile { { "user_id", side.session.userID }, { "handle", side.handle },
                { "display_name", side.displayName } };
            ASSERT_TRUE(run(m_client->insertRows(QJsonArray { profile }, u"vimbo_profiles"_s, side.session)).ok());
        }
        for (const auto& [own, other] : { std::pair { m_anne, m_bruno }, std::pair { m_bruno, m_anne } }) {
            const QJsonObject row { { "user_id", own.session.userID }, { "friend_id", other.session.userID },
                { "pinned", false } };
            ASSERT_TRUE(run(m_client->insertRows(QJsonArray { row }, u"vimbo_friends"_s, own.session)).ok());
        }
    }

    /// Starts both programs, the host's sandbox first.
    void launch()
    {
        m_host = std::make_unique<Program>(m_peer->baseUrl(), m_anne, m_clip, m_metadata.baseUrl().toString());
        ASSERT_TRUE(m_host->ready());
        m_guest = std::make_unique<Program>(m_peer->baseUrl(), m_bruno, m_clip, m_metadata.baseUrl().toString());
        ASSERT_TRUE(m_guest->ready());
    }

    [[nodiscard]] double gap() const { return std::abs(m_host->player().position() - m_guest->player().position()); }
    /// Long enough for the host's write and the guest's read and seek: a few passes.
    static constexpr std::chrono::milliseconds FewPasses = 4 * WatchTogetherService::PassInterval;

    FakeHttpServer m_metadata;
    QString m_clip;
    Program::Account m_anne;
    Program::Account m_bruno;
    std::unique_ptr<Program> m_host;
    std::unique_ptr<Program> m_guest;
};

TEST_F(WatchTogetherTwoProgramsTest, TheGuestJoinsByCodeFollowsTheHostAndLosesTheBarWhenTheHostEndsIt)
{
    launch();
    Program& host = *m_host;
    Program& guest = *m_guest;

    // The host plays the title from its page, then opens a séance there.
    host.container().appState()->push(AppRoute::media(host.filmID()));
    host.press(u"playButton"_s);
    ASSERT_TRUE(TestWait::until([&] { return host.player().isPlaying() && host.player().duration() > 0; }));
    host.press(u"watchTogetherButton"_s);
    host.press(u"hostButton"_s);
    ASSERT_TRUE(TestWait::until([&] { return host.textOf(u"shareCode"_s).size() == WatchTogetherService::CodeLength; }))
        << host.container().watchTogether()->lastError().value_or(QString()).toStdString();
    const QString code = host.textOf(u"shareCode"_s);
    host.save(u"together-host-sheet"_s);

    // The guest types the code as a friend might send it, from "Regarder à deux".
    guest.container().appState()->selectSection(SidebarSection::seance);
    ASSERT_TRUE(guest.waitShown(u"codeField"_s));
    guest.type(u"codeField"_s, code.left(3).toLower() + u"-"_s + code.mid(3).toLower());
    EXPECT_EQ(guest.textOf(u"codeField"_s), code);
    guest.press(u"joinButton"_s);
    ASSERT_TRUE(guest.waitShown(u"seanceCard"_s)) << guest.textOf(u"errorLine"_s).toStdString();

    // The title starts from the guest's library and lands where the host is.
    ASSERT_TRUE(TestWait::until([&] { return guest.player().isPlaying() && guest.player().duration() > 0; }));
    EXPECT_TRUE(TestWait::until([&] { return gap() < WatchTogetherService::DriftThreshold; }, FewPasses)) << gap();

    // The host jumps ahead in its player's window: the guest follows.
    ASSERT_TRUE(host.playerWindow());
    const double before = host.player().position();
    QTest::keyClick(host.playerWindow(), Qt::Key_F9);
    ASSERT_TRUE(TestWait::until([&] { return host.player().position() > before + 20; }));
    EXPECT_TRUE(TestWait::until([&] { return gap() < WatchTogetherService::DriftThreshold; }, FewPasses)) << gap();

    // Both main windows show the bar on the title; the host's names the code.
    for (Program* side : { &host, &guest }) {
        ASSERT_TRUE(side->waitShown(u"watchTogetherBar"_s));
        EXPECT_EQ(side->textOf(u"barTitle"_s), FilmTitle);
    }
    EXPECT_TRUE(host.textOf(u"barDetail"_s).contains(code)) << host.textOf(u"barDetail"_s).toStdString();
    EXPECT_TRUE(TestWait::until([&] { return host.textOf(u"barDetail"_s).contains(u"1 invité"_s); }))
        << host.textOf(u"barDetail"_s).toStdString();
    EXPECT_EQ(guest.textOf(u"barDetail"_s), u"Aligné sur Anne"_s);
    EXPECT_EQ(guest.textOf(u"present"_s), u"Anne"_s) << "the guest's card lists the host, not the guest";
    guest.save(u"together-guest-page"_s);

    // The host ends it from its sheet: the guest's bar goes, and its main window says why.
    EXPECT_EQ(host.textOf(u"leaveButton"_s), u"Mettre fin à la séance"_s);
    host.press(u"leaveButton"_s);
    EXPECT_TRUE(TestWait::until([&] { return !host.shown(u"watchTogetherBar"_s); }));
    EXPECT_TRUE(TestWait::until([&] { return !guest.shown(u"watchTogetherBar"_s); }, FewPasses));
    EXPECT_TRUE(TestWait::until([&] { return guest.bannerTexts().contains(u"L'hôte a mis fin à la séance."_s); }))
        << guest.bannerTexts().join(u" | "_s).toStdString();
    EXPECT_TRUE(guest.waitShown(u"joinBlock"_s)) << "the page offers a code again";
    guest.save(u"together-guest-ended"_s);
    EXPECT_FALSE(host.bannerTexts().contains(u"L'hôte a mis fin à la séance."_s)) << "the host ended it itself";
}

// The player saves the position every second while the film plays: a favourite marked just before
// "Lire" must still reach the friend then, not once the film stops.
TEST_F(WatchTogetherTwoProgramsTest, AFavouriteMarkedJustBeforeLireReachesTheFriendWhileTheFilmPlays)
{
    m_host = std::make_unique<Program>(m_peer->baseUrl(), m_anne, m_clip, m_metadata.baseUrl().toString());
    ASSERT_TRUE(m_host->ready());
    Program& anne = *m_host;
    const auto brunoSeesAFavourite = [this] {
        const auto rows = run(m_client->callFunctionRows(u"vimbo_friend_favorites"_s, m_bruno.session));
        return rows.ok() && !rows->isEmpty();
    };
    ASSERT_FALSE(brunoSeesAFavourite());

    anne.container().appState()->push(AppRoute::media(anne.filmID()));
    anne.press(u"favoriteButton"_s);
    anne.press(u"playButton"_s);
    ASSERT_TRUE(TestWait::until([&] { return anne.player().isPlaying(); }));

    ASSERT_TRUE(TestWait::until(brunoSeesAFavourite)) << "no run while the film plays";
    EXPECT_TRUE(anne.player().isPlaying()) << "the favourite came only once the film stopped";
}

} // namespace
