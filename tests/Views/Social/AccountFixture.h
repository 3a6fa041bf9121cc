#pragma once

#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "Persistence/SecretStore.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SupabaseClient.h"
#include "TestClock.h"
#include "TestSandbox.h"

#include <gtest/gtest.h>
#include <memory>

/// The real account service in a private home, its backend the fake server.
class AccountFixture : public testing::Test
{
protected:
    static inline const QString ApiKey = QStringLiteral("sb_publishable_onboarding");
    static inline const QByteArray TokenAnswer
        = R"({"access_token":"acces-1","refresh_token":"renouvellement-1","expires_in":3600,)"
          R"("token_type":"bearer","user":{"id":"utilisateur-a","email":"anne@exemple.fr"}})";

    /// A session stored before the service reads it, as a user who signed in on an earlier run.
    static void storeSession()
    {
        const AccountSession session { QStringLiteral("acces-0"), QStringLiteral("renouvellement-0"),
            QDateTime::currentDateTimeUtc().addSecs(3600), QStringLiteral("utilisateur-a"),
            QStringLiteral("anne@exemple.fr") };
        ASSERT_TRUE(SecretStore::set(QString::fromUtf8(AccountService::encoded(session)), AccountService::SessionSecret));
    }
    AccountService& makeAccount()
    {
        m_account = std::make_unique<AccountService>(m_client, m_clock);
        return *m_account;
    }
    /// Turns the event loop, the test clock jumping from one wait to the next, until `done`.
    void until(const std::function<bool()>& done) { TestTasks::turnUntil(done, m_clock); }

    TestSandbox m_sandbox;
    TestClock m_clock;
    FakeHttpServer m_server;
    SupabaseClient m_client { m_server.baseUrl().toString(), ApiKey, m_clock };
    std::unique_ptr<AccountService> m_account;
};
