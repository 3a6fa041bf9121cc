/*
 * Runs the update service against a private home and a fake HTTP server, from the check for a
 * release to the swap of the program on disk. The fixture installs a small program that answers
 * `--version`, and its two routes read `rows` and `archiveAnswer` at the moment of a request, so a
 * test sets these up first and may change them between calls. A service is then built over the
 * fixture and its coroutines are driven to their end by `run`. The outcome is read from the
 * service's state, its signals, the files on disk and the number of requests the server received.
 * Refusals share one parameterised test, in which a table row spoils a single thing about a
 * release.
 */
#include "App/AppVersion.h"
#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "ReleaseFixtures.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Account/UpdateService.h"
#include "TestClock.h"
#include "TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <functional>

namespace {

using namespace ReleaseFixtures;
using State = UpdateService::State;

const QString Running = QStringLiteral("1.5.0");
const QString Arch = QStringLiteral("linux-x86_64");
const QString ArchivePath = QStringLiteral("/releases/vimbo.tar.xz");

// A file that cannot be opened reads as empty, just like an empty file. Comparing before with
// after therefore means something only for files that had content to begin with, as the two
// written by `SetUp` do.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because `ASSERT_TRUE` needs it. A failed assertion leaves this helper alone, not
// the calling test. Permissions come last, once the bytes are written, so a file may end up
// read-only for its owner.
void writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    file.setPermissions(permissions);
}

// Asks the file on disk by running it, so the answer shows which program is really installed. A
// program that does not start gives an empty string, which then fails the caller's comparison.
QString versionOf(const QString& program)
{
    QProcess process;
    process.start(program, { QStringLiteral("--version") });
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

/// An installed copy of version 1.5.0 in a private home, a loopback server publishing releases and
/// their archives, and the update service over them with a test signing key.
class UpdateServiceTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        program = sandbox.home() + QStringLiteral("/.local/bin/vimbo");
        desktopEntry = sandbox.home() + QStringLiteral("/.local/share/applications/vimbo.desktop");
        writeFile(program, programPrinting(Running), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(desktopEntry, "[Desktop Entry]\nName=Vimbo 1.5.0\n", QFile::ReadOwner | QFile::WriteOwner);
        // The handler ignores the query and returns all of `rows` as they stand when the request
        // arrives. Choosing by system and version is thus left to the service, and a test can
        // publish something else between two checks.
        server.route("GET", QStringLiteral("/rest/v1/vimbo_releases"), [this](const RecordedRequest&) {
            return FakeResponse::json(QJsonDocument(rows).toJson());
        });
        // Copies the answer at each request, so a status or a delay changed after `SetUp` takes
        // effect.
        server.route("GET", ArchivePath, [this](const RecordedRequest&) { return archiveAnswer; });
    }

    // `versionTimeout` is copied here, so a test that shortens it must do so before this call.
    // `signedIn` is read through the fixture on demand and can still change afterwards.
    std::unique_ptr<UpdateService> makeService(const QString& path)
    {
        UpdateService::Options options;
        options.place = UpdatePlace::of(path, sandbox.home(), true);
        options.publicKey = testKey().publicKey;
        options.architecture = Arch;
        options.runningVersion = Running;
        options.isNewer = AppVersion::isNewer;
        options.versionTimeout = versionTimeout;
        // The session's expiry, one hour ahead, is taken from the system clock and not from the
        // fixture's `clock`.
        UserAccount account {
            [this] { return signedIn; },
            []() -> QCoro::Task<Result<AccountSession, AccountError>> {
                co_return AccountSession { QStringLiteral("jeton"), QStringLiteral("renouvellement"),
                    QDateTime::currentDateTimeUtc().addSecs(3600), QStringLiteral("utilisateur"), {} };
            },
        };
        return std::make_unique<UpdateService>(client, std::move(account), std::move(options));
    }

    /// A release row for `archive`, signed by `key` over its own fields.
    QJsonObject release(const QString& version, const QByteArray& archive, const SigningKey* key = &testKey()) const
    {
        // The digest is that of the `archive` given here, while the bytes served are given to
        // `publish` separately. Passing two different archives is how a test makes them disagree.
        VimboRelease row { version, QStringLiteral("stable"), Arch, QStringLiteral("Corrections."),
            server.baseUrl().toString() + ArchivePath, sha256Hex(archive), std::nullopt };
        // Signing comes last because the signed text is built from the fields filled in above. A
        // null key leaves the row with no signature at all.
        if (key)
            row.signature = QString::fromLatin1(key->sign(row.signedText()));
        return row.toJson();
    }

    // Replaces both the rows and the whole archive answer, resetting it to status 200 with no
    // headers. A test that wants a delay or an error status must set it after this call, or it is
    // lost.
    void publish(const QJsonObject& row, const QByteArray& archive)
    {
        rows = { row };
        archiveAnswer = FakeResponse { 200, {}, archive };
    }

    void run(QCoro::Task<> task) { TestTasks::drive(std::move(task), clock); }

    // Members are initialised in the order they are declared: `client` reads the address of
    // `server` and uses `clock`, so it has to stay below both.
    TestSandbox sandbox;
    TestClock clock;
    FakeHttpServer server;
    SupabaseClient client { server.baseUrl().toString(), QStringLiteral("cle"), clock };
    QString program;
    QString desktopEntry;
    bool signedIn = true;
    std::chrono::milliseconds versionTimeout { std::chrono::seconds(10) };
    QJsonArray rows;
    FakeResponse archiveAnswer;
};

