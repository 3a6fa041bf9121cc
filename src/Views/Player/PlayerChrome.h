#pragma once

#include "Components/KeyRepeats.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

class Clock;
class NativePlayer;

/// Decides when the player's controls show, follows full screen, and turns the mouse and the keys
/// of the player window into player commands. Controls hide 3 s after the last mouse or key
/// activity or the start of playing, while playing, taking the cursor with them until the mouse moves. Keys are matched by
/// their meaning, so that every keyboard layout finds F, L, M and W where it prints them; Ctrl plays
/// the part of the command key. Lives on the GUI thread for the whole run.
class PlayerChrome : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Le chrome du lecteur vient de la fenêtre du lecteur.")
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY controlsVisibleChanged FINAL)
    Q_PROPERTY(bool isFullScreen READ isFullScreen NOTIFY isFullScreenChanged FINAL)

public:
    static constexpr std::chrono::milliseconds HideDelay { 3000 };

    explicit PlayerChrome(Clock& clock, QObject* parent = nullptr);

    PlayerChrome(const PlayerChrome&) = delete;
    PlayerChrome& operator=(const PlayerChrome&) = delete;

    [[nodiscard]] bool controlsVisible() const { return m_controlsVisible; }
    [[nodiscard]] bool isFullScreen() const { return m_isFullScreen; }
    /// Written by the player window as it enters and leaves full screen.
    void setFullScreen(bool fullScreen);

    [[nodiscard]] QWindow* window() const { return m_window; }
    void setWindow(QWindow* window) { m_window = window; }
    [[nodiscard]] NativePlayer* player() const { return m_player; }
    /// The player whose start of playing arms the hiding too.
    void setPlayer(NativePlayer* player);

    /// Shows the controls and restarts the hiding delay.
    Q_INVOKABLE void reveal();
    /// Keeps the controls shown until the next `reveal()` (while the timeline is dragged).
    Q_INVOKABLE void stopHiding();
    /// Leaves full screen; outside it, closes the player. A film begun from the TV mode closes from
    /// full screen too: the TV screen lies under it, where the user goes back.
    Q_INVOKABLE void escape();
    /// Whether Escape closes the player from full screen (a film played from the TV mode).
    void setClosesFromFullScreen(bool closes) { m_closesFromFullScreen = closes; }
    /// The window's own full-screen toggle; nothing without a window.
    Q_INVOKABLE void toggleFullScreen();
    /// A click on the picture plays or pauses, once the double-click interval has passed without a
    /// second click; unless it ends the double click that brought the window forward.
    Q_INVOKABLE void pictureClicked();
    /// The window came forward at a click made elsewhere (« Lire », an episode's row): when that
    /// click was a double click's first, its second lands on the picture now under the pointer.
    void broughtForward();
    /// A double click on the picture only toggles full screen.
    Q_INVOKABLE void pictureDoubleClicked();

    /// Watches the mouse and the keys of the window given by `setWindow()`.
    void startWatchingInput();
    Q_INVOKABLE void stopWatchingInput();
    /// Gives the cursor back at once, rather than at the next mouse move.
    void showCursor();

    /// Runs the command of a key; false when the key is not the player's (it then goes on). A key
    /// held down moves and turns the volume at each repeat; its other commands act once a stroke.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers, bool repeated = false);

Q_SIGNALS:
    void controlsVisibleChanged();
    void isFullScreenChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> hideLater(quint64 generation);
    QCoro::Task<> togglePlayLater(quint64 generation);
    void setControlsVisible(bool visible);
    void playingChanged();
    void hideCursor();
    void changeVolume(int step);
    /// The open menu or dialog that holds the window's keyboard focus, if any.
    [[nodiscard]] QObject* focusedPopup() const;

    Clock& m_clock;
    QPointer<QWindow> m_window;
    QPointer<QWindow> m_watched;
    KeyRepeats m_repeats;
    QPointer<NativePlayer> m_player;
    bool m_controlsVisible = true;
    bool m_isFullScreen = false;
    bool m_closesFromFullScreen = false;
    bool m_cursorHidden = false;
    bool m_held = false; ///< kept shown by `stopHiding()` until the next `reveal()`
    quint64 m_hideGeneration = 0; ///< moving it on cancels the pending hide
    quint64 m_clickGeneration = 0; ///< moving it on cancels the pending play or pause
    std::optional<std::chrono::milliseconds> m_broughtForwardAt;
};
