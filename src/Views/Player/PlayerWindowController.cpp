#include "PlayerWindowController.h"

#include "Platform/HeapPolicy.h"
#include "Platform/LogCategories.h"
#include "Platform/UserDefaults.h"
#include "Services/Playback/NativePlayer.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

const QUrl WindowSource(QStringLiteral("qrc:/qt-project.org/imports/Vimbo/Player/PlayerWindow.qml"));

// Starting playback is tried again while the window settles (mapping, first layout).
constexpr std::chrono::milliseconds StartRetries[] = { 100ms, 400ms, 1000ms };
// A surface that changed screen, resolution or full-screen state is released in several tries.
constexpr std::chrono::milliseconds ReleaseRetries[] = { 50ms, 350ms, 800ms, 1400ms };
// Leaving full screen animates on some desktops; the window closes after it.
constexpr std::chrono::milliseconds CloseAfterFullScreen = 700ms;
// Where screens made by the same engine find the controller.
constexpr char EngineProperty[] = "vimboPlayerWindow";

} // namespace

PlayerWindowController::PlayerWindowController(QQmlEngine& engine, Clock& clock, UserDefaults* defaults,
    FrameThumbnailer::Options thumbnailOptions, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_defaults(defaults)
    , m_chrome(clock)
    , m_thumbnails(clock, std::move(thumbnailOptions))
{
    engine.setProperty(EngineProperty, QVariant::fromValue(QPointer<QObject>(this)));
}

PlayerWindowController* PlayerWindowController::of(const QQmlEngine& engine)
{
    return qobject_cast<PlayerWindowController*>(engine.property(EngineProperty).value<QPointer<QObject>>().data());
}

PlayerWindowController::~PlayerWindowController()
{
    // Before the chrome and the thumbnailer that their bindings read.
    if (m_window)
        m_window->removeEventFilter(this);
    for (const QPointer<QQuickWindow>& window : std::as_const(m_windows))
        delete window.data();
}

void PlayerWindowController::follow(NativePlayer& player, std::function<Placement()> placement)
{
    const auto asked = [placement = std::move(placement)] { return placement ? placement() : Placement {}; };
    connect(&player, &NativePlayer::fileIDChanged, this, [this, &player, asked] {
        if (player.fileID().isEmpty())
            dismiss();
        else
            present(player, asked());
    });
    connect(&player, &NativePlayer::presentationRequested, this, [this, &player, asked] {
        if (!player.fileID().isEmpty())
            present(player, asked());
    });
}

void PlayerWindowController::present(NativePlayer& player, Placement placement)
{
    m_player = &player;
    m_chrome.setPlayer(&player);
    m_chrome.broughtForward();
    m_chrome.setClosesFromFullScreen(placement.fullScreen);
    if (!player.currentPath().isEmpty())
        m_thumbnails.prepare(player.currentPath());
    if (m_window) {
        if (m_window->windowStates().testFlag(Qt::WindowMinimized))
            m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
        if (placement.fullScreen && !m_window->windowStates().testFlag(Qt::WindowFullScreen))
            m_window->showFullScreen();
        m_window->raise();
        m_window->requestActivate();
        stepAside(placement.stepsAside);
        installSurface();
        player.startIfReady();
        retryPlayback();
        m_chrome.reveal();
        return;
    }
    QQuickWindow* window = makeWindow(player);
    if (!window)
        return;
    m_window = window;
    m_chrome.setWindow(window);
    m_chrome.startWatchingInput();
    place(*window, placement);
    stepAside(placement.stepsAside);
    m_chrome.reveal();
}

// Hidden, the window aside can neither lie over the film's nor keep the keys, whatever the window
// manager allows a window that asks for them; on another screen it stays.
void PlayerWindowController::stepAside(QWindow* window)
{
    if (!window || window == m_window || !window->isVisible() || window->screen() != m_window->screen())
        return;
    m_aside = window;
    m_asideStates = window->windowStates();
    window->hide();
}

// Before the film's window goes: the program keeps a window shown, and the window aside takes the
// keys back. One shown again meanwhile stays as it is.
void PlayerWindowController::bringBackTheWindowAside()
{
    QWindow* window = std::exchange(m_aside, nullptr);
    if (!window || window->isVisible())
        return;
    if (m_asideStates.testFlag(Qt::WindowFullScreen))
        window->showFullScreen();
    else if (m_asideStates.testFlag(Qt::WindowMaximized))
        window->showMaximized();
    else
        window->showNormal();
    window->raise();
    window->requestActivate();
}

QQuickWindow* PlayerWindowController::makeWindow(NativePlayer& player)
{
    QQmlComponent component(&m_engine, WindowSource);
    // Qt 6.4 crashes when a component that did not load is asked for its required properties.
    if (!component.isReady()) {
        qCWarning(lcPlayer) << "Fenêtre du lecteur impossible à créer :" << component.errorString();
        return nullptr;
    }
    const QVariantMap properties { { QStringLiteral("player"), QVariant::fromValue(&player) },
        { QStringLiteral("chrome"), QVariant::fromValue(&m_chrome) },
        { QStringLiteral("thumbnails"), QVariant::fromValue(&m_thumbnails) } };
    auto* window = qobject_cast<QQuickWindow*>(component.createWithInitialProperties(properties));
    if (!window) {
        qCWarning(lcPlayer) << "Fenêtre du lecteur impossible à créer :" << component.errorString();
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    HeapPolicy::giveBackAfter(*window);
    m_windows.removeAll(nullptr);
    m_windows.append(window);
    window->setMinimumSize(MinimumSize);
    window->installEventFilter(this);
    m_lastState = window->windowStates();
    connect(window, &QWindow::windowStateChanged, this, [this, window](Qt::WindowState state) {
        if (window == m_window)
            onWindowStateChanged(std::exchange(m_lastState, window->windowStates()), state);
    });
    connect(window, &QWindow::visibilityChanged, this, [this, window](QWindow::Visibility visibility) {
        if (window == m_window)
            onVisibilityChanged(visibility);
    });
    connect(window, &QWindow::screenChanged, this, [this, window] {
        if (window == m_window)
            onSurfaceChange();
    });
    return window;
}

void PlayerWindowController::place(QQuickWindow& window, Placement placement)
{
    const QWindow* active = QGuiApplication::focusWindow();
    QScreen* full = fullScreenOn(
        placement, QGuiApplication::screens(), QGuiApplication::primaryScreen(), active ? active->screen() : nullptr);
    // Full screen is left for the frame the window had before: the remembered one, not the screen's.
    // A session begun full screen has no frame of the user's to remember.
    m_keepsFrame = !full;
    if (full)
        window.setScreen(full);
    restoreFrame(window, full);
    window.show();
    window.raise();
    window.requestActivate();
    if (full) {
        if (m_player)
            m_player->holdForSurfaceChange();
        QTimer::singleShot(0, &window, [&window] { window.showFullScreen(); });
        surfaceIsSettling();
    } else {
        installSurface();
        if (m_player)
            m_player->startIfReady();
        retryPlayback();
    }
}

void PlayerWindowController::installSurface()
{
    if (!m_player || !m_window)
        return;
    // The video item lies under the player view in the window's content.
    if (auto* surface = m_window->findChild<QQuickItem*>(QStringLiteral("videoSurface")))
        m_player->setSurface(surface);
}

void PlayerWindowController::retryPlayback()
{
    QPointer self(this);
    QPointer player(m_player);
    for (const auto delay : StartRetries) {
        QTimer::singleShot(delay, player, [self, player] {
            if (self)
                self->installSurface();
            player->startIfReady();
        });
    }
}

void PlayerWindowController::surfaceIsSettling()
{
    if (!m_player)
        return;
    QPointer self(this);
    QPointer player(m_player);
    for (const auto delay : ReleaseRetries) {
        QTimer::singleShot(delay, player, [self, player] {
            if (self)
                self->installSurface();
            player->releaseAfterSurfaceChange();
            player->startIfReady();
        });
    }
}

void PlayerWindowController::dismiss()
{
    QQuickWindow* window = std::exchange(m_window, nullptr);
    if (!window)
        return;
    // Closed this way, the window leaves the player alone.
    window->removeEventFilter(this);
    bringBackTheWindowAside();
    saveFrame(*window);
    m_chrome.stopWatchingInput();
    m_chrome.showCursor();
    m_chrome.setWindow(nullptr);
    m_chrome.setFullScreen(false);
    const auto closeNow = [window] {
        window->close();
        window->deleteLater();
    };
    if (window->visibility() == QWindow::FullScreen) {
        window->showNormal();
        QTimer::singleShot(CloseAfterFullScreen, window, closeNow);
    } else {
        closeNow();
    }
}

bool PlayerWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched == m_window)
        windowWillClose();
    return false;
}

