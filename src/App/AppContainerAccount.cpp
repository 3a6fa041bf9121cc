#include "App/AppContainer.h"
#include "App/AppVersion.h"
#include "Persistence/AppSettings.h"
#include "Platform/LogCategories.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/CrashReportService.h"
#include "Services/Account/ReleaseSignature.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Account/UpdateService.h"
#include "Services/Metadata/BackendRelay.h"
#include "Services/Playback/NativePlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

void AppContainer::createBackendClient()
{
    const BackendRelay backend = BackendRelay::current(*m_defaults, *m_settings);
    m_backend = std::make_unique<SupabaseClient>(backend.baseUrl, backend.publishableKey, m_clock);
}

void AppContainer::createCrashReportsAndUpdates()
{
    m_crashReports = std::make_unique<CrashReportService>(*m_backend, m_options.account, *m_settings, *m_defaults,
        m_clock, CrashReportService::Options { m_options.crashFolder, CrashReportFiles::System::current() });

    const QString program
        = m_options.programPath.isEmpty() ? QCoreApplication::applicationFilePath() : m_options.programPath;
    const QByteArray key = ReleaseSignature::publicKey(AppVersion::releasePublicKey()).value_or(QByteArray());
    UpdateService::Options options;
    options.place = UpdatePlace::of(program, QDir::homePath(), !key.isEmpty());
    options.publicKey = key;
    options.runningVersion = AppVersion::number();
    options.isNewer = AppVersion::isNewer;
    m_updates = std::make_unique<UpdateService>(*m_backend, m_options.account, std::move(options));
    m_updates->setInopportune([player = m_player.get()] { return !player->fileID().isEmpty(); });
    // The new program is in place: quit by the usual rules; `main` starts it once everything closed.
    connect(m_updates.get(), &UpdateService::relaunchRequested, this, [this](const QString& path) {
        m_relaunchProgram = path;
        QCoreApplication::quit();
    });
}

QCoro::Task<> AppContainer::updateAndReportCrashes()
{
    QPointer<AppContainer> self(this);
    qCDebug(lcShell) << "Lancement : mise à jour et plantages";
    auto updating = m_updates->checkAndInstall();
    co_await updating;
    if (!self)
        co_return;
    auto reporting = m_crashReports->send();
    co_await reporting;
}
