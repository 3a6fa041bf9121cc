/*
 * Gives each account test a SupabaseClient that talks to a local FakeHttpServer, so that a test
 * can finish a call with run() and then read what the server recorded. The client is built from
 * the server's address and the test clock.
 */
#pragma once

#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "Services/Account/SupabaseClient.h"
#include "TestClock.h"

#include <gtest/gtest.h>
#include <memory>

/// A client pointed at the fake server, with a session whose tokens are easy to look for.
class SupabaseClientFixture : public ::testing::Test
{
protected:
    static inline const QString ApiKey = QStringLiteral("sb_publishable_0123456789abcdefghijklmnopqrstu");

    [[nodiscard]] std::unique_ptr<SupabaseClient> makeClient(BackendTimeouts timeouts = {})
    {
        return std::make_unique<SupabaseClient>(m_server.baseUrl().toString(), ApiKey, m_clock, timeouts);
    }

    [[nodiscard]] static AccountSession session()
    {
        return AccountSession { QStringLiteral("jeton-acces-secret"), QStringLiteral("jeton-renouvellement-secret"),
            QDateTime(QDate(2026, 12, 13), QTime(13, 0), Qt::UTC), QStringLiteral("utilisateur-a"),
            QStringLiteral("a@example.org") };
    }

    template <typename T> T run(QCoro::Task<T> task) { return TestTasks::finish(std::move(task)); }

    [[nodiscard]] RecordedRequest onlyRequest() const
    {
        // EXPECT_EQ lets the function still return a value; the empty record then keeps first()
        // off an empty list.
        const QList<RecordedRequest> sent = m_server.requests();
        EXPECT_EQ(sent.size(), 1);
        return sent.isEmpty() ? RecordedRequest {} : sent.first();
    }

    // Members are built in this order: makeClient() reads the clock and the server, so m_client
    // stays last.
    TestClock m_clock;
    FakeHttpServer m_server;
    std::unique_ptr<SupabaseClient> m_client = makeClient();
};
