/*
 * Checks what the notifier sends over D-Bus by playing the notification server in the same process
 * and recording the calls received. The fixture exports the fake server and takes the well-known
 * service name before a test posts anything, then gives both back. Delivery needs the event loop
 * to run, so tests post first and wait with qWaitFor before looking at the recorded calls or the
 * log. The last two tests do without the fixture, to cover a bus with no server and no bus at all.
 */
#include "Platform/DesktopNotifier.h"

#include "LogCapture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString NotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString ObjectPath = QStringLiteral("/org/freedesktop/Notifications");

/// Stands in for the desktop's notification server on the test's private session bus.
class FakeNotificationServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown
    {
        QString application;
        uint replaces = 0;
        QString summary;
        QString body;
        QStringList actions;
        int expiry = 0;
    };
    QList<Shown> shown;
    // Set before posting to make Notify answer with an error and record nothing.
    bool refuse = false;

public Q_SLOTS:
    // The slot's name and argument types form the D-Bus signature callers must match, so the
    // unnamed icon and hints have to stay in the list.
    uint Notify(const QString& application, uint replaces, const QString&, const QString& summary, const QString& body,
        const QStringList& actions, const QVariantMap&, int expiry)
    {
        if (refuse) {
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("trop d'avis"));
            // Once the error reply is sent, Qt ignores this return value.
            return 0;
        }
        shown.append({ application, replaces, summary, body, actions, expiry });
        return uint(shown.size());
    }
};

class DesktopNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bus = QDBusConnection::sessionBus();
        if (!m_bus.isConnected())
            GTEST_SKIP() << "no session bus";
        ASSERT_TRUE(m_bus.registerObject(ObjectPath, &m_server, QDBusConnection::ExportAllSlots));
        // Test programs run in parallel on one session bus: wait in the queue for the name.
        m_bus.interface()->registerService(
            NotificationsService, QDBusConnectionInterface::QueueService, QDBusConnectionInterface::DontAllowReplacement);
        // Being queued is not enough: the name must belong to this connection, or the posts would
        // reach another program's server. The wait is long because that program may still be
        // running its tests.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_bus.interface()->serviceOwner(NotificationsService).value() == m_bus.baseService(); }, 20000));
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp skipped the test, and there is nothing to undo without a
        // bus.
        if (!m_bus.isConnected())
            return;
        // Lets the next program in the queue take the name.
        m_bus.unregisterService(NotificationsService);
        m_bus.unregisterObject(ObjectPath);
    }

    // QDBusConnection has no default constructor; SetUp replaces this one with the session bus.
    QDBusConnection m_bus { QString() };
    FakeNotificationServer m_server;
};

TEST_F(DesktopNotifierTest, ShowsTitleAndBodyAndNothingElse)
{
    DesktopNotifier notifier(m_bus);
    notifier.post("Téléchargement terminé", "Les Revenants — S01E03");

    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_server.shown.isEmpty(); }, 5000));
    const FakeNotificationServer::Shown& shown = m_server.shown.first();
    EXPECT_EQ(shown.application, "Vimbo");
    EXPECT_EQ(shown.replaces, 0u) << "each notification stands on its own";
    EXPECT_EQ(shown.summary, "Téléchargement terminé");
    EXPECT_EQ(shown.body, "Les Revenants — S01E03");
    EXPECT_TRUE(shown.actions.isEmpty());
    EXPECT_EQ(shown.expiry, -1);
}

// Servers read the body as markup; a torrent's or a friend's title must show as typed.
TEST_F(DesktopNotifierTest, TheBodyIsShownAsPlainText)
{
    DesktopNotifier notifier(m_bus);
    notifier.post("Téléchargement terminé", "<b>Tom & Jerry</b> <a href=\"x\">ici</a>");

    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_server.shown.isEmpty(); }, 5000));
    EXPECT_EQ(m_server.shown.first().body, "&lt;b&gt;Tom &amp; Jerry&lt;/b&gt; &lt;a href=&quot;x&quot;&gt;ici&lt;/a&gt;");
}

TEST_F(DesktopNotifierTest, ARefusedDeliveryIsLoggedAndTheCallerCarriesOn)
{
    LogCapture log;
    m_server.refuse = true;
    DesktopNotifier notifier(m_bus);
    notifier.post("Moteur de téléchargement relancé", "Vos téléchargements reprennent.");

    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.messages("com.vimbo.app.avis").isEmpty(); }, 5000));
    EXPECT_TRUE(log.messages("com.vimbo.app.avis").first().contains("Avis non remis"));
    EXPECT_TRUE(log.contains("trop d'avis"));
}

TEST(DesktopNotifier, WithoutAServerThePostIsDroppedSilently)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus";
    LogCapture log;
    // The private test bus has no notification server unless another test program is playing one.
    if (bus.interface()->isServiceRegistered(NotificationsService))
        GTEST_SKIP() << "another test owns the notification service";
    DesktopNotifier notifier(bus);

    notifier.post("Téléchargement terminé", "Un film");
    // An absence can't be waited for, so this leaves a failure some time to reach the log.
    QTest::qWait(300);
    EXPECT_TRUE(log.messages("com.vimbo.app.avis").isEmpty());
}

TEST(DesktopNotifier, WithoutABusNothingHappens)
{
    LogCapture log;
    // No connection was opened under this name, so the object is a disconnected one.
    DesktopNotifier notifier(QDBusConnection(QStringLiteral("absent")));
    notifier.post("Téléchargement terminé", "Un film");
    EXPECT_TRUE(log.lines().isEmpty());
}

} // namespace

#include "DesktopNotifierTest.moc"
