#pragma once

#include "BackendCluster.h"
#include "BackendPeer.h"
#include "DriveTask.h"
#include "Platform/Clock.h"
#include "Services/Account/SupabaseClient.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

/// The real client against the test peer over a fresh copy of the backend's database.
class PeerFixture : public ::testing::Test
{
protected:
    void startPeer(BackendPeer::Options options = {})
    {
        QString error;
        const QString database = BackendCluster::freshDatabase(error);
        ASSERT_FALSE(database.isEmpty()) << error.toStdString();
        m_connectionInfo = BackendCluster::get(error)->connectionInfo(database).toUtf8();
        m_peer = std::make_unique<BackendPeer>(m_connectionInfo, options);
        ASSERT_TRUE(m_peer->start(error)) << error.toStdString();
        m_client = std::make_unique<SupabaseClient>(m_peer->baseUrl(), BackendPeer::apiKey(), Clock::system());
    }

    template <typename T> T run(QCoro::Task<T> task) { return TestTasks::finish(std::move(task)); }
    void run(QCoro::Task<> task)
    {
        bool done = false;
        auto runner = TestTasks::markDone(std::move(task), done);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    /// A signed-up account's session (the peer confirms addresses at once unless told otherwise).
    AccountSession account(const QString& email)
    {
        const auto session = run(m_client->signUp(email, QStringLiteral("motdepasse")));
        EXPECT_TRUE(session.ok()) << (session.ok() ? "" : session.error().description().toStdString());
        return session.ok() ? *session : AccountSession {};
    }

    /// A request on the peer outside the client, with the key and the session's bearer when one is
    /// given; redirects are not followed. Its status, Location and body.
    struct Answer
    {
        int status = 0;
        QString location;
        QByteArray body;
    };
    Answer get(const QString& address, const std::optional<AccountSession>& session = std::nullopt)
    {
        return exchange("GET", address, session, {});
    }
    Answer post(const QString& path, const QByteArray& body, const AccountSession& session)
    {
        return exchange("POST", m_peer->baseUrl() + path, session, body);
    }

    /// A request as the program sends it to a function: the key, no session.
    Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return exchange(method, m_peer->baseUrl() + path, std::nullopt, body);
    }

    /// The link of the last mail of `kind` to `recipient`.
    QString mailedLink(const QString& recipient, const QString& kind)
    {
        QString link;
        for (const QJsonValue mail : QJsonDocument::fromJson(get(m_peer->baseUrl() + "/peer/outbox").body).array()) {
            if (mail["recipient"] == recipient && mail["kind"] == kind)
                link = mail["link"].toString();
        }
        return link;
    }

    QByteArray m_connectionInfo; ///< the test's own database, for what only the maintainers may do
    std::unique_ptr<BackendPeer> m_peer;
    std::unique_ptr<SupabaseClient> m_client;

private:
    static Answer exchange(const QByteArray& method, const QString& address,
        const std::optional<AccountSession>& session, const QByteArray& body)
    {
        QNetworkAccessManager network;
        network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        QNetworkRequest request { QUrl(address) };
        request.setRawHeader("apikey", BackendPeer::apiKey().toUtf8());
        if (session)
            request.setRawHeader("Authorization", "Bearer " + session->accessToken.toUtf8());
        if (!body.isEmpty())
            request.setRawHeader("Content-Type", "application/json");
        QNetworkReply* reply = network.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Answer answer { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            QString::fromUtf8(reply->rawHeader("Location")), reply->readAll() };
        reply->deleteLater();
        return answer;
    }
};
