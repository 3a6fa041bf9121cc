#pragma once

#include "Player/PlayerChrome.h"
#include "Services/Playback/FrameThumbnailer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <functional>

class Clock;
class NativePlayer;
class QQmlEngine;
class QScreen;
class UserDefaults;

/// Owns the one window in which library files play: a Qt Quick window of its own with the video
/// under the player view, made on the first presentation and made again after each close. It sends
/// the window full screen on a second screen when asked, pauses playback while the window is
/// minimised or hidden (and resumes only a pause it made), and closes the player when the user
/// closes the window. Keeps the player chrome and the frame thumbnailer for the whole run.
class PlayerWindowController : public QObject
{
    Q_OBJECT
public:
    static constexpr QSize DefaultSize { 1280, 720 };
    static constexpr QSize MinimumSize { 480, 270 };
    /// Where the window's last frame outside full screen is kept; a window shown full screen from
    /// the start leaves it as it was.
    static inline const QString FrameKey = QStringLiteral("VimboPlayerWindow");

    /// `defaults` keeps the window's frame between runs; none keeps nothing.
    PlayerWindowController(QQmlEngine& engine, Clock& clock, UserDefaults* defaults = nullptr,
        FrameThumbnailer::Options thumbnailOptions = {}, QObject* parent = nullptr);
    ~PlayerWindowController() override;

    PlayerWindowController(const PlayerWindowController&) = delete;
    PlayerWindowController& operator=(const PlayerWindowController&) = delete;

    /// The controller made over `engine`; none before it is made or after it is gone.
    [[nodiscard]] static PlayerWindowController* of(const QQmlEngine& engine);

    [[nodiscard]] PlayerChrome& chrome() { return m_chrome; }
    [[nodiscard]] FrameThumbnailer& thumbnails() { return m_thumbnails; }
    /// None while no window is shown.
    [[nodiscard]] QQuickWindow* window() const { return m_window; }

    /// Where a presentation shows the window.
    struct Placement
    {
        /// Full screen on a second screen when there is one.
        bool preferExternalScreen = false;
        /// Full screen in any case, on the screen in use when there is no second one (from the
        /// full-screen TV mode).
        bool fullScreen = false;
        /// The window this one takes the place of on its screen (the full-screen TV mode's): hidden
        /// while the film's window shows, whatever a window manager stacks on top or gives the keys
        /// to, and shown again as it was, taking the keys, when the film's window goes.
        QWindow* stepsAside = nullptr;
    };

    /// Shows the window for this player, making it when there is none; an existing window comes
    /// to the front, restored when minimised (the second screen then does not matter, full screen
    /// does).
    void present(NativePlayer& player, Placement placement);
    /// Closes the window without closing the player (leaving full screen first).
    void dismiss();
    /// Presents the window whenever the player loads a file and dismisses it when the player
    /// closes; `placement` is asked at each presentation.
    void follow(NativePlayer& player, std::function<Placement()> placement);

    /// The screen a new window fills: the second screen when preferred and present, else the
    /// screen in use when full screen is asked for; none for a window.
    template <typename Screen>
    [[nodiscard]] static Screen* fullScreenOn(Placement placement, const QList<Screen*>& screens, Screen* main, Screen* inUse)
    {
        Screen* external = placement.preferExternalScreen ? externalScreen(screens, main) : nullptr;
        if (external || !placement.fullScreen)
            return external;
        return inUse ? inUse : main;
    }

    /// The second screen to play on: the first that is not the main one (the first of all when
    /// there is no main one; the last when all are the main one); none with fewer than two.
    template <typename Screen> [[nodiscard]] static Screen* externalScreen(const QList<Screen*>& screens, Screen* main)
    {
        if (screens.size() < 2)
            return nullptr;
        if (!main)
            return screens.first();
        for (Screen* screen : screens) {
            if (screen != main)
                return screen;
        }
        return screens.last();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] QQuickWindow* makeWindow(NativePlayer& player);
    void place(QQuickWindow& window, Placement placement);
    void installSurface();
    void retryPlayback();
    void surfaceIsSettling();
    void windowWillClose();
    void onWindowStateChanged(Qt::WindowStates previous, Qt::WindowState state);
    void onVisibilityChanged(QWindow::Visibility visibility);
    void onSurfaceChange();
    void hidingRule();
    void resumeIfWePaused();
    void stepAside(QWindow* window);
    void bringBackTheWindowAside();
    void saveFrame(const QQuickWindow& window);
    /// The remembered frame, else the default one centred; on `filled` when given, the screen the
    /// window is about to fill.
    void restoreFrame(QQuickWindow& window, const QScreen* filled);

    QQmlEngine& m_engine;
    UserDefaults* m_defaults;
    PlayerChrome m_chrome;
    FrameThumbnailer m_thumbnails;
    QPointer<QQuickWindow> m_window;
    QList<QPointer<QQuickWindow>> m_windows; ///< every window made, including those closing
    QPointer<NativePlayer> m_player;
    QPointer<QWindow> m_aside; ///< the window hidden while the film's shows
    Qt::WindowStates m_asideStates = Qt::WindowNoState; ///< as it was before it was hidden
    Qt::WindowStates m_lastState = Qt::WindowNoState;
    bool m_pausedForVisibility = false;
    bool m_keepsFrame = true; ///< whether the window's frame is remembered when it closes
};
