/*
 * Moves the first-run wizard between its steps, from button calls and from what the account and
 * profile say. A real change of signed in or out, a changed profile and `start()` all lead to
 * `syncStep()`, which refreshes the profile before it decides. Account, social service and
 * settings are set separately, in any order, and each use checks that the ones it needs are there.
 */
#include "OnboardingModel.h"

#include "Components/SourceBinding.h"

using namespace Qt::StringLiterals;

OnboardingModel::OnboardingModel(QObject* parent)
    : QObject(parent)
{
}

void OnboardingModel::setAccount(AccountService* account)
{
    const bool moved = rebindSource(this, m_account, account, [this](AccountService* source) {
        connect(source, &AccountService::sessionChanged, this, &OnboardingModel::sessionChanged);
    });
    if (!moved)
        return;
    // The values found when the wizard appears are the first look's, not a change's.
    m_wasSignedIn = m_account && m_account->isSignedIn();
    rememberSignedIn();
    Q_EMIT sourcesChanged();
}

void OnboardingModel::setSocial(SocialService* social)
{
    const bool moved = rebindSource(this, m_social, social, [this](SocialService* source) {
        connect(source, &SocialService::profileChanged, this, [this] { (void)syncStep(); });
    });
    if (moved)
        Q_EMIT sourcesChanged();
}

void OnboardingModel::setSettings(AppSettings* settings)
{
    const bool moved = rebindSource(this, m_settings, settings, [this](AppSettings* source) {
        connect(source, &AppSettings::libraryFoldersChanged, this, &OnboardingModel::foldersChanged);
    });
    if (!moved)
        return;
    // Marking needs both the settings and a signed-in account. Each of the two setters tries, so
    // whichever source comes second does it.
    rememberSignedIn();
    Q_EMIT sourcesChanged();
    Q_EMIT foldersChanged();
}

void OnboardingModel::rememberSignedIn()
{
    if (m_settings && m_account && m_account->isSignedIn())
        m_settings->markSignedInHere();
}

// A renewed session is announced too: only a change of signed in or out counts.
void OnboardingModel::sessionChanged()
{
    const bool signedIn = m_account->isSignedIn();
    if (signedIn == m_wasSignedIn)
        return;
    // Stored before the step is synced, so the next announcement is compared with this state.
    m_wasSignedIn = signedIn;
    rememberSignedIn();
    (void)syncStep();
}

QString OnboardingModel::stepName() const
{
    switch (m_step) {
    case Step::welcome:
        return u"welcome"_s;
    case Step::folders:
        return u"folders"_s;
    case Step::cleanup:
        return u"cleanup"_s;
    case Step::account:
        return u"account"_s;
    case Step::handle:
        return u"handle"_s;
    }
    return {};
}

QVariantList OnboardingModel::dots() const
{
    QVariantList dots;
    for (int index = 0; index < StepCount; ++index) {
        // Relies on the order of `Step` and on `StepCount` matching it. On cleanup, index 2, the
        // first three dots are lit and only the third is current.
        dots.append(QVariantMap { { u"lit"_s, index <= int(m_step) }, { u"current"_s, index == int(m_step) } });
    }
    return dots;
}

bool OnboardingModel::foldersChosen() const
{
    // One of the two folders is enough; without settings none counts as chosen.
    return m_settings && (!m_settings->moviesFolderURL().isEmpty() || !m_settings->seriesFolderURL().isEmpty());
}

void OnboardingModel::start()
{
    // Folders chosen before quitting, with nobody ever signed in, still make a newcomer.
    const bool first = m_settings && (!m_settings->hasLibraryFolders() || !m_settings->signedInHere());
    if (first != m_firstLaunch) {
        m_firstLaunch = first;
        Q_EMIT firstLaunchChanged();
    }
    (void)syncStep();
}

void OnboardingModel::setStep(Step step)
{
    if (m_step == step)
        return;
    m_step = step;
    Q_EMIT stepChanged();
}

// Several runs may overlap; each decides on what it reads after its own refresh.
QCoro::Task<> OnboardingModel::syncStep()
{
    // The model or the service may be destroyed during the wait, so both are held weakly and
    // tested again afterwards.
    const QPointer self(this);
    const QPointer social(m_social);
    if (!social || !m_account)
        co_return;
    auto refreshing = social->refresh();
    co_await refreshing;
    // `self` is tested first, because `m_account` is a member and may be read only while the model
    // still exists.
    if (!self || !social || !m_account)
        co_return;
    if (m_account->isSignedIn()) {
        // This applies from whichever step is showing. With a profile the step stays where it is.
        if (!social->profile())
            setStep(Step::handle);
    } else if (m_step == Step::account || m_step == Step::handle) {
        // Signed out on welcome, folders or cleanup, the wizard is left alone, since those steps
        // need no account.
        setStep(Step::account);
    }
}
