#pragma once

#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The first run's last step: the handle friends will find the user by, kept normalised while it
/// is typed, an optional display name, and the claim. A claimed handle publishes the profile, and
/// the root gate opens the library: the step itself goes nowhere. Signing out leads back to the
/// account step.
class HandleStepModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(SocialService* social READ social WRITE setSocial NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(AccountService* account READ account WRITE setAccount NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(QString handle READ handle WRITE setHandle NOTIFY changed FINAL)
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY changed FINAL)
    /// The service's error, else what is wrong with the handle's length; empty when nothing is.
    Q_PROPERTY(QString message READ message NOTIFY changed FINAL)
    Q_PROPERTY(bool isBlocked READ isBlocked NOTIFY changed FINAL)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY changed FINAL)

public:
    static inline const QString TooShort = QStringLiteral("Au moins trois caractères.");
    static inline const QString TooLong = QStringLiteral("Vingt caractères au plus.");

    explicit HandleStepModel(QObject* parent = nullptr);

    [[nodiscard]] SocialService* social() const { return m_social; }
    void setSocial(SocialService* social);
    [[nodiscard]] AccountService* account() const { return m_account; }
    void setAccount(AccountService* account);
    [[nodiscard]] QString handle() const { return m_handle; }
    /// Keeps only what a handle may hold: "Élodie M." becomes "elodiem".
    void setHandle(const QString& handle);
    [[nodiscard]] QString displayName() const { return m_displayName; }
    void setDisplayName(const QString& name);

    [[nodiscard]] qsizetype handleLength() const { return SocialService::normalize(m_handle).size(); }
    [[nodiscard]] QString message() const;
    [[nodiscard]] bool isWorking() const { return m_social && m_social->isWorking(); }
    [[nodiscard]] bool isBlocked() const;

    /// "Entrer dans Vimbo": claims the handle with the display name as typed, returns at once.
    Q_INVOKABLE void claim();
    Q_INVOKABLE void signOut();

Q_SIGNALS:
    void sourcesChanged();
    void changed();

private:
    [[nodiscard]] bool lengthFits() const;

    QPointer<SocialService> m_social;
    QPointer<AccountService> m_account;
    QString m_handle;
    QString m_displayName;
};
