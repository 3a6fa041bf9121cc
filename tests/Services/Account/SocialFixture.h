/*
 * Gives tests complete accounts that talk to a fake backend under a clock the test controls.
 * person() stores a session, tells the backend whose token it is and builds the two services over
 * that person's preferences; drive() then runs their coroutines to the end, and requestsTo() shows
 * what was sent. The secret store has one place for a session, so an account service starts from
 * the one stored last.
 */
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
#include <QJsonDocument>
#include <map>
#include <memory>

/// Accounts, each with its own preferences, account service and social service, on one fake of the
/// backend's social tables. Sessions run until 13:00; the test clock starts at 12:00.
class SocialFixture : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so the social service goes before the account and
    // the preferences it refers to.
    struct Person
    {
        QString userID;
        std::unique_ptr<UserDefaults> defaults;
        std::unique_ptr<AccountService> account;
        std::unique_ptr<SocialService> social;
    };

    [[nodiscard]] static AccountSession sessionOf(const QString& userID, const QString& email = {})
    {
        return AccountSession { u"jeton-"_qs + userID, u"renouvellement-"_qs + userID,
            QDateTime(QDate(2026, 12, 13), QTime(13, 0), Qt::UTC), userID,
            email.isEmpty() ? userID + u"@example.org"_qs : email };
    }

    /// Signed in as `userID` (signed out when `signedIn` is false), the services created anew over
    /// what that person's preferences hold.
    Person& person(const QString& userID, bool signedIn = true, const QString& email = {})
    {
        // The session must be stored, or removed, before the account service is created below.
        if (signedIn) {
            EXPECT_TRUE(SecretStore::set(QString::fromUtf8(AccountService::encoded(sessionOf(userID, email))),
                AccountService::SessionSecret)
                            .ok());
        } else {
            (void)SecretStore::set(std::nullopt, AccountService::SessionSecret);
        }
        // Must be the token sessionOf() makes, or the backend would not know the sender.
        m_backend.signIn(u"jeton-"_qs + userID, userID);
        Person& someone = m_people[userID];
        someone.userID = userID;
        someone.social.reset();
        someone.account.reset();
        // Preferences outlive the call, so a second person() for the same id finds the local
        // copies the first one left.
        if (!someone.defaults)
            someone.defaults = std::make_unique<UserDefaults>(m_sandbox.path(userID + u"/preferences.json"_qs));
        someone.account = std::make_unique<AccountService>(m_client, m_clock);
        someone.social = std::make_unique<SocialService>(*someone.account, *someone.defaults, m_clock, u"2.4.0"_qs);
        return someone;
    }

    /// A profile row on the backend.
    void plantProfile(const QString& userID, const QString& handle, const std::optional<QString>& displayName = {})
    {
        QJsonObject row { { u"user_id"_qs, userID }, { u"handle"_qs, handle } };
        // Without a name the column is left out, not sent as null.
        if (displayName)
            row.insert(u"display_name"_qs, *displayName);
        m_backend.addProfile(row);
    }

    [[nodiscard]] QList<RecordedRequest> requestsTo(const QByteArray& method, const QString& path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : m_server.requests()) {
            if (request.method == method && request.path == path)
                found.append(request);
        }
        return found;
    }

    template <typename T> T drive(QCoro::Task<T> task) { return TestTasks::drive(std::move(task), m_clock); }
    void drive(QCoro::Task<> task) { TestTasks::drive(std::move(task), m_clock); }

    TestSandbox m_sandbox;
    TestClock m_clock;
    FakeHttpServer m_server;
    FakeSocialBackend m_backend { m_server };
    SupabaseClient m_client { m_server.baseUrl().toString(), u"sb_publishable_0123456789abcdefghijklmnopqrstu"_qs,
        m_clock };
    // Declared last and so destroyed first, while the client, the server and the clock still
    // exist. A map keeps references from person() valid when others are added.
    std::map<QString, Person> m_people;
};
