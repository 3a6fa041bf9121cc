#include "CrashReportFixtures.h"
#include "PeerDatabase.h"
#include "PeerFixture.h"
#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/CrashReportService.h"
#include "Services/Account/CrashReporter.h"
#include "TestSandbox.h"

#include <QDir>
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
        ASSERT_TRUE(CrashReportFixtures::write(reports.filePath(name), symbol));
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

// Three crashes, one of them twice; the second's frame passes the table's 16 KiB in bytes (not in
// characters): it goes cut to fit, and the third follows. Nothing goes twice.
TEST_F(CrashUploadPeerTest, SendsEachCrashOnceItsFramesCutToTheTablesLimit)
{
    const QString accented = QString(9000, u'é');
    writeReport("Vimbo-2026-12-13-090000-3.ips", "premier()");
    writeReport("Vimbo-2026-12-13-080000-2.ips", accented);
    writeReport("Vimbo-2026-12-13-070000-1.ips", "troisieme()");
    writeReport("Vimbo-2026-12-13-060000-0.ips", "premier()");

    run(service->send());
    run(service->send());

    const QStringList sent = sentSymbols();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0], "premier()");
    EXPECT_TRUE(accented.startsWith(sent[1]));
    EXPECT_LE(("vimbo " + sent[1]).toUtf8().size(), CrashReporter::MaxFramesBytes);
    EXPECT_GT(sent[1].size(), 8000);
    EXPECT_EQ(sent[2], "troisieme()");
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
