#pragma once

#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "FakeSocialBackend.h"
#include "Persistence/SecretStore.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"
#include "Services/Account/SupabaseClient.h"
#include "TestClock.h"
#include "TestSandbox.h"

#include <gtest/gtest.h>
#include <memory>

/// The real account and social services in a private home, their backend the fake server with the
/// social tables in memory. The user is "utilisateur-a", whatever token the fake auth gave.
class AccountFixture : public testing::Test
{
protected:
    AccountFixture()
    {
        for (const char* token : { "acces-0", "acces-1" })
            m_tables.signIn(QString::fromLatin1(token), QStringLiteral("utilisateur-a"));
    }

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
        m_social.reset();
        m_account = std::make_unique<AccountService>(m_client, m_clock);
        return *m_account;
    }
    /// The account service, then the social service following it.
    SocialService& makeServices()
    {
        makeAccount();
        m_social = std::make_unique<SocialService>(*m_account, m_defaults, m_clock, QStringLiteral("1.05"));
        return *m_social;
    }
    /// Turns the event loop, the test clock jumping from one wait to the next, until `done`.
    void until(const std::function<bool()>& done) { TestTasks::turnUntil(done, m_clock); }

    TestSandbox m_sandbox;
    TestClock m_clock;
    FakeHttpServer m_server;
    SupabaseClient m_client { m_server.baseUrl().toString(), ApiKey, m_clock };
    FakeSocialBackend m_tables { m_server };
    UserDefaults m_defaults { m_sandbox.path(QStringLiteral("preferences.json")) };
    std::unique_ptr<AccountService> m_account;
    std::unique_ptr<SocialService> m_social;
};
