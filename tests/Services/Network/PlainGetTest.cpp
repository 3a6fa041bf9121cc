#include "Services/Network/PlainGet.h"

#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "ResidentPeak.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

constexpr qint64 MiB = 1024 * 1024;
/// For the cases about time: short enough that a run waits little for them.
constexpr ReplyLimits Short { 500ms, 1500ms, MiB };
/// For the cases about size: times no loaded machine reaches before the cap does.
constexpr ReplyLimits Roomy { 30s, 60s, MiB };

struct LimitCase
{
    const char* name;
    FakeResponse response;
    std::optional<qsizetype> bodySize; ///< the answer delivered, or
    std::optional<NetworkFailure> failure; ///< the failure
    ReplyLimits limits = Roomy;
};

void PrintTo(const LimitCase& c, std::ostream* out)
{
    *out << c.name;
}

/// Endless as far as a cap of a few megabytes goes, and bounded for a client without one.
FakeResponse endless(qint64 bytes = 256 * MiB)
{
    return FakeResponse { .streamBytes = bytes };
}

/// A length declared over the cap, then a little of the body and the connection closed.
FakeResponse declaring(qint64 length)
{
    FakeResponse response = endless(64 * 1024);
    response.headers.emplaceBack("Content-Length", QByteArray::number(length));
    return response;
}

/// The answer, or none when it takes longer than any limit here allows.
std::optional<Result<PlainGet::Answer, NetworkFailure>> answerWithin(
    QCoro::Task<Result<PlainGet::Answer, NetworkFailure>> task, std::chrono::milliseconds bound)
{
    std::optional<Result<PlainGet::Answer, NetworkFailure>> result;
    auto runner = TestTasks::store(std::move(task), result);
    QElapsedTimer clock;
    clock.start();
    while (!result && clock.elapsed() < bound.count())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return result;
}

FakeResponse trickle()
{
    return FakeResponse { .body = "<item/>", .streamBytes = MiB, .streamPause = 50ms };
}

class PlainGetLimits : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P(PlainGetLimits, AnswerIsStoppedAsSoonAsItPassesALimit)
{
    FakeHttpServer server;
    server.route("GET", "/api", GetParam().response);
    QNetworkAccessManager network;
    ResidentPeak memory;

    const auto finished = answerWithin(
        PlainGet::get(network, server.baseUrl().resolved(QUrl("/api")), GetParam().limits, QByteArrayLiteral("Vimbo")),
        90s);

    ASSERT_TRUE(finished) << "the total deadline ends even an answer that never stops";
    const auto& answer = *finished;
    if (GetParam().bodySize) {
        ASSERT_TRUE(answer.ok()) << answer.error().description().toStdString();
        EXPECT_EQ(answer->body.size(), *GetParam().bodySize);
    } else {
        ASSERT_FALSE(answer.ok());
        EXPECT_EQ(answer.error(), *GetParam().failure);
    }
    EXPECT_LT(server.streamedBytes(), 64 * MiB) << "the stream is stopped near the cap, not read to its end";
    EXPECT_LT(memory.growth(), 50 * MiB);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainGetLimits,
    ::testing::Values(LimitCase { "BodyAtTheCap", FakeResponse::text(QByteArray(MiB, 'a')), MiB, {} },
        LimitCase { "StreamUpToTheCap", endless(MiB), MiB, {} },
        LimitCase { "BodyOverTheCap", FakeResponse::text(QByteArray(MiB + 1, 'a')), {}, NetworkFailure::oversized() },
        LimitCase { "ErrorStatusOverTheCap", FakeResponse::text(QByteArray(2 * MiB, 'a'), 500), {},
            NetworkFailure::oversized() },
        LimitCase { "EndlessStream", endless(), {}, NetworkFailure::oversized() },
        LimitCase { "DeclaredLengthOverTheCap", declaring(300 * MiB), {}, NetworkFailure::oversized() },
        LimitCase { "TrickleThatNeverEnds", trickle(), {}, NetworkFailure { QNetworkReply::TimeoutError }, Short },
        LimitCase { "Silence", FakeResponse { .stall = true }, {}, NetworkFailure { QNetworkReply::TimeoutError },
            Short }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlainGetLimitsOf, IndexerAnswersAreBoundInTimeAndSize)
{
    EXPECT_EQ(PlainGet::limits(20s), (ReplyLimits { 20s, 40s, PlainGet::AnswerBytes }));
}

} // namespace
