// scripts/release as a publisher runs it, with a key made for the run: the row it prints, put into
// the backend as printed, is a release that the program's own update checks (signature, SHA-256,
// archive contents, the new program's version) accept and install.
#include "App/AppVersion.h"
#include "FakeHttpServer.h"
#include "PeerDatabase.h"
#include "PeerFixture.h"
#include "ReleaseFixtures.h"
#include "Services/Account/ReleaseSignature.h"
#include "Services/Account/UpdateService.h"
#include "TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// 45 × 60 × 1000 is 2,700,000 ms, handed to `waitForFinished` as a number of milliseconds.
constexpr int ReleaseTimeoutMs = 45 * 60 * 1000; // a build of the program, should it not be up to date

// Stands an installed program that prints 0.9 in the sandbox's home, runs the release script, then
// points an update service at that program. The peer and the session come first, since the update
// check goes through the backend as that account.
class ReleaseScriptTest : public PeerFixture
{
protected:
    void SetUp() override
    {
        startPeer();
        // A fatal failure inside `startPeer` only returns from that function, so without this test
        // the set-up would go on with no peer.
        if (HasFatalFailure())
            return;
        session = account("editeur@example.org");
        program = sandbox.home() + "/.local/bin/vimbo";
        QDir().mkpath(QFileInfo(program).absolutePath());
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 0.9 is also the running version given to the service, so any other version read after
        // the update proves that the file was replaced.
        file.write(ReleaseFixtures::programPrinting("0.9"));
        file.close();
        // The program is started as a process later, which needs the execute permission.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    /// The script's output, after it ended well.
    QString release(const QString& key, const QString& address)
    {
        QProcess script;
        // Errors land in the same text as the row, so a failed run shows them in the assertion's
        // message.
        script.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VIMBO_RELEASE_KEY", key);
        environment.insert("VIMBO_RELEASE_URL", address);
        script.setProcessEnvironment(environment);
        script.start(QStringLiteral(VIMBO_RELEASE_SCRIPT), { QStringLiteral(VIMBO_VERSION) });
        const bool ended = script.waitForFinished(ReleaseTimeoutMs);
        const QString printed = QString::fromUtf8(script.readAll());
        // An ASSERT cannot be used in a function that returns a value: the test itself stops on
        // `HasFailure` once this returns.
        EXPECT_TRUE(ended && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0)
            << printed.toStdString();
        return printed;
    }

    std::unique_ptr<UpdateService> updates(const QByteArray& publicKey)
    {
        UpdateService::Options options;
        options.place = UpdatePlace::of(program, sandbox.home(), true);
        options.publicKey = publicKey;
        options.runningVersion = "0.9";
        options.isNewer = AppVersion::isNewer;
        // The second function reads `session` from the fixture through `this`, so the service must
        // not outlive the test.
        UserAccount access { [] { return true; },
            [this]() -> QCoro::Task<Result<AccountSession, AccountError>> { co_return AccountSession(session); } };
        return std::make_unique<UpdateService>(*m_client, std::move(access), std::move(options));
    }

    [[nodiscard]] QString installedVersion() const
    {
        QProcess process;
        process.start(program, { "--version" });
        process.waitForFinished(10'000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    TestSandbox sandbox;
    FakeHttpServer files;
    AccountSession session;
    QString program;
};

// Whether the archive's program holds `key` in its key slot, where the program reads it.
bool carriesKey(const QString& archive, const QString& key)
{
    QProcess tar;
    tar.start("tar", { "-xJOf", archive, "vimbo" });
    tar.waitForFinished(60'000);
    // The closing zero byte makes the match exact: a slot holding `abcd` does not pass for the key
    // `abc`.
    return tar.readAllStandardOutput().contains("VIMBO-RELEASE-KEY:" + key.toLatin1() + '\0');
}

QString printedAfter(const QString& printed, const QString& label)
{
    // The label is escaped because one of them holds parentheses. "Archive : dist/a.tar.xz" gives
    // "dist/a.tar.xz", and a label that is not found gives an empty string.
    return QRegularExpression(QRegularExpression::escape(label) + R"( : (\S+))").match(printed).captured(1);
}

TEST_F(ReleaseScriptTest, ThePrintedRowIsAReleaseTheProgramInstalls)
{
    QTemporaryDir keys;
    const QString key = keys.filePath("ed25519.pem");
    ASSERT_EQ(QProcess::execute("openssl", { "genpkey", "-algorithm", "ed25519", "-out", key }), 0);
    const QString name = "vimbo-" VIMBO_VERSION "-" + UpdateService::thisArchitecture() + ".tar.xz";

    // The address goes into the row before anything answers there: the archive is served under the
    // same name once it is built.
    const QString printed = release(key, files.baseUrl().toString() + "/" + name);

    ASSERT_FALSE(HasFailure());
    QFile archive(QStringLiteral(VIMBO_SOURCE_DIR "/") + printedAfter(printed, "Archive"));
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly)) << printed.toStdString();
    files.route("GET", "/" + name, FakeResponse { 200, {}, archive.readAll() });
    const std::optional<QByteArray> publicKey = ReleaseSignature::publicKey(
        printedAfter(printed, "Clé publique de cette version (VIMBO_RELEASE_PUBLIC_KEY)").toLatin1());
    ASSERT_TRUE(publicKey) << printed.toStdString();
    EXPECT_TRUE(carriesKey(
        archive.fileName(), printedAfter(printed, "Clé publique de cette version (VIMBO_RELEASE_PUBLIC_KEY)")));
    // Takes everything from the INSERT to the end of the output, so text printed after the row
    // would be sent to the database as well.
    const QString row = printed.mid(printed.indexOf("INSERT INTO vimbo_releases"));
    const PeerDatabase::Outcome inserted = PeerDatabase(m_connectionInfo).exec(row.toUtf8());
    ASSERT_TRUE(inserted.ok) << inserted.message.toStdString() << "\n" << row.toStdString();
    // The service gets the key as the script printed it, not one derived again from the private
    // key: a wrong printed key fails the signature check.
    const auto service = updates(*publicKey);
    QSignalSpy relaunch(service.get(), &UpdateService::relaunchRequested);

    run(service->checkAndInstall());

    ASSERT_EQ(relaunch.size(), 1) << service->failure().toStdString();
    // Runs the file now at the program's path; it would still say 0.9 had nothing been installed.
    EXPECT_EQ(installedVersion(), VIMBO_VERSION);
}

} // namespace
