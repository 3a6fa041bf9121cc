/*
 * Plays the desktop's screen saver on the session bus and checks which calls the inhibitor sends
 * it. SetUp exports the fake object and waits to own the service name; only then can the
 * inhibitor's calls reach it. The fake records each reason and each cookie given back, and the
 * tests compare those lists. Calls and answers travel through the event loop, hence the timed
 * waits.
 */
#include "Platform/ScreenSaverInhibitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString ScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");

/// Stands in for the desktop's screen saver on the test's private session bus.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QStringList reasons;
    QList<uint> released;

public Q_SLOTS:
    uint Inhibit(const QString&, const QString& reason)
    {
        reasons.append(reason);
        // The reason is appended first, so the first call answers 4001, the next 4002: a cookie
        // tells which call it belongs to.
        return 4000u + uint(reasons.size());
    }
    void UnInhibit(uint cookie) { released.append(cookie); }
};

class ScreenSaverInhibitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bus = QDBusConnection::sessionBus();
        if (!m_bus.isConnected())
            GTEST_SKIP() << "no session bus";
        ASSERT_TRUE(m_bus.registerObject("/org/freedesktop/ScreenSaver", &m_service, QDBusConnection::ExportAllSlots));
        // Test programs run in parallel on one session bus: wait in the queue for the name.
        m_bus.interface()->registerService(
            ScreenSaverService, QDBusConnectionInterface::QueueService, QDBusConnectionInterface::DontAllowReplacement);
        // Being queued is not owning: the name is ours once its owner is this connection's unique
        // name.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_bus.interface()->serviceOwner(ScreenSaverService).value() == m_bus.baseService(); }, 20000));
    }
    void TearDown() override
    {
        // googletest runs TearDown even after a skipped SetUp.
        if (!m_bus.isConnected())
            return;
        m_bus.unregisterService(ScreenSaverService);
        m_bus.unregisterObject("/org/freedesktop/ScreenSaver");
    }

    // A placeholder that is not connected; SetUp replaces it with the session bus.
    QDBusConnection m_bus { QString() };
    FakeScreenSaver m_service;
};

TEST_F(ScreenSaverInhibitorTest, HoldsOnceAndGivesTheCookieBack)
{
    ScreenSaverInhibitor inhibitor(m_bus);
    inhibitor.hold("Lecture d'un film");
    inhibitor.hold("Lecture d'un film");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_service.reasons.isEmpty(); }, 5000));
    // Leaves time for a second Inhibit to arrive; without it a duplicate could come after the
    // check.
    QTest::qWait(50);
    EXPECT_EQ(m_service.reasons, QStringList { "Lecture d'un film" });

    inhibitor.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_service.released.isEmpty(); }, 5000));
    EXPECT_EQ(m_service.released, QList<uint> { 4001u });
}

TEST_F(ScreenSaverInhibitorTest, AReleaseBeforeTheAnswerStillGivesTheCookieBack)
{
    ScreenSaverInhibitor inhibitor(m_bus);
    inhibitor.hold("Lecture d'un film");
    // Nothing here waits for the answer to Inhibit, so release() may come before the cookie is
    // known.
    inhibitor.release();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_service.released.isEmpty(); }, 5000));
    EXPECT_EQ(m_service.released, QList<uint> { 4001u });
}

TEST(ScreenSaverInhibitor, WithoutABusNothingHappens)
{
    // No connection was opened under this name, so it is not connected; the test passes if both
    // calls simply return.
    ScreenSaverInhibitor inhibitor(QDBusConnection(QStringLiteral("absent")));
    inhibitor.hold("Lecture d'un film");
    inhibitor.release();
    SUCCEED();
}

} // namespace

#include "ScreenSaverInhibitorTest.moc"