void PlayerWindowController::windowWillClose()
{
    QQuickWindow* window = std::exchange(m_window, nullptr);
    window->removeEventFilter(this);
    bringBackTheWindowAside();
    saveFrame(*window);
    window->deleteLater();
    m_chrome.stopWatchingInput();
    m_chrome.setWindow(nullptr);
    m_chrome.setFullScreen(false);
    m_thumbnails.clear();
    m_chrome.showCursor();
    if (m_player)
        m_player->close();
}

void PlayerWindowController::onWindowStateChanged(Qt::WindowStates previous, Qt::WindowState state)
{
    const bool wasFullScreen = previous.testFlag(Qt::WindowFullScreen);
    const bool isFullScreen = state == Qt::WindowFullScreen;
    if (wasFullScreen != isFullScreen) {
        onSurfaceChange();
        m_chrome.setFullScreen(isFullScreen);
        m_chrome.reveal();
    }
    // Only changes count: some platforms repeat a state.
    const bool wasMinimised = previous.testFlag(Qt::WindowMinimized);
    if (state == Qt::WindowMinimized && !wasMinimised)
        hidingRule();
    else if (state != Qt::WindowMinimized && wasMinimised)
        resumeIfWePaused();
}

void PlayerWindowController::onVisibilityChanged(QWindow::Visibility visibility)
{
    if (visibility == QWindow::Hidden)
        hidingRule();
    else if (visibility != QWindow::Minimized)
        resumeIfWePaused();
}

