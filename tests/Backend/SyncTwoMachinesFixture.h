#pragma once

#include "PeerFixture.h"
#include "Platform/UserDefaults.h"
#include "SyncMachine.h"
#include "TestSandbox.h"

#include <QCoroTask>
#include <memory>

/// Two computers of one account, each with its own library database, signed in at the test peer.
class SyncTwoMachinesFixture : public PeerFixture
{
protected:
    void SetUp() override
    {
        startPeer();
        m_settings.setAutoFetchMetadata(false);
        m_settings.setRenameAfterMatch(false);
        a = std::make_unique<SyncMachine>(
            m_sandbox.path(QStringLiteral("a/vimbo.sqlite")), *m_client, *m_machinesClock, m_settings);
        b = std::make_unique<SyncMachine>(
            m_sandbox.path(QStringLiteral("b/vimbo.sqlite")), *m_client, *m_machinesClock, m_settings);
        QCoro::waitFor(a->account->signUp(QStringLiteral("anne@example.org"), QStringLiteral("motdepasse")));
        QCoro::waitFor(b->account->signIn(QStringLiteral("anne@example.org"), QStringLiteral("motdepasse")));
        ASSERT_TRUE(a->account->isSignedIn() && b->account->isSignedIn());
    }
    void TearDown() override
    {
        a.reset();
        b.reset();
    }
    static void expectSynced(const SyncMachine& machine)
    {
        EXPECT_EQ(machine.sync->state(), SyncService::State::idle) << machine.sync->failure().toStdString();
    }

    Clock* m_machinesClock = &Clock::system(); ///< a suite may give the computers its own
    TestSandbox m_sandbox;
    UserDefaults m_defaults;
    AppSettings m_settings { m_defaults };
    std::unique_ptr<SyncMachine> a;
    std::unique_ptr<SyncMachine> b;
};
