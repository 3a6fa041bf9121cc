/*
 * Holds the handle typed for a new friend and submits it to the social service. Edits pass through
 * setText, whose result canAdd measures; add starts a coroutine that outlives the call and, on
 * success, clears the field through setText again, so that the same signals reach the view.
 */
#include "HandleField.h"

#include "Components/SourceBinding.h"
#include "Services/Account/SocialService.h"

#include <QCoroTask>

namespace {

QCoro::Task<> adding(QPointer<SocialService> social, QPointer<HandleField> field, QString handle)
{
    // The caller has checked `social`; the field can be destroyed during this wait, so its
    // QPointer is tested afterwards.
    const bool added = co_await social->addFriend(std::move(handle));
    if (added && field)
        field->setText(QString());
}

} // namespace

HandleField::HandleField(QObject* parent)
    : QObject(parent)
{
}

void HandleField::setSocial(SocialService* social)
{
    const bool moved = rebindSource(this, m_social, social, [this](SocialService* source) {
        connect(source, &SocialService::isWorkingChanged, this, &HandleField::canAddChanged);
    });
    if (!moved)
        return;
    emit socialChanged();
    emit canAddChanged();
}

void HandleField::setText(const QString& text)
{
    const QString normalised = SocialService::normalize(text);
    // The field shows what it holds even when the normalised text is the one it had.
    if (normalised != text || normalised != m_text) {
        m_text = normalised;
        emit textChanged();
        emit canAddChanged();
    }
}

bool HandleField::canAdd() const
{
    return m_social && !m_social->isWorking() && m_text.size() >= SocialService::MinimumHandleLength;
}

void HandleField::add()
{
    if (m_social)
        (void)adding(m_social, this, m_text);
}