void PlayerWindowController::onSurfaceChange()
{
    if (m_player)
        m_player->holdForSurfaceChange();
    surfaceIsSettling();
}

void PlayerWindowController::hidingRule()
{
    // One hiding comes as several events (minimised, then hidden); the pause made at the first stands,
    // while the published state may still say "playing".
    if (m_pausedForVisibility)
        return;
    m_pausedForVisibility = m_player && m_player->pause();
}

void PlayerWindowController::resumeIfWePaused()
{
    if (std::exchange(m_pausedForVisibility, false) && m_player)
        m_player->play();
}

void PlayerWindowController::saveFrame(const QQuickWindow& window)
{
    if (!m_defaults || !m_keepsFrame || window.visibility() != QWindow::Windowed)
        return;
    const QRect frame = window.geometry();
    m_defaults->setValue(FrameKey,
        QJsonObject {
            { "x", frame.x() }, { "y", frame.y() }, { "width", frame.width() }, { "height", frame.height() } });
}

void PlayerWindowController::restoreFrame(QQuickWindow& window, const QScreen* filled)
{
    const auto saved = m_defaults ? m_defaults->dictionaryValue(FrameKey) : std::nullopt;
    const QRect frame = saved ? QRect(saved->value("x").toInt(), saved->value("y").toInt(),
                            saved->value("width").toInt(), saved->value("height").toInt())
                              : QRect();
    // A window fills the screen its frame lies on: elsewhere, the default frame goes there.
    const bool usable = frame.width() >= MinimumSize.width() && frame.height() >= MinimumSize.height();
    if (usable && (!filled || filled->geometry().contains(frame.center()))) {
        window.setGeometry(frame);
        return;
    }
    window.resize(DefaultSize);
    if (const QScreen* screen = filled ? filled : window.screen())
        window.setPosition(
            screen->availableGeometry().center() - QPoint(DefaultSize.width() / 2, DefaultSize.height() / 2));
}