TEST_F(UpdateServiceTest, SignedReleaseIsSwappedInAndAsksToBeStartedAgain)
{
    const QByteArray archive = releaseArchive(QStringLiteral("1.6.0"));
    publish(release(QStringLiteral("1.6.0"), archive), archive);
    const auto service = makeService(program);
    QSignalSpy relaunch(service.get(), &UpdateService::relaunchRequested);

    run(service->checkAndInstall());

    // An assertion rather than an expectation, since the next line reads the first signal and
    // needs one to exist. The failure text is printed to tell why the install stopped.
    ASSERT_EQ(relaunch.size(), 1) << service->failure().toStdString();
    EXPECT_EQ(relaunch.first().first().toString(), QFileInfo(program).canonicalFilePath());
    EXPECT_EQ(service->state(), State::ready);
    EXPECT_EQ(versionOf(program), QStringLiteral("1.6.0"));
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    EXPECT_TRUE(readAll(desktopEntry).contains("Vimbo 1.6.0"));
    // Hidden files are listed too, so a leftover whose name starts with a dot would also raise the
    // count above one.
    EXPECT_TRUE(QDir(QFileInfo(program).absolutePath()).entryList(QDir::Hidden | QDir::Files).contains("vimbo"));
    EXPECT_EQ(QDir(QFileInfo(program).absolutePath()).entryList(QDir::Hidden | QDir::Files).size(), 1)
        << "no temporary file is left beside the program";
}

struct Refusal
{
    // Becomes the suffix of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // Receives the fixture as an argument because the table is built before any fixture exists. It
    // is not a member of the fixture, which is why the fixture's members are public.
    std::function<void(UpdateServiceTest&)> publish;
    QString message;
    // True when the refusal comes after the archive was asked for: the test then expects one
    // request for it, and none otherwise.
    bool downloads;
};

class UpdateRefusalTest : public UpdateServiceTest, public ::testing::WithParamInterface<Refusal>
{
};

// Whatever is refused, the installed copy stays byte for byte what it was, and the banner says why.
TEST_P(UpdateRefusalTest, LeavesTheProgramUntouched)
{
    // Must come before the service is made, since a case may shorten `versionTimeout`, which
    // `makeService` copies.
    GetParam().publish(*this);
    const QByteArray before = readAll(program);
    const QByteArray entryBefore = readAll(desktopEntry);
    const auto service = makeService(program);
    QSignalSpy relaunch(service.get(), &UpdateService::relaunchRequested);

    run(service->checkAndInstall());

    EXPECT_EQ(relaunch.size(), 0);
    EXPECT_EQ(service->state(), State::failed);
    EXPECT_EQ(service->failure(), GetParam().message);
    EXPECT_EQ(readAll(program), before);
    EXPECT_EQ(readAll(desktopEntry), entryBefore);
    EXPECT_EQ(server.requestCount(ArchivePath), GetParam().downloads ? 1 : 0);
}

// Newer than the running 1.5.0, so a refused case is refused for its own defect and not for having
// nothing to install.
const QString V = QStringLiteral("1.6.0");

