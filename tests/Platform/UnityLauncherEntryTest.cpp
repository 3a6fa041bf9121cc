/*
 * Sends launcher entry updates on the session bus and checks what a listener on a second
 * connection receives. SetUp subscribes the listener, then proves the path works with a probe
 * entry before a test sends anything that counts. What arrives gathers in one list, the probe's
 * updates and those of other programs included, so tests read it through mine(), which keeps only
 * their own desktop file.
 */
#include "Platform/UnityLauncherEntry.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTest>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

/// Listens to launcher entry updates on its own connection to the test's private session bus.
class LauncherListener : public QObject
{
    Q_OBJECT

public:
    struct Update
    {
        QString appUri;
        QVariantMap properties;
    };
    QList<Update> updates;

public Q_SLOTS:
    void received(const QString& appUri, const QVariantMap& properties) { updates.append({ appUri, properties }); }
};

class UnityLauncherEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        // The empty service and path match any sender and any object, so updates from other
        // programs arrive too.
        ASSERT_TRUE(m_listening.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
            QStringLiteral("Update"), &m_listener, SLOT(received(QString, QVariantMap))));
        // The bus applies the listener's match in its own time: probe until one update gets through.
        UnityLauncherEntry probe(QDBusConnection::sessionBus(), QStringLiteral("probe-") + m_desktopFile);
        // The condition is run again and again, and each run sends another update: a signal sent
        // before the match is in place is lost for good, so one probe would not do.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                probe.hideProgress();
                return !m_listener.updates.isEmpty();
            },
            20000));
    }
    // Closes the connection by name; while it stayed open, connectToBus would hand back the same
    // one for that name.
    void TearDown() override { QDBusConnection::disconnectFromBus(m_listening.name()); }

    /// The updates for this test's own desktop file; other test programs share the bus.
    QList<LauncherListener::Update> mine() const
    {
        QList<LauncherListener::Update> found;
        for (const auto& update : m_listener.updates) {
            // The whole address must match, so late probe updates, whose file name starts with
            // "probe-", are left out.
            if (update.appUri == QStringLiteral("application://") + m_desktopFile)
                found.append(update);
        }
        return found;
    }

    // The process id keeps the name apart from those of test programs running at the same time.
    const QString m_desktopFile = QStringLiteral("vimbo-test-%1.desktop").arg(QCoreApplication::applicationPid());
    QDBusConnection m_listening
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("launcher-listener"));
    LauncherListener m_listener;
};

TEST_F(UnityLauncherEntryTest, ProgressAndItsRemovalReachTheBus)
{
    UnityLauncherEntry entry(QDBusConnection::sessionBus(), m_desktopFile);
    entry.showProgress(0.42);
    // Waiting for the first update before hiding fixes the order: index 0 shows the progress,
    // index 1 removes it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return mine().size() == 1; }, 5000));
    entry.hideProgress();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mine().size() == 2; }, 5000));

    const auto updates = mine();
    EXPECT_DOUBLE_EQ(updates[0].properties.value("progress").toDouble(), 0.42);
    EXPECT_TRUE(updates[0].properties.value("progress-visible").toBool());
    EXPECT_FALSE(updates[0].properties.value("count-visible").toBool());
    EXPECT_FALSE(updates[1].properties.value("progress-visible").toBool());
}

TEST(UnityLauncherEntryWithoutBus, DoesNothing)
{
    // No connection bears this name, so there is no bus to send on; reaching the end is the whole
    // test.
    UnityLauncherEntry entry(QDBusConnection(QStringLiteral("no-such-connection")), QStringLiteral("vimbo.desktop"));
    entry.showProgress(0.5);
    entry.hideProgress();
    SUCCEED();
}

} // namespace

#include "UnityLauncherEntryTest.moc"
