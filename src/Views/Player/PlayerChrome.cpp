/*
 * Turns mouse, key and click events of the watched window into player commands, and hides the
 * controls and cursor after a quiet delay during playback. Input reaches `eventFilter()`, which
 * reveals the controls and passes keys to `handleKey()`, unless a popup holds the focus. Hiding
 * and single clicks both wait in coroutines that carry a generation number: moving the counter on
 * makes an older wait end without effect. Watching starts only once a window has been set.
 */
#include "Player/PlayerChrome.h"

#include "Components/SourceBinding.h"
#include "Platform/Clock.h"
#include "Services/Playback/NativePlayer.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <algorithm>
#include <iterator>
#include <utility>

namespace {

enum class Command { FullScreen, Skip, BackToStart, Mute, PlayPause, Escape, Volume, Close };

// One row of a key table: the key, what it does and, for skips and volume, the signed amount.
struct KeyBinding
{
    int key;
    Command command;
    int amount = 0; ///< seconds for a skip, points for the volume
};

// No modifier (Shift is not looked at).
constexpr KeyBinding PlainKeys[] = {
    { Qt::Key_F, Command::FullScreen },
    { Qt::Key_G, Command::Skip, 60 },
    { Qt::Key_L, Command::BackToStart },
    { Qt::Key_M, Command::Mute },
    { Qt::Key_Space, Command::PlayPause },
    { Qt::Key_Escape, Command::Escape },
    { Qt::Key_F7, Command::Skip, -30 },
    { Qt::Key_F9, Command::Skip, 30 },
    { Qt::Key_Left, Command::Skip, -10 },
    { Qt::Key_Right, Command::Skip, 10 },
    { Qt::Key_Down, Command::Volume, -5 },
    { Qt::Key_Up, Command::Volume, 5 },
};

// With Ctrl, whatever else is held.
constexpr KeyBinding CommandKeys[] = {
    { Qt::Key_Left, Command::Skip, -60 },
    { Qt::Key_Right, Command::Skip, 60 },
    { Qt::Key_Down, Command::Volume, -10 },
    { Qt::Key_Up, Command::Volume, 10 },
    { Qt::Key_W, Command::Close },
    { Qt::Key_F, Command::FullScreen },
    { Qt::Key_Return, Command::FullScreen },
    { Qt::Key_Enter, Command::FullScreen },
};

// The result points into a static table, so it stays valid; null means the key has no command
// there.
template <std::size_t N> const KeyBinding* bindingOf(const KeyBinding (&table)[N], int key)
{
    const auto* found
        = std::find_if(std::begin(table), std::end(table), [key](const KeyBinding& b) { return b.key == key; });
    return found == std::end(table) ? nullptr : found;
}

} // namespace

PlayerChrome::PlayerChrome(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{
}

void PlayerChrome::setPlayer(NativePlayer* player)
{
    rebindSource(this, m_player, player, [this](NativePlayer* source) {
        connect(source, &NativePlayer::isPlayingChanged, this, &PlayerChrome::playingChanged);
    });
}

// A reveal before the picture started playing found nothing to hide: playing arms the delay again.
void PlayerChrome::playingChanged()
{
    // While the controls are held, a start of playing must not arm the delay, or they would vanish
    // in the middle of a drag.
    if (m_player && m_player->isPlaying() && m_controlsVisible && !m_held)
        hideLater(++m_hideGeneration);
}

void PlayerChrome::setFullScreen(bool fullScreen)
{
    if (m_isFullScreen == fullScreen)
        return;
    m_isFullScreen = fullScreen;
    Q_EMIT isFullScreenChanged();
}

void PlayerChrome::setControlsVisible(bool visible)
{
    if (m_controlsVisible == visible)
        return;
    m_controlsVisible = visible;
    Q_EMIT controlsVisibleChanged();
}

void PlayerChrome::reveal()
{
    m_held = false;
    setControlsVisible(true);
    // The new number outdates earlier waits. After reveals at 0 s and 2 s, the first wait wakes at
    // 3 s and stops, and the second hides at 5 s.
    hideLater(++m_hideGeneration);
}

QCoro::Task<> PlayerChrome::hideLater(quint64 generation)
{
    // The object may be gone when the sleep ends, so it is tested before any member is read.
    QPointer self(this);
    co_await m_clock.sleep(HideDelay);
    // Paused at this moment, the controls stay; `playingChanged()` starts a new delay when playing
    // resumes.
    if (!self || generation != m_hideGeneration || !m_player || !m_player->isPlaying())
        co_return;
    setControlsVisible(false);
    hideCursor();
}

void PlayerChrome::stopHiding()
{
    m_held = true;
    // Voids a delay already running; `m_held` only keeps a start of playing from arming another.
    ++m_hideGeneration;
    setControlsVisible(true);
}

void PlayerChrome::escape()
{
    // Asks the window itself rather than `m_isFullScreen`, which is written from outside.
    if (m_window && m_window->visibility() == QWindow::FullScreen && !m_closesFromFullScreen)
        toggleFullScreen();
    else if (m_player)
        m_player->close();
}

void PlayerChrome::toggleFullScreen()
{
    if (!m_window)
        return;
    if (m_window->visibility() == QWindow::FullScreen)
        m_window->showNormal();
    else
        m_window->showFullScreen();
}

void PlayerChrome::broughtForward()
{
    m_broughtForwardAt = m_clock.monotonic();
}

void PlayerChrome::pictureClicked()
{
    const std::chrono::milliseconds interval(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // The mark is taken and cleared together, so it can swallow one click at most, and a late
    // click clears it too.
    const auto forwardAt = std::exchange(m_broughtForwardAt, std::nullopt);
    // With an interval of 400 ms, a click 300 ms after coming forward is dropped, while one after
    // 500 ms goes on to play or pause.
    if (forwardAt && m_clock.monotonic() - *forwardAt <= interval)
        return;
    togglePlayLater(++m_clickGeneration);
}

QCoro::Task<> PlayerChrome::togglePlayLater(quint64 generation)
{
    QPointer self(this);
    co_await m_clock.sleep(std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval()));
    if (!self || generation != m_clickGeneration || !m_player)
        co_return;
    m_player->togglePlay();
}

void PlayerChrome::pictureDoubleClicked()
{
    // The first click of the pair may still be waiting to play or pause; without this it would do
    // so after the window has changed.
    ++m_clickGeneration;
    toggleFullScreen();
}

void PlayerChrome::startWatchingInput()
{
    if (m_watched == m_window)
        return;
    // The former window loses the filter before `m_watched` moves on, since that pointer is the
    // only record of it.
    stopWatchingInput();
    m_watched = m_window;
    if (m_watched)
        m_watched->installEventFilter(this);
}

void PlayerChrome::stopWatchingInput()
{
    // Voids the pending hide, which would otherwise still blank the cursor after the watching
    // ends.
    ++m_hideGeneration;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = nullptr;
}

void PlayerChrome::hideCursor()
{
    if (!m_window)
        return;
    m_window->setCursor(Qt::BlankCursor);
    // Set only once a window's cursor was really blanked, so `showCursor()` does nothing the rest
    // of the time.
    m_cursorHidden = true;
}

void PlayerChrome::showCursor()
{
    if (!m_cursorHidden)
        return;
    m_cursorHidden = false;
    if (m_window)
        m_window->unsetCursor();
}

bool PlayerChrome::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_watched)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        showCursor();
        reveal();
        // Mouse events are only observed: returning false lets them reach the items of the window.
        return false;
    case QEvent::KeyRelease:
        (void)m_repeats.follow(*static_cast<QKeyEvent*>(event));
        return false;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Followed before the popup is looked for, so strokes that go to a menu or dialog are
        // counted too.
        const bool repeated = m_repeats.follow(*key);
        QObject* popup = focusedPopup();
        if (!popup)
            return handleKey(key->key(), key->modifiers(), repeated);
        // An open menu or dialog of the window takes its keys (Escape closes it, not the player),
        // but Space over a menu plays or pauses as ever, and the menu goes.
        if (!popup->inherits("QQuickMenu") || key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier)
            return false;
        // Called by name, as the popup is known here only as a `QObject`.
        QMetaObject::invokeMethod(popup, "dismiss");
        return handleKey(key->key(), key->modifiers(), repeated);
    }
    default:
        return false;
    }
}

