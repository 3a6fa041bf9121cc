#include "App/AppVersion.h"
#include "Components/UpdateBannerModel.h"
#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "QmlScene.h"
#include "ReleaseFixtures.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Account/UpdateService.h"
#include "TestClock.h"
#include "TestSandbox.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using namespace ReleaseFixtures;
using State = UpdateService::State;

/// An update service offered 1.6.0 by a loopback server, for a copy installed at `program`.
class UpdateBannerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installAt(sandbox.home() + "/.local/bin/vimbo");
        server.route("GET", "/rest/v1/vimbo_releases", [this](const RecordedRequest&) {
            VimboRelease row { "1.6.0", "stable", UpdateService::thisArchitecture(), notes,
                server.baseUrl().toString() + "/vimbo.tar.xz", sha256Hex(archive), {} };
            row.signature = QString::fromLatin1(testKey().sign(row.signedText()));
            return FakeResponse::json(QJsonDocument(QJsonArray { row.toJson() }).toJson());
        });
    }

    void installAt(const QString& path)
    {
        program = path;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(programPrinting("1.5.0"));
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    /// The service after its check, with 1.6.0 available.
    std::unique_ptr<UpdateService> offered()
    {
        UpdateService::Options options;
        options.place = UpdatePlace::of(program, sandbox.home(), true);
        options.publicKey = testKey().publicKey;
        options.runningVersion = "1.5.0";
        options.isNewer = AppVersion::isNewer;
        UserAccount access { [] { return true; }, []() -> QCoro::Task<Result<AccountSession, AccountError>> {
                                  co_return AccountSession { "jeton", "r", {}, "u", {} };
                              } };
        auto service = std::make_unique<UpdateService>(client, std::move(access), std::move(options));
        TestTasks::drive(service->check(false), clock);
        EXPECT_TRUE(service->available());
        return service;
    }

    /// The banner over `service` in a window of the main window's colours, drawn to "<name>.png".
    void render(UpdateService& service, const QString& name)
    {
        QmlScene scene(nullptr, QSize(640, 240));
        scene.show("VimboCanvas { width: 640; height: 240 }");
        QQuickItem* banner = scene.showFile("Components/UpdateBanner.qml", { { "updates", QVariant::fromValue(&service) } });
        ASSERT_TRUE(banner);
        banner->setWidth(600);
        banner->setX(20);
        banner->setY(240 - banner->implicitHeight());
        scene.save(name);
    }

    TestSandbox sandbox;
    TestClock clock;
    FakeHttpServer server;
    SupabaseClient client { server.baseUrl().toString(), "cle", clock };
    QString program;
    QString notes = "Lecture plus fluide des fichiers 4K.\nCorrection des sous-titres décalés.";
    QByteArray archive = releaseArchive("1.6.0");
};

struct Shown
{
    const char* name;
    State state;
    bool refused;
    UpdateBannerModel::Look look;
};

// What the banner shows for each state of the service, from a copy that installs or one that cannot.
TEST(UpdateBannerLookTest, FollowsTheServicesState)
{
    const QString failure = UpdateService::TamperedText;
    const QString source = UpdatePlace::SourceBuildText;
    const QList<Shown> table {
        { "idle", State::idle, false, { UpdateBannerModel::IdleText, true, true, false, false } },
        { "checking", State::checking, false, { "Vérification…", false, false, false, true } },
        { "downloading", State::downloading, false, { "Téléchargement…", false, false, false, true } },
        { "verifying", State::verifying, false,
            { "Vérification de l'empreinte du fichier…", false, false, false, true } },
        { "ready", State::ready, false, { "Installation…", false, false, false, true } },
        { "failed", State::failed, false, { failure, false, false, true, false } },
        { "sourceBuildIdle", State::idle, true, { source, true, false, false, false } },
    };
    for (const Shown& row : table) {
        const UpdateBannerModel::Look look
            = UpdateBannerModel::lookFor(row.state, failure, row.refused ? std::optional(source) : std::nullopt);
        EXPECT_EQ(look, row.look) << row.name << ": " << look.status.toStdString();
    }
}

TEST_F(UpdateBannerTest, IdleWithNotesOffersBothButtonsUntilLater)
{
    const auto service = offered();
    UpdateBannerModel model;
    model.setUpdates(service.get());
    EXPECT_TRUE(model.shown());
    EXPECT_EQ(model.title(), "Vimbo 1.6.0 est disponible");
    EXPECT_EQ(model.statusLine(), UpdateBannerModel::IdleText);
    EXPECT_EQ(model.notes(), notes.trimmed());
    EXPECT_TRUE(model.canInstall());
    render(*service, "update-banner-idle");

    model.later();
    EXPECT_FALSE(model.shown());
    EXPECT_TRUE(service->available()) << "the release stays offered";
}

TEST_F(UpdateBannerTest, DownloadingThenFailedWithRetry)
{
    server.route("GET", "/vimbo.tar.xz", FakeResponse { 404, {}, "absent", std::chrono::milliseconds(800) });
    const auto service = offered();
    UpdateBannerModel model;
    model.setUpdates(service.get());

    bool done = false;
    auto installing = TestTasks::markDone(service->install(), done);
    EXPECT_EQ(model.statusLine(), "Téléchargement…");
    EXPECT_TRUE(model.busy());
    EXPECT_EQ(model.notes(), "");
    render(*service, "update-banner-downloading");
    TestTasks::turnUntil([&done] { return done; }, clock);

    EXPECT_EQ(model.statusLine(), UpdateService::UnreachableText);
    EXPECT_TRUE(model.canRetry());
    EXPECT_FALSE(model.canInstall());
    render(*service, "update-banner-failed");
}

TEST_F(UpdateBannerTest, SourceBuildSaysHowToUpdateAndOffersNoInstall)
{
    installAt(sandbox.home() + "/vimbo/build/release/vimbo");
    QFile cache(sandbox.home() + "/vimbo/build/release/CMakeCache.txt");
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.close();
    const auto service = offered();
    UpdateBannerModel model;
    model.setUpdates(service.get());

    EXPECT_EQ(model.statusLine(), UpdatePlace::SourceBuildText);
    EXPECT_FALSE(model.canInstall());
    EXPECT_TRUE(model.idle());
    render(*service, "update-banner-source-build");
}

} // namespace
