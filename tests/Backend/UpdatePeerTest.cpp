/*
 * Runs the update service from end to end against a real peer: a signed release row goes into the
 * peer's database, its archive onto a local HTTP server, and a small executable stands for the
 * installed program. Each test publishes, sets the download route, then calls checkAndInstall()
 * and runs the installed file to learn which version is there. The row's hash and the served bytes
 * are set apart, so a test can make them disagree.
 */
#include "App/AppVersion.h"
#include "FakeHttpServer.h"
#include "PeerDatabase.h"
#include "PeerFixture.h"
#include "ReleaseFixtures.h"
#include "Services/Account/UpdateService.h"
#include "TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>

namespace {

using namespace ReleaseFixtures;

/// A copy of 1.5.0 installed under a private home; the peer publishes 1.6.0, whose archive a
/// loopback server holds.
class UpdatePeerTest : public PeerFixture
{
protected:
    void SetUp() override
    {
        startPeer();
        // A fatal assertion inside startPeer() leaves only that function, so the failure is looked
        // for here before the account is asked for.
        if (HasFatalFailure())
            return;
        session = account("a@example.org");
        program = sandbox.home() + "/.local/bin/vimbo";
        QDir().mkpath(QFileInfo(program).absolutePath());
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(programPrinting("1.5.0"));
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void publish(const QByteArray& signedArchive)
    {
        VimboRelease row { "1.6.0", "stable", UpdateService::thisArchitecture(), "Corrections.",
            files.baseUrl().toString() + "/vimbo-1.6.0.tar.xz", sha256Hex(signedArchive), {} };
        // The signature is computed from the row itself, so the other fields must be filled in
        // first.
        row.signature = QString::fromLatin1(testKey().sign(row.signedText()));
        PeerDatabase database(m_connectionInfo);
        const PeerDatabase::Outcome inserted = database.exec("INSERT INTO vimbo_releases "
                                                             "(version, channel, arch, notes, download_url, sha256, signature) "
                                                             "VALUES ($1, $2, $3, $4, $5, $6, $7)",
            { row.version.toUtf8(), row.channel.toUtf8(), row.arch->toUtf8(), row.notes->toUtf8(), row.downloadUrl.toUtf8(),
                row.sha256.toUtf8(), row.signature->toUtf8() });
        ASSERT_TRUE(inserted.ok) << inserted.message.toStdString();
    }

    std::unique_ptr<UpdateService> makeService()
    {
        UpdateService::Options options;
        options.place = UpdatePlace::of(program, sandbox.home(), true);
        // The public half of the key that publish() signs with; another key would make the good
        // release fail its check.
        options.publicKey = testKey().publicKey;
        options.runningVersion = "1.5.0";
        options.isNewer = AppVersion::isNewer;
        // The task reads the fixture's session when it is called, so the service must not outlive
        // the fixture.
        UserAccount access { [] { return true; },
            [this]() -> QCoro::Task<Result<AccountSession, AccountError>> { co_return AccountSession(session); } }; // a copy: QCoro moves from an lvalue it converts
        return std::make_unique<UpdateService>(*m_client, std::move(access), std::move(options));
    }

    QString installedVersion() const
    {
        // Asks the file on disk, not the service, what is installed. A program that fails to start
        // gives an empty string, which matches no version.
        QProcess process;
        process.start(program, { "--version" });
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    TestSandbox sandbox;
    FakeHttpServer files;
    AccountSession session;
    QString program;
};

TEST_F(UpdatePeerTest, ASignedReleaseReplacesTheInstalledCopy)
{
    const QByteArray archive = releaseArchive("1.6.0");
    publish(archive);
    files.route("GET", "/vimbo-1.6.0.tar.xz", FakeResponse { 200, {}, archive });
    const auto updates = makeService();
    // A spy records only what is emitted after it is made, so it comes before the run.
    QSignalSpy relaunch(updates.get(), &UpdateService::relaunchRequested);

    run(updates->checkAndInstall());

    ASSERT_EQ(relaunch.size(), 1) << updates->failure().toStdString();
    EXPECT_EQ(installedVersion(), "1.6.0");
}

TEST_F(UpdatePeerTest, ATamperedArchiveChangesNothingAndSaysSo)
{
    publish(releaseArchive("1.6.0"));
    // The row keeps the hash and signature of the 1.6.0 archive while the server hands out another
    // one: the row is in order, the download is not.
    files.route("GET", "/vimbo-1.6.0.tar.xz", FakeResponse { 200, {}, releaseArchive("6.6.6") });
    const auto updates = makeService();

    run(updates->checkAndInstall());

    EXPECT_EQ(updates->state(), UpdateService::State::failed);
    EXPECT_EQ(updates->lastError(), UpdateService::TamperedText);
    EXPECT_EQ(installedVersion(), "1.5.0");
}

} // namespace
