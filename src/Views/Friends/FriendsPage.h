#pragma once

#include "App/AppState.h"
#include "Services/Account/SocialService.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

struct Friend;

/// The friends page: the own handle, the friends in the service's order, opening a friend's page
/// and removing a friend whose link is not pinned. Refreshes the social state each time it shows.
class FriendsPage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SocialService* social READ social WRITE setSocial NOTIFY socialChanged FINAL)
    Q_PROPERTY(AppState* appState READ appState WRITE setAppState NOTIFY appStateChanged FINAL)
    Q_PROPERTY(AccountService* account READ account WRITE setAccount NOTIFY accountChanged FINAL)
    /// Friends belong to an account: signed out, the page says so before anything is tried.
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY accountChanged FINAL)
    /// The own handle without "@"; empty without a profile (the "Vous êtes" line goes).
    Q_PROPERTY(QString ownHandle READ ownHandle NOTIFY socialStateChanged FINAL)
    /// One map per friend: `userID`, `handle`, `name`, `displayName` (trimmed, empty when blank),
    /// `handleLine` (empty when `name` is already the handle), `initial`, `pinned`, `owner`.
    Q_PROPERTY(QVariantList friends READ friends NOTIFY socialStateChanged FINAL)

public:
    explicit FriendsPage(QObject* parent = nullptr);

    [[nodiscard]] SocialService* social() const { return m_social; }
    void setSocial(SocialService* social);
    [[nodiscard]] AppState* appState() const { return m_appState; }
    void setAppState(AppState* appState);
    [[nodiscard]] AccountService* account() const { return m_account; }
    void setAccount(AccountService* account);
    [[nodiscard]] bool isSignedIn() const { return m_account && m_account->isSignedIn(); }
    [[nodiscard]] QString ownHandle() const;
    [[nodiscard]] QVariantList friends() const;

    /// The row of one friend, as `friends` lists it.
    [[nodiscard]] static QVariantMap row(const Friend& person);

    Q_INVOKABLE void refresh();
    /// Pushes the page of the friend with this handle.
    Q_INVOKABLE void open(const QString& handle) const;
    /// Removes the friend with this account id, at once; a pinned link is never removed.
    Q_INVOKABLE void remove(const QString& userID);

Q_SIGNALS:
    void socialChanged();
    void appStateChanged();
    void accountChanged();
    void socialStateChanged();

private:
    QPointer<SocialService> m_social;
    QPointer<AppState> m_appState;
    QPointer<AccountService> m_account;
};
