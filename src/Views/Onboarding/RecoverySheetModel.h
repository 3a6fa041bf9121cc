#pragma once

#include "Services/Account/AccountService.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

/// The new-password sheet opened by a recovery link: the password typed twice, what stops it, and
/// the change or the cancellation through the account service, whose pending token decides whether
/// the sheet is up.
class RecoverySheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AccountService* account READ account WRITE setAccount NOTIFY accountChanged FINAL)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed FINAL)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY changed FINAL)
    /// The line under the fields: the service's error, else the problem once a confirmation is typed.
    Q_PROPERTY(QString message READ message NOTIFY changed FINAL)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY changed FINAL)
    Q_PROPERTY(bool canChange READ canChange NOTIFY changed FINAL)

public:
    static constexpr qsizetype MinimumPassword = 6;
    static inline const QString TooShort = QStringLiteral("Six caractères au moins.");
    static inline const QString Mismatch = QStringLiteral("Les deux ne correspondent pas.");

    explicit RecoverySheetModel(QObject* parent = nullptr);

    [[nodiscard]] AccountService* account() const { return m_account; }
    void setAccount(AccountService* account);
    [[nodiscard]] QString password() const { return m_password; }
    void setPassword(const QString& password);
    [[nodiscard]] QString confirmation() const { return m_confirmation; }
    void setConfirmation(const QString& confirmation);

    /// What keeps the two texts from being a new password; none when nothing does.
    [[nodiscard]] static std::optional<QString> problem(const QString& password, const QString& confirmation);
    [[nodiscard]] QString message() const;
    [[nodiscard]] bool isWorking() const { return m_account && m_account->isWorking(); }
    [[nodiscard]] bool canChange() const;

    /// Sends the password with the pending token and returns at once.
    Q_INVOKABLE void change();
    /// Forgets the pending token: the sheet goes, and a new link is needed.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void accountChanged();
    void changed();

private:
    [[nodiscard]] static bool same(const QString& first, const QString& second);

    QPointer<AccountService> m_account;
    QString m_password;
    QString m_confirmation;
};
