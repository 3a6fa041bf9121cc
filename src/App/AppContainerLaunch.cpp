// The launch sequence: what runs once the main window is up.
#include "App/AppContainer.h"
#include "Design/AppIconPainter.h"
#include "Persistence/AppSettings.h"
#include "Platform/LogCategories.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Subtitles/SubtitleService.h"
#include "Store/LibraryStore.h"

#include <QPointer>

void AppContainer::launch()
{
    Q_EMIT launching();
    // The icon in the stored theme's accent; later changes of theme repaint it themselves.
    AppIconPainter::apply(m_settings->theme());
    (void)runLaunch(); // runs on its own; the window does not wait for it
}

QCoro::Task<> AppContainer::runLaunch()
{
    QPointer<AppContainer> self(this);
    auto steps = bootstrap();
    co_await steps;
    if (self)
        Q_EMIT launchFinished();
}

// Each step starts once the one before it has returned.
QCoro::Task<> AppContainer::bootstrap()
{
    if (m_bootstrapped)
        co_return;
    m_bootstrapped = true;
    QPointer<AppContainer> self(this);
    auto session = renewSession();
    co_await session;
    if (!self)
        co_return;
    auto engine = startDownloadEngine();
    co_await engine;
    if (!self)
        co_return;
    auto library = openLibrary();
    co_await library;
    if (!self)
        co_return;
    auto background = startBackgroundWork();
    co_await background;
}

// Awaited before the library step: a launch scan renames files only once the engine has said which
// files its transfers hold.
QCoro::Task<> AppContainer::startDownloadEngine()
{
    qCDebug(lcShell) << "Lancement : moteur de téléchargement";
    auto start = m_downloads->start();
    co_await start;
}

// Without a film or series folder nothing touches the library. A scan starts watching the folders
// itself once it has applied what it found. The subtitle sweep is then scheduled, not awaited.
QCoro::Task<> AppContainer::openLibrary()
{
    if (!m_settings->hasLibraryFolders())
        co_return;
    qCDebug(lcShell) << "Lancement : médiathèque";
    QPointer<AppContainer> self(this);
    if (m_settings->scanOnLaunch()) {
        auto scan = m_store->scan(LibraryStore::ScanReason::launch);
        co_await scan;
        if (!self)
            co_return;
    } else {
        m_store->startWatching();
    }
    m_subtitles->startSweep(m_store->items(), SubtitleService::LaunchDelay);
}
