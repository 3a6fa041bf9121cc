#pragma once

#include "App/MetadataAddresses.h"
#include "FakeHttpServer.h"
#include "GeneratedFiles.h"
#include "Models/VimboProfile.h"
#include "OfflineDaemon.h"
#include "Persistence/AppSettings.h"
#include "Persistence/SecretStore.h"
#include "Platform/UserDefaults.h"
#include "SceneSettle.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"
#include "Services/Download/DaemonSetup.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

// What the shell's tests share: fixture answers and video files on disk.
namespace AppTest {

inline FakeResponse jsonFixture(const QString& name)
{
    QFile file(TestPaths::fixture(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "fixture missing: " << name.toStdString();
    return FakeResponse::json(file.readAll());
}

/// A Matroska file large enough for the scanner (sparse: it costs no disk).
inline void writeVideo(const QString& path)
{
    ASSERT_TRUE(GeneratedFiles::scannableVideo(path)) << path.toStdString();
}

/// Grabs `window` once it has settled (no animation running, no image loading) and writes
/// "<name>.png" in the tests' screenshot folder, so that it can be looked at.
inline QImage saveScreen(QQuickWindow& window, const QString& name)
{
    EXPECT_TRUE(SceneSettle::wait(window)) << "still moving or loading: " << name.toStdString();
    const QImage image = window.grabWindow();
    const QString folder = TestPaths::data(QStringLiteral("screens"));
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + QStringLiteral("/") + name + QStringLiteral(".png")));
    return image;
}

/// The shipped release sources are outside hosts, which the home screen's latest releases would
/// ask: a program built by a test searches none of them.
inline void keepReleaseSourcesOff(AppSettings& settings)
{
    settings.setFrenchTrackers({});
    settings.setPirateBayURL(QStringLiteral(" "));
    settings.setTorrentsCsvURL(QStringLiteral(" "));
    settings.setNyaaURL(QStringLiteral(" "));
}

inline int freePort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

/// Before the real program is launched: its download daemon offline (no discovery, port mapping
/// or port test, free local ports, no speed profile), no release source, and every metadata
/// service and the backend at `fake`.
inline void keepLaunchOffline(AppSettings& settings, UserDefaults& defaults, const QUrl& fake)
{
    ASSERT_TRUE(OfflineDaemon::writeSettings(DaemonSetup::configFolder()));
    settings.setTransmissionPort(freePort());
    settings.setPeerPort(freePort());
    settings.setMaxSpeedProfile(false);
    keepReleaseSourcesOff(settings);
    defaults.setValue(QStringLiteral("debug.portTests"), false); // the daemon's port test calls an outside host
    for (const MetadataAddresses::Replacement& replacement : { MetadataAddresses::TmdbApi,
             MetadataAddresses::TmdbImages, MetadataAddresses::OmdbApi, MetadataAddresses::OpenSubtitlesSearch })
        defaults.setValue(replacement.preference, fake.toString());
    defaults.setValue(QStringLiteral("account.url"), fake.toString());
}

/// A user who signed in and claimed a handle on an earlier run: the stored session and the
/// profile's local copy in `defaults`. With a server set, the root gate opens the library for them
/// only; a failed reload of the profile keeps that copy.
inline void signInWithProfile(UserDefaults& defaults)
{
    const AccountSession session { QStringLiteral("acces-fixture"), QStringLiteral("renouvellement-fixture"),
        QDateTime::currentDateTimeUtc().addDays(1), QStringLiteral("utilisateur-fixture"),
        QStringLiteral("anne@exemple.fr") };
    ASSERT_TRUE(SecretStore::set(QString::fromUtf8(AccountService::encoded(session)), AccountService::SessionSecret));
    const VimboProfile profile { session.userID, QStringLiteral("anne") };
    defaults.setData(SocialService::CacheKey, QJsonDocument(profile.toJson()).toJson(QJsonDocument::Compact));
}

} // namespace AppTest
