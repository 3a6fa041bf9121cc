#include "Components/ArtworkProviders.h"

#include "ArtworkFixtures.h"
#include "Components/ArtworkRequest.h"
#include "FakeHttpServer.h"
#include "Services/Network/ImageCache.h"
#include "TestSandbox.h"

#include <QQuickTextureFactory>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

/// What the asking thread saw of one response.
struct ArtworkAnswer
{
    QThread* emittedOn = nullptr;
    QString error;
    QSize size;
};

/// Asks the provider from a thread of its own with an event loop, as the engine's loading thread
/// does, and deletes the response once it finished, as the engine does.
class ArtworkFetchProviderTest : public ::testing::Test
{
protected:
    ArtworkFetchProviderTest()
    {
        m_loading.start();
        m_asker.moveToThread(&m_loading);
    }
    ~ArtworkFetchProviderTest() override
    {
        m_loading.quit();
        m_loading.wait();
    }

    QString address(const QString& path) const { return m_server.baseUrl().toString() + path; }

    ArtworkAnswer ask(const QString& id) { return ask(m_provider, id); }

    ArtworkAnswer ask(ArtworkFetchProvider& provider, const QString& id)
    {
        auto answer = std::make_shared<ArtworkAnswer>();
        auto done = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(&m_asker, [&provider, id, answer, done] {
            QQuickImageResponse* response = provider.requestImageResponse(id, {});
            QObject::connect(
                response, &QQuickImageResponse::finished, response,
                [response, answer, done] {
                    answer->emittedOn = QThread::currentThread();
                    answer->error = response->errorString();
                    if (const std::unique_ptr<QQuickTextureFactory> factory { response->textureFactory() })
                        answer->size = factory->textureSize();
                    response->deleteLater();
                    done->store(true);
                },
                Qt::DirectConnection);
        });
        // The cache answers on this thread.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done->load(); }, 10'000)) << qPrintable(id);
        return *answer;
    }

    TestSandbox m_sandbox;
    FakeHttpServer m_server;
    ImageCache m_cache;
    ArtworkFetchProvider m_provider { m_cache };
    QThread m_loading;
    QObject m_asker;
};

// The engine connects to `finished` after the request returns, then checks whether it came
// already: an answer from another thread between the two was handled twice, and the response
// deleted twice (a crash of the loading thread after some windows were opened and closed).
TEST_F(ArtworkFetchProviderTest, AnswersOnTheAskingThreadWhateverTheOutcome)
{
    m_server.route("GET", "/affiche.png", pngResponse(QSize(400, 600), Qt::darkRed));
    m_server.route("GET", "/absente.png", FakeResponse { .status = 404 });
    struct Case
    {
        const char* name;
        QString id;
        QSize size; ///< empty: no picture
    };
    const Case cases[] = {
        { "picture at the size asked", ArtworkRequest { address("/affiche.png"), 300, false }.id(), QSize(200, 300) },
        { "backdrop", ArtworkRequest { address("/affiche.png"), 0, true }.id(), QSize(106, 160) },
        { "picture the server lacks", ArtworkRequest { address("/absente.png"), 300, false }.id(), {} },
        { "address the cache refuses", ArtworkRequest { QStringLiteral("ftp://exemple.fr/a.png"), 300, false }.id(),
            {} },
        { "unreadable id", QStringLiteral("illisible"), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ArtworkAnswer answer = ask(c.id);
        EXPECT_EQ(answer.emittedOn, &m_loading) << "answered from another thread than the asking one";
        EXPECT_EQ(answer.size, c.size);
        EXPECT_TRUE(answer.error.isEmpty()) << "no picture is no fault: " << qPrintable(answer.error);
    }
}

TEST_F(ArtworkFetchProviderTest, AnswersWithNothingOnceTheCacheIsGone)
{
    auto cache = std::make_unique<ImageCache>(m_sandbox.path(QStringLiteral("autre-cache/x")));
    ArtworkFetchProvider provider(*cache);
    cache.reset();

    const ArtworkAnswer answer = ask(provider, ArtworkRequest { address("/affiche.png"), 300, false }.id());
    EXPECT_EQ(answer.emittedOn, &m_loading);
    EXPECT_TRUE(answer.size.isEmpty());
    EXPECT_TRUE(answer.error.isEmpty());
}

} // namespace