QObject* PlayerChrome::focusedPopup() const
{
    auto* window = qobject_cast<QQuickWindow*>(m_watched.data());
    QQuickItem* frame = window ? window->activeFocusItem() : nullptr;
    // Climbs from the focused item to the nearest enclosing popup frame; reaching the root without
    // one means no popup has the focus.
    while (frame && !frame->inherits("QQuickPopupItem"))
        frame = frame->parentItem();
    if (!frame)
        return nullptr;
    // The frame is the popup's own item, which holds its content.
    const QList<QObject*> objects = window->findChildren<QObject*>();
    const auto popup = std::find_if(objects.cbegin(), objects.cend(), [frame](const QObject* object) {
        const auto* content = object->inherits("QQuickPopup") ? object->property("contentItem").value<QQuickItem*>() : nullptr;
        return content && content->parentItem() == frame;
    });
    // If no popup object matches, the frame itself is returned. It is still not null, so the keys
    // stay with the popup, but it is no menu, so Space is left to it as well.
    return popup != objects.cend() ? *popup : frame;
}

bool PlayerChrome::handleKey(int key, Qt::KeyboardModifiers modifiers, bool repeated)
{
    if (!m_player)
        return false;
    // Comes before the lookup, so a key without a command shows the controls too. It also ends a
    // hold made by `stopHiding()`.
    reveal();
    const KeyBinding* binding = nullptr;
    // Ctrl is tested first, so Ctrl+Alt+F still finds the Ctrl table. Alt or Meta without Ctrl
    // finds no binding, and the key goes on to the window.
    if (modifiers.testFlag(Qt::ControlModifier))
        binding = bindingOf(CommandKeys, key);
    else if (!modifiers.testAnyFlags(Qt::AltModifier | Qt::MetaModifier))
        binding = bindingOf(PlainKeys, key);
    if (!binding)
        return false;
    if (repeated && binding->command != Command::Skip && binding->command != Command::Volume)
        return true; // a toggle held down would flip at every repeat
    switch (binding->command) {
    case Command::FullScreen:
        toggleFullScreen();
        break;
    case Command::Skip:
        m_player->skip(binding->amount);
        break;
    case Command::BackToStart:
        m_player->seek(0);
        break;
    case Command::Mute:
        m_player->toggleMute();
        break;
    case Command::PlayPause:
        m_player->togglePlay();
        break;
    case Command::Escape:
        escape();
        break;
    case Command::Volume:
        changeVolume(binding->amount);
        break;
    case Command::Close:
        m_player->close();
        break;
    }
    return true;
}

void PlayerChrome::changeVolume(int step)
{
    // The player is not tested here: `handleKey()` has done so. The sum is kept within 0 to 100,
    // so 97 plus 5 gives 100 and 3 minus 10 gives 0.
    m_player->setVolume(std::clamp(m_player->volume() + step, 0, 100));
}