INSTANTIATE_TEST_SUITE_P(Refusals, UpdateRefusalTest,
    ::testing::Values(
        Refusal { "HttpElsewhere",
            [](UpdateServiceTest& t) {
                // Built by hand because `release` puts in the server's own address. The row
                // carries a valid signature and the right digest, which leaves the plain HTTP
                // address as the one reason to refuse.
                const QByteArray archive = releaseArchive(V);
                VimboRelease row { V, "stable", Arch, {}, "http://192.0.2.7/vimbo.tar.xz", sha256Hex(archive), {} };
                row.signature = QString::fromLatin1(testKey().sign(row.signedText()));
                t.publish(row.toJson(), archive);
            },
            UpdateService::InsecureText, false },
        Refusal { "WrongDigest",
            [](UpdateServiceTest& t) { t.publish(t.release(V, releaseArchive(V)), releaseArchive("6.6.6")); },
            UpdateService::TamperedText, true },
        Refusal { "MissingSignature",
            [](UpdateServiceTest& t) { t.publish(t.release(V, releaseArchive(V), nullptr), releaseArchive(V)); },
            UpdateService::UnsignedText, false },
        Refusal { "StrangersSignature",
            [](UpdateServiceTest& t) { t.publish(t.release(V, releaseArchive(V), &strangerKey()), releaseArchive(V)); },
            UpdateService::UnsignedText, false },
        Refusal { "AnotherVersionsSignature",
            [](UpdateServiceTest& t) {
                // The signature is genuine and made with the right key over the same archive, but
                // for version 1.5.1. It is refused on a 1.6.0 row because the signed text covers
                // the version.
                const QByteArray archive = releaseArchive(V);
                QJsonObject row = t.release(V, archive);
                row["signature"] = t.release("1.5.1", archive)["signature"];
                t.publish(row, archive);
            },
            UpdateService::UnsignedText, false },
        Refusal { "LinkInArchive",
            [](UpdateServiceTest& t) {
                // The digest and signature match this archive, so it passes those checks and is
                // downloaded. What is refused is its content: `vimbo` is a link, not a file.
                const QByteArray archive
                    = tarXz({ { "vimbo", {}, Entry::Kind::symlink, "/bin/sh" } });
                t.publish(t.release(V, archive), archive);
            },
            UpdateService::ArchiveText, true },
        Refusal { "ParentFolderInArchive",
            [](UpdateServiceTest& t) {
                // The entry holds a program of the right version, so only its path, which climbs
                // out of the folder, can be at fault.
                const QByteArray archive = tarXz({ { "../vimbo", programPrinting(V) } });
                t.publish(t.release(V, archive), archive);
            },
            UpdateService::ArchiveText, true },
        Refusal { "ExtraEntry",
            [](UpdateServiceTest& t) {
                // The first entry alone would be acceptable. A second one is enough to refuse the
                // whole archive.
                const QByteArray archive
                    = tarXz({ { "vimbo", programPrinting(V) }, { "lib/evil.so", "x" } });
                t.publish(t.release(V, archive), archive);
            },
            UpdateService::ArchiveText, true },
        Refusal { "ProgramOfAnotherVersion",
            [](UpdateServiceTest& t) {
                // 1.5.9 is newer than the running 1.5.0 but is not the 1.6.0 announced: the
                // program has to report exactly the version of its row.
                const QByteArray archive = releaseArchive("1.5.9");
                t.publish(t.release(V, archive), archive);
            },
            UpdateService::ArchiveText, true },
        Refusal { "ProgramThatWillNotStart",
            [](UpdateServiceTest& t) {
                // The literal is split because `E` and `F` are hexadecimal digits and would
                // otherwise be read as part of the escape. The length is 1 + 11 = 12 bytes.
                const QByteArray archive = tarXz({ { "vimbo", QByteArray("\x7f" "ELF garbage", 12) } });
                t.publish(t.release(V, archive), archive);
            },
            UpdateService::ArchiveText, true },
        Refusal { "ProgramThatHangs",
            [](UpdateServiceTest& t) {
                // `exec` puts the sleep in the shell's own process, so there is one process to
                // stop and no child left behind. Thirty seconds is far beyond the 300 ms allowed
                // below.
                const QByteArray archive = tarXz({ { "vimbo", "#!/bin/sh\nexec sleep 30\n" } });
                t.publish(t.release(V, archive), archive);
                t.versionTimeout = std::chrono::milliseconds(300);
            },
            UpdateService::ArchiveText, true },
        Refusal { "DownloadRefused",
            [](UpdateServiceTest& t) {
                t.publish(t.release(V, releaseArchive(V)), {});
                // Set after `publish`, which would overwrite it with a 200. The request is still
                // made, hence one download is expected.
                t.archiveAnswer = FakeResponse::text("absent", 404);
            },
            UpdateService::UnreachableText, true }),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(UpdateServiceTest, SourceBuildAnnouncesButNeverInstalls)
{
    // This copy lies inside the home, so being outside it cannot be the reason for the refusal.
    const QString built = sandbox.home() + QStringLiteral("/vimbo/build/release/vimbo");
    writeFile(built, programPrinting(Running), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(sandbox.home() + QStringLiteral("/vimbo/build/release/CMakeCache.txt"), "", QFile::ReadOwner);
    const QByteArray archive = releaseArchive(V);
    publish(release(V, archive), archive);
    const auto service = makeService(built);

    run(service->checkAndInstall());
    // Asking for the install outright changes nothing either: no archive is requested and the
    // state stays idle rather than failed.
    run(service->install());

    ASSERT_TRUE(service->available());
    EXPECT_EQ(service->installRefusal(), UpdatePlace::SourceBuildText);
    EXPECT_EQ(service->state(), State::idle);
    EXPECT_EQ(server.requestCount(ArchivePath), 0);
    EXPECT_EQ(versionOf(built), Running);
}

TEST_F(UpdateServiceTest, ACopyOutsideTheHomeOrWithoutKeyOnlyAnnounces)
{
    EXPECT_EQ(UpdatePlace::of(QStringLiteral("/usr/bin/sh"), sandbox.home(), true).refusal, UpdatePlace::ForeignText);
    EXPECT_EQ(UpdatePlace::of(program, sandbox.home(), false).refusal, UpdatePlace::ForeignText);
    // No refusal means the copy may be replaced. The same program is refused above when the last
    // argument is false.
    EXPECT_EQ(UpdatePlace::of(program, sandbox.home(), true).refusal, std::nullopt);
    EXPECT_EQ(UpdatePlace::of(program, sandbox.home(), true).desktopEntry, QFileInfo(desktopEntry).canonicalFilePath());
}

TEST_F(UpdateServiceTest, CheckDuringAnInstallLeavesItAloneAndASecondInstallDoesNothing)
{
    const QByteArray archive = releaseArchive(V);
    publish(release(V, archive), archive);
    // Set after `publish`, which resets the answer. The delay keeps the download under way while
    // the second check and the second install are tried.
    archiveAnswer.delay = std::chrono::milliseconds(300);
    const auto service = makeService(program);
    run(service->check(false));
    QSignalSpy relaunch(service.get(), &UpdateService::relaunchRequested);

    // A QCoro task starts running at once, up to its first suspension, so the state is already
    // downloading before anything drives it. The task is kept to be finished below.
    auto installing = service->install();
    ASSERT_EQ(service->state(), State::downloading);
    run(service->check(true));
    EXPECT_EQ(service->state(), State::downloading) << "the check leaves the install alone";
    run(service->install());
    run(std::move(installing));

    EXPECT_EQ(relaunch.size(), 1);
    EXPECT_EQ(server.requestCount(ArchivePath), 1);
    // The one request is from the check before the install. The check made during the download
    // sent none.
    EXPECT_EQ(server.requestCount(QStringLiteral("/rest/v1/vimbo_releases")), 1);
}

TEST_F(UpdateServiceTest, PlayingDefersTheLaunchInstallButNotTheBannersButton)
{
    const QByteArray archive = releaseArchive(V);
    publish(release(V, archive), archive);
    const auto service = makeService(program);
    // The predicate holds back the install that follows a check, but not the check itself: the
    // release is found and its archive is left alone. A direct `install` goes ahead regardless.
    service->setInopportune([] { return true; });
    QSignalSpy relaunch(service.get(), &UpdateService::relaunchRequested);

    run(service->checkAndInstall());
    EXPECT_TRUE(service->available());
    EXPECT_EQ(server.requestCount(ArchivePath), 0);

    run(service->install());
    EXPECT_EQ(relaunch.size(), 1);
}

TEST_F(UpdateServiceTest, OffersTheNewestReleaseOfThisSystemOnly)
{
    const auto row = [](const char* version, std::optional<QString> arch) {
        // These rows carry no signature, yet one is offered below: a check announces a release
        // without judging its signature.
        return VimboRelease { version, "stable", std::move(arch), {}, "https://example.org/a", QString(64, '0'), {} }.toJson();
    };
    // Three rows fit this system: 1.5.1, 1.9 and the running 1.5.0. The answer is 1.9, although
    // 1.5.1 comes first, so the highest version wins and not the first row. The higher 1.7.0 and
    // 1.10.0 are for no system or another one.
    rows = { row("1.5.1", Arch), row("1.7.0", std::nullopt), row("1.7.0", QStringLiteral("universal")),
        row("1.7.0", QStringLiteral("arm64")), row("1.10.0", QStringLiteral("linux-arm64")), row("1.9", Arch),
        row("1.5.0", Arch) };
    const auto service = makeService(program);

    signedIn = false;
    run(service->check(true));
    EXPECT_FALSE(service->available()) << "nobody signed in: nothing is asked";
    EXPECT_EQ(server.requestCount(QStringLiteral("/rest/v1/vimbo_releases")), 0);

    signedIn = true;
    run(service->check(true));
    ASSERT_TRUE(service->available());
    EXPECT_EQ(service->available()->version, QStringLiteral("1.9"));
    // The first recorded request belongs to the signed-in check, since the one made while signed
    // out sent nothing.
    const RecordedRequest asked = server.requests(QStringLiteral("/rest/v1/vimbo_releases")).first();
    EXPECT_EQ(asked.queryValue("order"), QStringLiteral("published_at.desc"));
    EXPECT_EQ(asked.queryValue("limit"), QStringLiteral("5"));

    // An older release than the running one also withdraws the offer left by the previous check.
    rows = { row("1.4.0", Arch) };
    run(service->check(true));
    EXPECT_FALSE(service->available());
}

// A check the user asked for always says something: what it found, or why none could be made.
// The launch's own check says nothing.
TEST_F(UpdateServiceTest, ACheckTheUserAskedForAlwaysAnswers)
{
    const auto service = makeService(program);
    using Answer = UpdateService::Answer;

    signedIn = false;
    run(service->check(true));
    EXPECT_EQ(service->lastAnswer(), (Answer { UpdateService::SignedOutText, true, true }));
    EXPECT_EQ(server.requestCount(QStringLiteral("/rest/v1/vimbo_releases")), 0);

    signedIn = true;
    // `rows` is still empty here, which counts as being up to date and not as a failure.
    run(service->check(true));
    EXPECT_EQ(service->lastAnswer(), (Answer { QStringLiteral("Vimbo est à jour (version 1.5.0).") }));

    const QByteArray archive = releaseArchive(V);
    publish(release(V, archive), archive);
    run(service->check(true));
    EXPECT_EQ(
        service->lastAnswer(), (Answer { QStringLiteral("La version ") + V + QStringLiteral(" est disponible.") }));

    // Takes the place of the route from `SetUp`, so later checks get a 503.
    server.route("GET", QStringLiteral("/rest/v1/vimbo_releases"), FakeResponse::text("panne", 503));
    // Created here so that it counts no answer from the checks above.
    QSignalSpy answered(service.get(), &UpdateService::lastAnswerChanged);
    run(service->check(false));
    EXPECT_EQ(answered.size(), 0) << "the launch's check is silent";
    run(service->check(true));
    ASSERT_TRUE(service->lastAnswer());
    EXPECT_TRUE(service->lastAnswer()->failed);
    EXPECT_TRUE(service->lastAnswer()->text.startsWith(QStringLiteral("Vérification impossible\u00a0: ")))
        << service->lastAnswer()->text.toStdString();
}

// "Aucune recherche … sans compte" goes once someone signs in; what a check found stays.
TEST_F(UpdateServiceTest, TheSignedOutAnswerGoesOnceSomeoneSignsIn)
{
    const auto service = makeService(program);
    QSignalSpy answered(service.get(), &UpdateService::lastAnswerChanged);
    signedIn = false;
    run(service->check(true));
    service->accountChanged();
    ASSERT_TRUE(service->lastAnswer()) << "still signed out";
    EXPECT_TRUE(service->lastAnswer()->signedOut);

    signedIn = true;
    service->accountChanged();
    EXPECT_FALSE(service->lastAnswer());
    // One signal for the answer appearing and one for it going. The `accountChanged` made while
    // still signed out emits none.
    EXPECT_EQ(answered.size(), 2);

    run(service->check(true));
    service->accountChanged();
    EXPECT_EQ(service->lastAnswer(), (UpdateService::Answer { QStringLiteral("Vimbo est à jour (version 1.5.0).") }));
}

} // namespace
