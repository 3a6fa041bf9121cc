/*
 * Builds a whole program in a sandbox and drives it through its screens, for tests that need one
 * or several programs signed in to the same peer. ProgramsAtPeerTest prepares the clip and the
 * peer, creates accounts with a profile row, then hands both to a Program. The constructor writes
 * library, preferences and secrets first, because the container it creates next starts from them;
 * the QML engine and the player window come after. The driving methods look items up by name at
 * each call, and those that act report a miss as a test failure.
 */
#include "ProgramAtPeer.h"

#include "AppSingleton.h"
#include "AppTestSupport.h"
#include "BackendPeer.h"
#include "Components/QmlTheme.h"
#include "GeneratedFiles.h"
#include "PlaybackFixtures.h"
#include "Persistence/AppSettings.h"
#include "Persistence/SecretStore.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "QuickTree.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"
#include "Services/Playback/NativePlayer.h"
#include "SettledClick.h"
#include "Store/LibraryStore.h"
#include "TestWait.h"

#include <QCoroTask>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML module needs this reference, or the linker may drop its plugin; the
// macro must stay outside any namespace.
Q_IMPORT_QML_PLUGIN(VimboPlugin)

using namespace Qt::StringLiterals;

QString scannableClip()
{
    // 60 s at 5 images a second makes 300 frames. Quantizer 0 is lossless in x264, so the noise is
    // kept in full and holds the file size up.
    const QString folder = GeneratedFiles::madeOnce(u"scannable-minute-clip"_s, [](const QDir& dir) {
        return GeneratedFiles::ffmpeg(
            { "-f", "lavfi", "-i", "testsrc=size=200x150:rate=5:duration=60", "-vf", "noise=alls=40:allf=t", "-c:v",
                "libx264", "-preset", "ultrafast", "-g", "1", "-qp", "0", dir.filePath(u"Minute.mkv"_s) });
    });
    return folder.isEmpty() ? QString() : QDir(folder).filePath(u"Minute.mkv"_s);
}

// A constructor cannot use ASSERT_*, so failures are recorded with EXPECT_* and may leave m_window
// null: callers must check ready() before anything else.
Program::Program(
    const QString& peer, const Account& account, const QString& clip, const QString& metadata, const QStringList& videos)
{
    const QString films = m_sandbox.path(u"Bibliothèque/Films"_s);
    const QString series = m_sandbox.path(u"Bibliothèque/Séries"_s);
    for (const QString& folder : { films, series })
        QDir().mkpath(folder);
    // QFile::copy neither creates parent folders nor overwrites: "Séries/Dix pour cent/Saison
    // 1/x.mkv" needs its three folders made first, and a path listed twice fails.
    for (const QString& video : videos) {
        const QString path = m_sandbox.path(u"Bibliothèque/"_s + video);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(QFile::copy(clip, path)) << path.toStdString();
    }
    {
        // The block ends the life of these two objects before the container opens its own
        // settings.
        UserDefaults defaults;
        AppSettings settings(defaults);
        AppTest::keepReleaseSourcesOff(settings);
        for (const MetadataAddresses::Replacement& replacement :
            { MetadataAddresses::TmdbApi, MetadataAddresses::TmdbImages, MetadataAddresses::OmdbApi,
                MetadataAddresses::OpenSubtitlesSearch })
            defaults.setValue(replacement.preference, metadata);
        defaults.setValue(u"account.url"_s, peer);
        settings.setMoviesFolder(QUrl::fromLocalFile(films));
        settings.setSeriesFolder(QUrl::fromLocalFile(series));
        settings.setAutoFetchMetadata(false);
        // The same id, handle and name as the row withProfile() inserts, so cache and backend
        // agree.
        const VimboProfile profile { account.session.userID, account.handle, account.displayName };
        defaults.setData(SocialService::CacheKey, QJsonDocument(profile.toJson()).toJson(QJsonDocument::Compact));
    }
    EXPECT_TRUE(SecretStore::set(BackendPeer::apiKey(), u"supabase"_s));
    EXPECT_TRUE(
        SecretStore::set(QString::fromUtf8(AccountService::encoded(account.session)), AccountService::SessionSecret));

    AppContainer::Options options;
    options.fallbackFolder = m_sandbox.path(u"tmp/vimbo-prive"_s);
    options.server.address = QHostAddress::LocalHost;
    // Port 0 lets the system pick a free one, so two programs can run side by side; tests read the
    // real one from localServer()->port().
    options.server.port = 0;
    options.server.advertise = false;
    options.daemonLocator = []() -> std::optional<QString> { return std::nullopt; };
    auto made = AppContainer::create(options);
    EXPECT_TRUE(made) << (made ? std::string() : made.error().toStdString());
    if (!made)
        return;
    m_container = std::move(made).value();
    // Runs the event loop until the bootstrap is done; the count below depends on it.
    QCoro::waitFor(m_container->bootstrap());
    EXPECT_EQ(m_container->store()->items().size(), videos.size());

    // Both must be in place before load(), which creates the objects of Main.qml at once.
    AppSingleton::install(m_engine, *m_container);
    QmlTheme::follow(m_engine, *m_container->settings());
    m_engine.load(QUrl(u"qrc:/qt-project.org/imports/Vimbo/Main.qml"_s));
    // If loading failed there is no root object, value(0) gives null and ready() stays false.
    m_window = qobject_cast<QQuickWindow*>(m_engine.rootObjects().value(0));
    EXPECT_TRUE(m_window && QTest::qWaitForWindowExposed(m_window));
    m_playerWindow = std::make_unique<PlayerWindowController>(m_engine, Clock::system(), &m_container->defaults());
    m_playerWindow->follow(*m_container->player(), [] { return PlayerWindowController::Placement {}; });
}

