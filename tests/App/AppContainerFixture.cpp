/*
 * Prepares the options and stored preferences from which a test's container is built, so that it
 * stays inside the sandbox and talks to the fake server. The constructor sets the defaults, the
 * helpers add folders or a signed-in user, and `make` creates the container last. Preferences go
 * through the persistent store, not through a shared object, so changes must precede `make` to be
 * read by it.
 */
#include "AppContainerFixture.h"

#include "App/MetadataAddresses.h"
#include "AppTestSupport.h"
#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"

#include <QDir>
#include <QUrl>

AppContainerFixture::AppContainerFixture()
{
    options.fallbackFolder = sandbox.path(QStringLiteral("tmp/vimbo-prive"));
    // A phone server of a test listens on loopback only and announces nothing.
    options.server.address = QHostAddress::LocalHost;
    // Port 0 lets the system pick a free port, so tests running side by side do not collide.
    options.server.port = 0;
    options.server.advertise = false;
    // Counts each lookup and finds nothing, so a test can also check whether a daemon was looked
    // for.
    options.daemonLocator = [this]() -> std::optional<QString> {
        ++daemonLookups;
        return std::nullopt;
    };
    const QString local = metadata.baseUrl().toString();
    prefer([&](AppSettings& settings, UserDefaults& defaults) {
        AppTest::keepReleaseSourcesOff(settings);
        for (const MetadataAddresses::Replacement& replacement : { MetadataAddresses::TmdbApi,
                 MetadataAddresses::TmdbImages, MetadataAddresses::OmdbApi, MetadataAddresses::OpenSubtitlesSearch })
            defaults.setValue(replacement.preference, local);
        defaults.setValue(QStringLiteral("account.url"), local);
    });
}

void AppContainerFixture::prefer(const std::function<void(AppSettings&, UserDefaults&)>& change)
{
    // `defaults` is declared first because `settings` works on it and must be destroyed before it.
    UserDefaults defaults;
    AppSettings settings(defaults);
    change(settings, defaults);
}

void AppContainerFixture::useLibraryFolders()
{
    const QString films = sandbox.path(QStringLiteral("Bibliothèque/Films"));
    const QString series = sandbox.path(QStringLiteral("Bibliothèque/Séries"));
    QDir().mkpath(films);
    QDir().mkpath(series);
    prefer([&](AppSettings& settings, UserDefaults&) {
        settings.setMoviesFolder(QUrl::fromLocalFile(films));
        settings.setSeriesFolder(QUrl::fromLocalFile(series));
    });
    hasLibraryFolders = true;
}

void AppContainerFixture::signInWithProfile()
{
    prefer([](AppSettings&, UserDefaults& defaults) { AppTest::signInWithProfile(defaults); });
}

AppContainer& AppContainerFixture::make()
{
    auto made = AppContainer::create(options);
    EXPECT_TRUE(made) << (made ? std::string() : made.error().toStdString());
    if (made)
        container = std::move(made).value();
    return *container;
}
