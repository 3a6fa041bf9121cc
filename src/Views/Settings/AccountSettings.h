#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AppContainer;

/// The "Compte" page: the sign-in (or account creation) form, the signed-in account with the state
/// of its sync, signing out, the sharing switches, and the server in use. The page shows the whole
/// view, or only the account part (`only` "compte") or only the sync part ("synchronisation").
class AccountSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppContainer* container READ container WRITE setContainer NOTIFY changed FINAL)
    Q_PROPERTY(QString only READ only WRITE setOnly NOTIFY changed FINAL)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed FINAL)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed FINAL)
    Q_PROPERTY(bool isCreating READ isCreating NOTIFY changed FINAL)

    Q_PROPERTY(bool showsSignIn READ showsSignIn NOTIFY changed FINAL)
    Q_PROPERTY(bool showsAccount READ showsAccount NOTIFY changed FINAL)
    Q_PROPERTY(bool showsSyncSections READ showsSyncSections NOTIFY changed FINAL)
    Q_PROPERTY(bool showsDeviceSections READ showsDeviceSections NOTIFY changed FINAL)
    Q_PROPERTY(QString signInTitle READ signInTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString switchTitle READ switchTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed FINAL)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY changed FINAL)
    Q_PROPERTY(QString lastError READ lastError NOTIFY changed FINAL)
    Q_PROPERTY(QString notice READ notice NOTIFY changed FINAL)

    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY changed FINAL)
    Q_PROPERTY(QString accountName READ accountName NOTIFY changed FINAL)
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY changed FINAL)
    Q_PROPERTY(QString syncLabel READ syncLabel NOTIFY changed FINAL)
    Q_PROPERTY(QString syncFailure READ syncFailure NOTIFY changed FINAL)

    Q_PROPERTY(bool hasServer READ hasServer NOTIFY changed FINAL)
    /// The address the account talks to, or "Aucun serveur configuré".
    Q_PROPERTY(QString server READ server NOTIFY changed FINAL)
    /// What became of the last address typed: a refusal, or when it takes effect.
    Q_PROPERTY(QString serverStatus READ serverStatus NOTIFY changed FINAL)
    Q_PROPERTY(bool serverRefused READ serverRefused NOTIFY changed FINAL)

    /// The phone server's state under the sharing switch: "Serveur prêt sur le port 7345", that the
    /// phone will not find it by itself (with the address to type), why it could not start, or
    /// nothing while it is off. `sharingFailed` unless it runs announced.
    Q_PROPERTY(QString sharingStatus READ sharingStatus NOTIFY changed FINAL)
    Q_PROPERTY(bool sharingFailed READ sharingFailed NOTIFY changed FINAL)

public:
    /// Passwords shorter than this are not sent.
    static constexpr int MinimumPassword = 6;

    explicit AccountSettings(QObject* parent = nullptr);

    [[nodiscard]] AppContainer* container() const { return m_container; }
    void setContainer(AppContainer* container);
    [[nodiscard]] QString only() const { return m_only; }
    void setOnly(const QString& only);
    [[nodiscard]] QString email() const { return m_email; }
    void setEmail(const QString& email);
    [[nodiscard]] QString password() const { return m_password; }
    void setPassword(const QString& password);
    [[nodiscard]] bool isCreating() const { return m_creating; }

    [[nodiscard]] bool showsSignIn() const;
    [[nodiscard]] bool showsAccount() const;
    [[nodiscard]] bool showsSyncSections() const;
    [[nodiscard]] bool showsDeviceSections() const;
    [[nodiscard]] QString signInTitle() const;
    [[nodiscard]] QString primaryTitle() const;
    [[nodiscard]] QString switchTitle() const;
    [[nodiscard]] bool canSubmit() const;
    [[nodiscard]] bool isWorking() const;
    [[nodiscard]] QString lastError() const;
    [[nodiscard]] QString notice() const;
    [[nodiscard]] bool isSignedIn() const;
    [[nodiscard]] QString accountName() const;
    [[nodiscard]] bool isSyncing() const;
    [[nodiscard]] QString syncLabel() const;
    [[nodiscard]] QString syncFailure() const;
    [[nodiscard]] bool hasServer() const;
    [[nodiscard]] QString server() const;
    [[nodiscard]] QString serverStatus() const { return m_serverStatus; }
    [[nodiscard]] bool serverRefused() const { return m_serverRefused; }
    [[nodiscard]] QString sharingStatus() const;
    /// The server was asked to start and could not.
    [[nodiscard]] bool sharingFailed() const;

    /// "Synchronisation en cours…", "Synchronisé " and the relative date, or "Jamais synchronisé".
    [[nodiscard]] static QString syncLabel(bool syncing, const std::optional<QDateTime>& lastSync, const QDateTime& now);

    /// Signs in or creates the account with the typed address (blanks around it dropped) and
    /// password; once signed in, the password is emptied and a sync runs.
    Q_INVOKABLE void submit();
    /// Between signing in and creating an account; the account's error and notice are cleared.
    Q_INVOKABLE void switchMode();
    Q_INVOKABLE void synchronize();
    Q_INVOKABLE void signOut();
    /// Keeps the address for the next launch: https, or http to this machine; anything else is
    /// refused with the reason. An empty text forgets the address.
    Q_INVOKABLE void chooseServer(const QString& text);

Q_SIGNALS:
    void changed();

private:
    void follow();
    void submitted();

    QPointer<AppContainer> m_container;
    QString m_only;
    QString m_email;
    QString m_password;
    bool m_creating = false;
    QString m_serverStatus;
    bool m_serverRefused = false;
};
