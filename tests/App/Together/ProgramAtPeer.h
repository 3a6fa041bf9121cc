#pragma once

#include "App/AppContainer.h"
#include "FakeHttpServer.h"
#include "PeerFixture.h"
#include "Player/PlayerWindowController.h"
#include "Services/Account/AccountSession.h"
#include "TestSandbox.h"

#include <QQmlApplicationEngine>
#include <QStringList>
#include <memory>

class NativePlayer;
class QQuickItem;
class QQuickWindow;

inline const QString FilmTitle = QStringLiteral("Le Règne animal");
inline const QString FilmFile = QStringLiteral("Le.Règne.animal.2023.1080p.mkv");

/// A minute of picture whose every frame is a key frame (seeks land at once), noisy enough to pass
/// the scanner's smallest film size.
QString scannableClip();

/// One running program: its sandbox (the environment's XDG folders while it is made), composition
/// root, main window and player window, as the entry point makes them, signed in at the backend's
/// test peer. Its library holds a copy of the clip at each of `videos` (below its library folder,
/// each another title).
class Program
{
public:
    struct Account
    {
        AccountSession session;
        QString handle;
        QString displayName;
    };

    Program(const QString& peer, const Account& account, const QString& clip, const QString& metadata,
        const QStringList& videos = { QStringLiteral("Films/") + FilmFile });
    ~Program();

    [[nodiscard]] bool ready() const { return m_window != nullptr; }
    [[nodiscard]] AppContainer& container() const { return *m_container; }
    [[nodiscard]] NativePlayer& player() const;
    /// The library's one title (the first, when it holds several).
    [[nodiscard]] QString filmID() const;

    /// The visible item of that name in the main window (loaders and sheets included).
    [[nodiscard]] QQuickItem* shown(const QString& name) const;
    [[nodiscard]] bool waitShown(const QString& name) const;
    /// Presses a visible button, as a click would.
    void press(const QString& name) const;
    /// Double clicks the middle of a visible item with the mouse.
    void doubleClick(const QString& name) const;
    /// Types into a visible text field, key by key.
    void type(const QString& name, const QString& text) const;
    [[nodiscard]] QString textOf(const QString& name) const;
    /// The texts of the banners over the main window.
    [[nodiscard]] QStringList bannerTexts() const;
    [[nodiscard]] QQuickWindow* playerWindow() const { return m_playerWindow->window(); }
    void save(const QString& name) const;

private:
    TestSandbox m_sandbox;
    std::unique_ptr<AppContainer> m_container;
    QQmlApplicationEngine m_engine;
    QQuickWindow* m_window = nullptr;
    std::unique_ptr<PlayerWindowController> m_playerWindow;
};

/// The backend's test peer, the clip every program's library copies, and a stand-in for the
/// metadata services.
class ProgramsAtPeerTest : public PeerFixture
{
protected:
    void SetUp() override;
    /// A signed-up account with its profile on the backend, as a user who finished the welcome.
    [[nodiscard]] Program::Account withProfile(const QString& email, const QString& handle, const QString& displayName);
    /// A program of that account, its library holding `videos` (the film when none is given).
    [[nodiscard]] std::unique_ptr<Program> programOf(const Program::Account& account, const QStringList& videos = {});

    FakeHttpServer m_metadata;
    QString m_clip;
};
