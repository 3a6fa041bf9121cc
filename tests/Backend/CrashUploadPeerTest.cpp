#include "PeerDatabase.h"
#include "PeerFixture.h"
#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/CrashReportService.h"
#include "Services/Account/CrashReporter.h"
#include "TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

/// A signed-in account on the peer, a reports folder and the upload over them.
class CrashUploadPeerTest : public PeerFixture
{
protected:
    void SetUp() override
    {
        startPeer();
        if (HasFatalFailure())
            return;
        session = account("a@example.org");
        UserAccount access { [] { return true; },
            [this]() -> QCoro::Task<Result<AccountSession, AccountError>> { co_return AccountSession(session); } }; // a copy: QCoro moves from an lvalue it converts
        service = std::make_unique<CrashReportService>(*m_client, std::move(access), settings, defaults,
            Clock::system(), CrashReportService::Options { reports.path(), { "x86_64", "Debian GNU/Linux 12 (bookworm)" } });
    }

    /// A report whose crashed thread's top frame is `symbol`.
    void writeReport(const QString& name, const QString& symbol)
    {
        QFile file(reports.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"({"app_version":"1.5.0","timestamp":"2026-12-13 21:14:05.0000 +0100"})"
                   "\n"
                   R"({"exception":{"type":"SIGSEGV"},"usedImages":[{"name":"vimbo"}],"threads":[{"triggered":true,"frames":[{"imageIndex":0,"symbol":")"
            + symbol.toUtf8() + R"j("}]}],"cpuType":"x86_64","osVersion":{"train":"Debian GNU/Linux 12 (bookworm)"}})j");
    }

    QStringList sentSymbols()
    {
        PeerDatabase database(m_connectionInfo);
        QStringList symbols;
        for (const auto& row : database.exec("SELECT frames, exception, user_id::text FROM vimbo_crashes ORDER BY id").rows) {
            EXPECT_EQ(row.at(1).value_or(""), "SIGSEGV");
            EXPECT_EQ(QString::fromUtf8(row.at(2).value_or("")), session.userID);
            symbols.append(QString::fromUtf8(row.at(0).value_or("")).section(' ', 1));
        }
        return symbols;
    }

    TestSandbox sandbox;
    UserDefaults defaults { sandbox.path("preferences.json") };
    AppSettings settings { defaults };
    QTemporaryDir reports;
    AccountSession session;
    std::unique_ptr<CrashReportService> service;
};

// The second of three inserts is refused (frames beyond the table's limit): the first is sent and
// remembered, the third waits; at the next launch the other two go, and nothing goes twice.
TEST_F(CrashUploadPeerTest, SendsEachCrashOnceAndStopsAtTheFirstRefusal)
{
    writeReport("Vimbo-2026-12-13-090000-3.ips", "premier()");
    writeReport("Vimbo-2026-12-13-080000-2.ips", QString(17000, 'x'));
    writeReport("Vimbo-2026-12-13-070000-1.ips", "troisieme()");
    writeReport("Vimbo-2026-12-13-060000-0.ips", "premier()");

    run(service->send());
    EXPECT_EQ(sentSymbols(), QStringList { "premier()" });

    writeReport("Vimbo-2026-12-13-080000-2.ips", "deuxieme()");
    run(service->send());
    run(service->send());
    EXPECT_EQ(sentSymbols(), (QStringList { "premier()", "deuxieme()", "troisieme()" }));
    EXPECT_EQ(defaults.stringListValue(CrashReporter::SentSignaturesKey)->size(), 3);
}

TEST_F(CrashUploadPeerTest, SendsNothingWhenTheUserSaidNo)
{
    writeReport("Vimbo-2026-12-13-090000-3.ips", "premier()");
    settings.setReportCrashes(false);
    run(service->send());
    EXPECT_TRUE(sentSymbols().isEmpty());
}

} // namespace
