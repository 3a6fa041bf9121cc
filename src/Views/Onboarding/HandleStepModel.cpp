/*
 * Keeps the typed handle and display name of the last onboarding step and derives the message and
 * the blocked state from them and from the social service. Both service signals are passed on as
 * `changed`, so the derived properties are read again whenever the service or a field moves. The
 * claim starts only through the same test that blocks the step.
 */
#include "HandleStepModel.h"

#include "Components/SourceBinding.h"

HandleStepModel::HandleStepModel(QObject* parent)
    : QObject(parent)
{
}

void HandleStepModel::setSocial(SocialService* social)
{
    const bool moved = rebindSource(this, m_social, social, [this](SocialService* source) {
        for (auto signal : { &SocialService::isWorkingChanged, &SocialService::lastErrorChanged })
            connect(source, signal, this, &HandleStepModel::changed);
    });
    if (!moved)
        return;
    Q_EMIT sourcesChanged();
    // The message and the blocked and working states read the service too, so a new service
    // changes them as well.
    Q_EMIT changed();
}

void HandleStepModel::setAccount(AccountService* account)
{
    if (m_account == account)
        return;
    m_account = account;
    Q_EMIT sourcesChanged();
}

void HandleStepModel::setHandle(const QString& handle)
{
    const QString normalized = SocialService::normalize(handle);
    if (m_handle == normalized) {
        // The field still shows what was typed: it takes the normalised text back.
        if (handle != normalized)
            Q_EMIT changed();
        return;
    }
    m_handle = normalized;
    Q_EMIT changed();
}

void HandleStepModel::setDisplayName(const QString& name)
{
    if (m_displayName == name)
        return;
    m_displayName = name;
    Q_EMIT changed();
}

bool HandleStepModel::lengthFits() const
{
    const qsizetype length = handleLength();
    // Both bounds are included. An empty handle does not fit, so the step is blocked while
    // `message()` stays silent about it.
    return length >= SocialService::MinimumHandleLength && length <= SocialService::MaximumHandleLength;
}

// The service's error stays until its next operation, whatever is typed meanwhile.
QString HandleStepModel::message() const
{
    if (m_social && m_social->lastError())
        return *m_social->lastError();
    if (m_handle.isEmpty() || lengthFits())
        return {};
    return handleLength() < SocialService::MinimumHandleLength ? TooShort : TooLong;
}

bool HandleStepModel::isBlocked() const
{
    return isWorking() || !lengthFits();
}

void HandleStepModel::claim()
{
    // With no service `isWorking()` is false, so a handle of fitting length is not blocked; the
    // pointer needs its own test.
    if (m_social && !isBlocked())
        (void)m_social->claim(m_handle, m_displayName);
}

void HandleStepModel::signOut()
{
    if (m_account)
        (void)m_account->signOut();
}
