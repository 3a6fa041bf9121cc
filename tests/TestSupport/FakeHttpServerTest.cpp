#include "FakeHttpServer.h"
#include "TestClock.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

namespace {

// An HTTP error is returned like a success, as in "404 {}"; with no HTTP status at all the number
// would be 0.
QCoro::Task<QByteArray> fetch(QNetworkAccessManager& manager, QUrl url, QByteArray header = {})
{
    QNetworkRequest request(url);
    if (!header.isEmpty())
        request.setRawHeader("X-Test", header);
    std::unique_ptr<QNetworkReply> reply(co_await manager.get(request));
    co_return QByteArray::number(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()) + ' '
        + reply->readAll();
}

} // namespace

TEST(FakeHttpServer, AnswersRoutesAndRecordsRequests)
{
    FakeHttpServer server;
    server.route("GET", "/3/movie/42", FakeResponse::json(R"({"id":42})"));
    QNetworkAccessManager manager;

    QUrl url = server.baseUrl();
    url.setPath("/3/movie/42");
    // The space travels as %20 and must be read back decoded, as "k y".
    url.setQuery("language=fr-FR&api_key=k%20y");
    EXPECT_EQ(QCoro::waitFor(fetch(manager, url, "oui")), QByteArray(R"(200 {"id":42})"));
    EXPECT_EQ(QCoro::waitFor(fetch(manager, server.baseUrl().resolved(QUrl("/nope")))), QByteArray("404 {}"));

    ASSERT_EQ(server.requestCount("/3/movie/42"), 1);
    const RecordedRequest request = server.requests("/3/movie/42").first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.queryValue("language"), "fr-FR");
    EXPECT_EQ(request.queryValue("api_key"), "k y");
    // Sent as X-Test and looked up in lower case: header names ignore case.
    EXPECT_EQ(request.header("x-test"), "oui");
}

TEST(FakeHttpServer, SequenceRepeatsItsLastAnswer)
{
    FakeHttpServer server;
    server.routeSequence("GET", "/a", {FakeResponse::text("un", 503), FakeResponse::text("deux")});
    QNetworkAccessManager manager;
    const QUrl url = server.baseUrl().resolved(QUrl("/a"));

    EXPECT_EQ(QCoro::waitFor(fetch(manager, url)), "503 un");
    EXPECT_EQ(QCoro::waitFor(fetch(manager, url)), "200 deux");
    EXPECT_EQ(QCoro::waitFor(fetch(manager, url)), "200 deux");
}

TEST(TestClock, SleepersWakeInDeadlineOrderWhenTimeIsAdvanced)
{
    TestClock clock;
    QStringList woken;
    // The name is taken by value because it is used after the suspension, when the caller's
    // argument may be gone.
    auto sleeper = [&](QString name, int ms) -> QCoro::Task<> {
        co_await clock.sleep(std::chrono::milliseconds(ms));
        woken.append(name + QLatin1Char('@') + QString::number(clock.monotonic().count()));
    };
    // The longer sleep starts first, so waking in starting order would fail the test.
    auto late = sleeper(QStringLiteral("tard"), 5000);
    auto early = sleeper(QStringLiteral("tôt"), 60);

    clock.advance(std::chrono::milliseconds(59));
    EXPECT_TRUE(woken.isEmpty());
    // From 59 ms this jumps to 10059, past both deadlines, yet each sleeper must read its own: 60,
    // then 5000.
    clock.advance(std::chrono::seconds(10));
    EXPECT_EQ(woken, QStringList({"tôt@60", "tard@5000"}));
    EXPECT_EQ(clock.monotonic().count(), 10059);
}