Program::~Program()
{
    // The container is null when its creation failed. Playback and player window stop here, while
    // engine and container still live; the members then go in reverse order, engine before
    // container, sandbox last.
    if (m_container)
        m_container->player()->close();
    m_playerWindow.reset();
}

NativePlayer& Program::player() const
{
    return *m_container->player();
}

QString Program::filmID() const
{
    return m_container->store()->items().value(0).id();
}

QQuickItem* Program::shown(const QString& name) const
{
    // Several items may bear the name, for instance on pages kept hidden; isVisible() also counts
    // hidden parents, so the first one really displayed wins.
    for (QQuickItem* found : QuickTree::named(m_window->contentItem(), name)) {
        if (found->isVisible())
            return found;
    }
    return nullptr;
}

bool Program::waitShown(const QString& name) const
{
    return TestWait::until([&] { return shown(name) != nullptr; });
}

void Program::press(const QString& name) const
{
    QQuickItem* button = nullptr;
    ASSERT_TRUE(TestWait::until([&] { return (button = shown(name)) && button->isEnabled(); })) << name.toStdString();
    // Emits the signal directly, without a mouse event: position and overlapping items play no
    // part, hence the wait for isEnabled() above.
    QMetaObject::invokeMethod(button, "clicked");
}

void Program::doubleClick(const QString& name) const
{
    ASSERT_TRUE(waitShown(name)) << name.toStdString();
    const std::optional<QPoint> place = SettledClick::place(*shown(name));
    ASSERT_TRUE(place) << name.toStdString() << " never settled";
    QTest::mouseDClick(m_window, Qt::LeftButton, Qt::NoModifier, *place);
}

void Program::type(const QString& name, const QString& text) const
{
    // Looks once, without waiting: call waitShown() first if the field may still be loading.
    QQuickItem* field = shown(name);
    ASSERT_TRUE(field) << name.toStdString();
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    field->forceActiveFocus();
    for (const QChar typed : text)
        QTest::sendKeyEvent(QTest::Click, m_window, Qt::Key_unknown, QString(typed), Qt::NoModifier);
}

QString Program::textOf(const QString& name) const
{
    QQuickItem* item = shown(name);
    // An absent item and an empty text both give an empty string, which lets callers poll this
    // safely before the item appears.
    return item ? item->property("text").toString() : QString();
}

QStringList Program::bannerTexts() const
{
    QStringList texts;
    if (QQuickItem* host = shown(u"bannerHost"_s)) {
        for (QQuickItem* text : QuickTree::named(host, u"text"_s))
            texts.append(text->property("text").toString());
    }
    return texts;
}

void Program::save(const QString& name) const
{
    AppTest::saveScreen(*m_window, name);
}

void ProgramsAtPeerTest::SetUp()
{
    // A failed ASSERT_* leaves only this function, so a derived SetUp() must check
    // HasFatalFailure() before it uses the peer.
    ASSERT_TRUE(PlaybackFixtures::unavailable().empty()) << PlaybackFixtures::unavailable();
    m_clip = scannableClip();
    ASSERT_FALSE(m_clip.isEmpty()) << GeneratedFiles::whyNoMedia();
    startPeer();
}

Program::Account ProgramsAtPeerTest::withProfile(const QString& email, const QString& handle, const QString& displayName)
{
    const Program::Account made { account(email), handle, displayName };
    const QJsonObject profile { { "user_id", made.session.userID }, { "handle", handle },
        { "display_name", displayName } };
    EXPECT_TRUE(run(m_client->insertRows(QJsonArray { profile }, u"vimbo_profiles"_s, made.session)).ok());
    return made;
}

std::unique_ptr<Program> ProgramsAtPeerTest::programOf(const Program::Account& account, const QStringList& videos)
{
    const QString metadata = m_metadata.baseUrl().toString();
    // An empty list must not be passed on, as it would make an empty library; leaving the argument
    // out selects the constructor's default film.
    return videos.isEmpty() ? std::make_unique<Program>(m_peer->baseUrl(), account, m_clip, metadata)
                            : std::make_unique<Program>(m_peer->baseUrl(), account, m_clip, metadata, videos);
}
