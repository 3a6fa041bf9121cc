/*
 * Ties application-wide events to the window functions and to the container. Links are queued
 * first; attaching a container, finishing the launch and setting a handler are the three
 * conditions for handing them over. The last two trigger a delivery themselves, so the container
 * should be attached before them.
 */
#include "App/AppDelegate.h"

#include "App/AppContainer.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Download/DownloadEngine.h"

AppDelegate::AppDelegate(Windows windows, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_windows(std::move(windows))
    , m_clock(clock)
{
}

void AppDelegate::attach(AppContainer& container)
{
    m_container = &container;
}

void AppDelegate::launchFinished()
{
    m_launched = true;
    deliverLinks();
}

void AppDelegate::setLinkHandler(std::function<void(const QUrl&)> handler)
{
    m_linkHandler = std::move(handler);
    deliverLinks();
}

void AppDelegate::didFinishLaunching(bool launchAtLogin)
{
    if (launchAtLogin)
        (void)quietLaunch();
}

QCoro::Task<> AppDelegate::quietLaunch()
{
    QPointer<AppDelegate> self(this);
    auto wait = m_clock.sleep(QuietLaunchDelay);
    co_await wait;
    if (!self || m_windows.inFront())
        co_return;
    qCInfo(lcShell) << "Ouverture à la connexion : fenêtres réduites";
    m_windows.minimise();
}

void AppDelegate::reopen()
{
    m_windows.reopen();
}

void AppDelegate::openLinks(const QList<QUrl>& links)
{
    for (const QUrl& link : links) {
        if (link.scheme() != QLatin1String("vimbo"))
            continue;
        // Tested before each append, so a seventeenth waiting link pushes out the oldest one.
        if (m_waitingLinks.size() == MaxWaitingLinks)
            m_waitingLinks.removeFirst();
        m_waitingLinks.append(link);
    }
    deliverLinks();
}

// In the order they came, once the container has run its launch and someone reads them.
void AppDelegate::deliverLinks()
{
    if (!m_container || !m_launched || !m_linkHandler)
        return;
    // The queue is emptied before the handler runs: a link opened from inside the handler joins a
    // fresh queue, and none is delivered twice.
    const QList<QUrl> links = std::exchange(m_waitingLinks, {});
    for (const QUrl& link : links)
        m_linkHandler(link);
}

bool AppDelegate::shouldQuitAfterLastWindowClosed() const
{
    return !m_container || m_container->downloads()->activeCount() == 0;
}

void AppDelegate::willTerminate()
{
    if (m_container)
        m_container->shutdown();
}
