// The upload of crash reports against the fake backend: what a refusal does to the queue.
#include "Services/Account/CrashReportService.h"

#include "CrashReportFixtures.h"
#include "LogCapture.h"
#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/CrashReporter.h"
#include "SupabaseClientFixture.h"
#include "TestSandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

const QString CrashPath = u"/rest/v1/vimbo_crashes"_s;

struct RefusalCase
{
    const char* name;
    int status; ///< the backend's answer to the first insert
    bool givenUp; ///< the refused report is done with, and the queue goes on
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

const RefusalCase RefusalCases[] = {
    { "checkFailed", 400, true },
    { "forbidden", 403, true },
    { "conflict", 409, true },
    { "sessionRefused", 401, false },
    { "timedOut", 408, false },
    { "tooMany", 429, false },
    { "serverDown", 503, false },
};

/// Two reports waiting, newest first, for a signed-in user who allows crash reports.
class CrashReportServiceTest : public SupabaseClientFixture, public ::testing::WithParamInterface<RefusalCase>
{
protected:
    CrashReportServiceTest()
    {
        m_clock.setNow(QDateTime::currentDateTimeUtc()); // the reports are recent by their files' dates
        EXPECT_TRUE(CrashReportFixtures::write(m_reports.filePath(u"Vimbo-2026-12-13-090000.ips"_s), u"refuse()"_s));
        EXPECT_TRUE(CrashReportFixtures::write(m_reports.filePath(u"Vimbo-2026-12-13-080000.ips"_s), u"suivant()"_s));
        UserAccount access { [] { return true; },
            []() -> QCoro::Task<Result<AccountSession, AccountError>> { co_return AccountSession(session()); } };
        m_service = std::make_unique<CrashReportService>(*m_client, std::move(access), m_settings, m_defaults, m_clock,
            CrashReportService::Options { m_reports.path(), { u"x86_64"_s, u"Debian GNU/Linux 12"_s } });
    }

    /// The top frames of the inserts the backend received, in order.
    [[nodiscard]] QStringList insertedFrames() const
    {
        QStringList frames;
        for (const RecordedRequest& request : m_server.requests(CrashPath))
            frames.append(QJsonDocument::fromJson(request.body).array().at(0)[u"frames"_s].toString());
        return frames;
    }

    TestSandbox m_sandbox;
    UserDefaults m_defaults { m_sandbox.path(u"preferences.json"_s) };
    AppSettings m_settings { m_defaults };
    QTemporaryDir m_reports;
    std::unique_ptr<CrashReportService> m_service;
};

// A report the backend refuses for itself would be refused at every launch: it is given up, said
// once, and the reports behind it go. A refusal that may pass later keeps the queue for next time.
TEST_P(CrashReportServiceTest, ARefusalOfTheReportItselfGivesItUpAndTheQueueMovesOn)
{
    m_server.routeSequence("POST", CrashPath,
        { FakeResponse::json(R"({"code":"23514","message":"frames_check"})", GetParam().status),
            FakeResponse::json("", 201) });
    LogCapture log;

    TestTasks::drive(m_service->send(), m_clock);
    TestTasks::drive(m_service->send(), m_clock);

    const QStringList refusedThenNext { u"vimbo refuse()"_s, u"vimbo suivant()"_s };
    if (GetParam().givenUp) {
        EXPECT_EQ(insertedFrames(), refusedThenNext) << "the next report in the same run, and nothing twice";
        EXPECT_EQ(log.messages(u"com.vimbo.app.plantages"_s)
                      .filter(u"Plantage refusé par le serveur, abandonné : SIGSEGV"_s)
                      .size(),
            1);
    } else {
        EXPECT_EQ(insertedFrames(), (QStringList { u"vimbo refuse()"_s, u"vimbo refuse()"_s, u"vimbo suivant()"_s }))
            << "the run stops; the next launch sends both";
        EXPECT_TRUE(log.messages(u"com.vimbo.app.plantages"_s).filter(u"abandonné"_s).isEmpty());
    }
    EXPECT_EQ(m_defaults.stringListValue(CrashReporter::SentSignaturesKey)->size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Refusals, CrashReportServiceTest, ::testing::ValuesIn(RefusalCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
