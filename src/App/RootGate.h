#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <optional>

class AppContainer;

/// What fills the main window: the onboarding while a server is set and the user is signed out or
/// has no profile yet (no account is asked for without a server), the TV mode
/// while it is on, the main window's browser otherwise. Keeps the two TV-mode switches equal (the
/// container's, which the phone sets, and the navigation state's, which the menu sets), puts the
/// main window into full screen with TV mode and out of it after, and leaves TV mode when the user
/// takes the window out of full screen. Hidden while a film plays in its place, the window stays
/// hidden whatever TV mode does meanwhile, and takes the last switch when it is shown again.
class RootGate : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AppContainer* container READ container WRITE setContainer NOTIFY containerChanged FINAL)
    /// The main window, whose full screen follows TV mode (never the player's window).
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged FINAL)
    Q_PROPERTY(Screen screen READ screen NOTIFY screenChanged FINAL)
    Q_PROPERTY(bool showsMain READ showsMain NOTIFY screenChanged FINAL)
    Q_PROPERTY(bool showsTVMode READ showsTVMode NOTIFY screenChanged FINAL)
    /// The new-password sheet, over whatever the window shows, while a recovery link waits.
    Q_PROPERTY(bool showsRecovery READ showsRecovery NOTIFY recoveryChanged FINAL)

public:
    enum class Screen { onboarding, tvMode, main };
    Q_ENUM(Screen)

    /// The gate: no account or no profile gives the onboarding, whatever TV mode says.
    [[nodiscard]] static Screen screenFor(bool signedIn, bool hasProfile, bool tvMode);

    explicit RootGate(QObject* parent = nullptr);

    [[nodiscard]] AppContainer* container() const { return m_container; }
    void setContainer(AppContainer* container);
    [[nodiscard]] QWindow* window() const { return m_window; }
    void setWindow(QWindow* window);
    [[nodiscard]] Screen screen() const;
    [[nodiscard]] bool showsMain() const { return screen() == Screen::main; }
    [[nodiscard]] bool showsTVMode() const { return screen() == Screen::tvMode; }
    [[nodiscard]] bool showsRecovery() const;

    /// The new-password sheet was closed, by any means: the waiting link is forgotten.
    Q_INVOKABLE void dismissRecovery();

    /// The window configurator's report of the window's full screen. Only a real exit (full screen
    /// announced before, not any more) leaves TV mode: a window on its way into full screen may
    /// still report that it is not, and one hidden while a film plays in its place says nothing.
    Q_INVOKABLE void fullScreenAnnounced(bool full);

Q_SIGNALS:
    void containerChanged();
    void windowChanged();
    void screenChanged();
    void recoveryChanged();

private:
    void phoneSwitched();
    void menuSwitched();
    void setFullScreen(bool on);
    void windowShown(bool visible);
    [[nodiscard]] bool steppedAsideForAFilm() const;

    QPointer<AppContainer> m_container;
    QPointer<QWindow> m_window;
    bool m_announcedFull = false;
    bool m_wasMaximized = false; ///< restored when full screen ends
    std::optional<bool> m_fullScreenWhenShown; ///< a switch made while the window stood aside
};
