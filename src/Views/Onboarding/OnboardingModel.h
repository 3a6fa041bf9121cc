#pragma once

#include "Persistence/AppSettings.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The first-run wizard's steps: which one shows, the progress dots and the card's width, the
/// hand-over from one step to the next, and the step kept in line with the account: signed in
/// without a profile leads to the handle, signed out on the account or handle leads back to the
/// account. A new wizard starts on the folders.
class OnboardingModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AccountService* account READ account WRITE setAccount NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(SocialService* social READ social WRITE setSocial NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(AppSettings* settings READ settings WRITE setSettings NOTIFY sourcesChanged FINAL)
    /// "welcome", "folders", "cleanup", "account" or "handle".
    Q_PROPERTY(QString stepName READ stepName NOTIFY stepChanged FINAL)
    /// One map per step, in order: `lit` and `current`.
    Q_PROPERTY(QVariantList dots READ dots NOTIFY stepChanged FINAL)
    Q_PROPERTY(int cardWidth READ cardWidth NOTIFY stepChanged FINAL)
    /// "Continuer" of the folders step: a films or a series folder is known.
    Q_PROPERTY(bool foldersChosen READ foldersChosen NOTIFY foldersChanged FINAL)
    /// No library folder was known when the wizard started: nobody has used the program on this
    /// computer yet (one who signed out keeps the folders).
    Q_PROPERTY(bool firstLaunch READ firstLaunch NOTIFY firstLaunchChanged FINAL)

public:
    enum class Step { welcome, folders, cleanup, account, handle };
    static constexpr int StepCount = 5;

    explicit OnboardingModel(QObject* parent = nullptr);

    [[nodiscard]] AccountService* account() const { return m_account; }
    void setAccount(AccountService* account);
    [[nodiscard]] SocialService* social() const { return m_social; }
    void setSocial(SocialService* social);
    [[nodiscard]] AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);

    [[nodiscard]] Step step() const { return m_step; }
    [[nodiscard]] QString stepName() const;
    [[nodiscard]] QVariantList dots() const;
    [[nodiscard]] int cardWidth() const { return m_step == Step::welcome ? 620 : 470; }
    [[nodiscard]] bool foldersChosen() const;
    [[nodiscard]] bool firstLaunch() const { return m_firstLaunch; }

    /// The wizard is on screen: its first look at the account.
    Q_INVOKABLE void start();
    Q_INVOKABLE void leaveWelcome() { setStep(Step::folders); }
    Q_INVOKABLE void leaveFolders() { setStep(Step::cleanup); }
    Q_INVOKABLE void cleanupDone() { setStep(Step::account); }
    Q_INVOKABLE void accountDone() { setStep(Step::handle); }

    /// Reloads the profile, then puts the step in line with the account as it is then.
    QCoro::Task<> syncStep();

Q_SIGNALS:
    void sourcesChanged();
    void stepChanged();
    void foldersChanged();
    void firstLaunchChanged();

private:
    void setStep(Step step);
    void sessionChanged();
    /// Notes in the settings that someone is signed in here, for the greeting of a later wizard.
    void rememberSignedIn();

    QPointer<AccountService> m_account;
    QPointer<SocialService> m_social;
    QPointer<AppSettings> m_settings;
    Step m_step = Step::folders;
    bool m_wasSignedIn = false;
    bool m_firstLaunch = false;
};
