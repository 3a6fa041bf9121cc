#pragma once

#include "Services/Account/AccountService.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The first run's account step: signing in with an address or a handle, creating an account,
/// or asking for a reset link. It collects the two texts, decides when the main button may be
/// pressed and calls the account service; what the user then sees (busy, error, notice, signed
/// in) is the service's own published state. Announces `done` when a session appears.
class AccountStepModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AccountService* account READ account WRITE setAccount NOTIFY accountChanged FINAL)
    /// The mode picker's segment: 0 signing in, 1 creating an account.
    Q_PROPERTY(int segment READ segment NOTIFY changed FINAL)
    /// The reset link has left: the form gives way to what to do next.
    Q_PROPERTY(bool isSent READ isSent NOTIFY changed FINAL)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed FINAL)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed FINAL)
    Q_PROPERTY(bool isReady READ isReady NOTIFY changed FINAL)
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed FINAL)
    Q_PROPERTY(QString identifierLabel READ identifierLabel NOTIFY changed FINAL)
    Q_PROPERTY(QString identifierPrompt READ identifierPrompt NOTIFY changed FINAL)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed FINAL)
    Q_PROPERTY(QString linkText READ linkText NOTIFY changed FINAL)
    /// The picker between signing in and creating an account, and the password field.
    Q_PROPERTY(bool showsPicker READ showsPicker NOTIFY changed FINAL)
    Q_PROPERTY(bool showsPassword READ showsPassword NOTIFY changed FINAL)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY changed FINAL)
    /// The service's error, else its notice; empty when it has nothing to say.
    Q_PROPERTY(QString message READ message NOTIFY changed FINAL)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY changed FINAL)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed FINAL)
    /// Under the password field: why a password too short keeps the button grey; empty otherwise.
    Q_PROPERTY(QString passwordNote READ passwordNote NOTIFY changed FINAL)
    /// Nobody has used the program on this computer yet: signing in welcomes, not welcomes back.
    Q_PROPERTY(bool newcomer READ newcomer WRITE setNewcomer NOTIFY changed FINAL)

public:
    enum class Mode { signUp, signIn, forgot, sent };
    Q_ENUM(Mode)

    static constexpr qsizetype MinimumIdentifier = 3;
    static constexpr qsizetype MinimumPassword = 6;

    /// What the step says in one mode.
    struct Texts
    {
        QString title;
        QString subtitle;
        QString identifierLabel;
        QString identifierPrompt;
        QString button; ///< none once the link has left
        QString link;
    };

    explicit AccountStepModel(QObject* parent = nullptr);

    [[nodiscard]] AccountService* account() const { return m_account; }
    void setAccount(AccountService* account);
    [[nodiscard]] Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    [[nodiscard]] QString email() const { return m_email; }
    void setEmail(const QString& email);
    [[nodiscard]] QString password() const { return m_password; }
    void setPassword(const QString& password);

    [[nodiscard]] bool newcomer() const { return m_newcomer; }
    void setNewcomer(bool newcomer);

    [[nodiscard]] static Texts texts(Mode mode, bool newcomer = false);
    /// Whether the main button may be pressed in `mode` with these texts.
    [[nodiscard]] static bool isReady(Mode mode, const QString& email, const QString& password);
    [[nodiscard]] bool isReady() const { return isReady(m_mode, m_email, m_password); }
    /// What the password field says of `password` in `mode`: nothing while it is long enough or
    /// absent, nor while it is empty until a press of the button was refused.
    [[nodiscard]] static QString passwordNote(Mode mode, const QString& password, bool refused);
    [[nodiscard]] QString passwordNote() const { return passwordNote(m_mode, m_password, m_refused); }
    [[nodiscard]] QString title() const { return texts(m_mode, m_newcomer).title; }
    [[nodiscard]] QString subtitle() const { return texts(m_mode, m_newcomer).subtitle; }
    [[nodiscard]] QString identifierLabel() const { return texts(m_mode, m_newcomer).identifierLabel; }
    [[nodiscard]] QString identifierPrompt() const { return texts(m_mode, m_newcomer).identifierPrompt; }
    [[nodiscard]] QString buttonText() const { return texts(m_mode, m_newcomer).button; }
    [[nodiscard]] QString linkText() const { return texts(m_mode, m_newcomer).link; }
    [[nodiscard]] int segment() const { return m_mode == Mode::signUp ? 1 : 0; }
    [[nodiscard]] bool isSent() const { return m_mode == Mode::sent; }
    [[nodiscard]] bool showsPicker() const { return m_mode == Mode::signIn || m_mode == Mode::signUp; }
    [[nodiscard]] bool showsPassword() const { return showsPicker(); }
    [[nodiscard]] bool isWorking() const { return m_account && m_account->isWorking(); }
    [[nodiscard]] QString message() const;
    [[nodiscard]] bool messageIsError() const { return m_account && m_account->lastError().has_value(); }
    [[nodiscard]] bool canSubmit() const { return !isWorking() && isReady(); }

    /// Starts the mode's operation with the texts as they are now and returns at once; refused
    /// while the texts are not ready, which an empty password field then explains.
    Q_INVOKABLE void submit();
    /// The picker's segment chosen: 0 signing in, 1 creating an account.
    Q_INVOKABLE void pick(int segment);
    /// "Revenir à la connexion" once the link has left.
    Q_INVOKABLE void backToSignIn() { setMode(Mode::signIn); }
    /// "Mot de passe oublié ?" in the form's two first modes, "Revenir à la connexion" otherwise.
    Q_INVOKABLE void followLink();

Q_SIGNALS:
    void accountChanged();
    void changed();
    /// The account service holds a session it did not hold before.
    void done();

private:
    QCoro::Task<> run(Mode mode, QString email, QString password);
    void sessionChanged();

    QPointer<AccountService> m_account;
    Mode m_mode = Mode::signIn;
    QString m_email;
    QString m_password;
    bool m_wasSignedIn = false;
    bool m_refused = false; ///< a submission was refused: an empty password now says why too
    bool m_newcomer = false;
};
