/*
 * Holds a handle in normalised form, tells when it can be added and sends it to the social
 * service, clearing itself after a success.
 */
#include "HandleField.h"

#include "Services/Account/SocialService.h"

#include <QCoroTask>

namespace {

// The coroutine owns its copy of the handle and holds the field weakly, because the field can be
// gone when the answer comes.
QCoro::Task<> adding(QPointer<SocialService> social, QPointer<HandleField> field, QString handle)
{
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
    if (m_social == social)
        return;
    if (m_social)
        disconnect(m_social, nullptr, this, nullptr);
    m_social = social;
    if (m_social)
        connect(m_social, &SocialService::isWorkingChanged, this, &HandleField::canAddChanged);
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
    // The length is that of the normalised text, and exactly the minimum is enough.
    return m_social && !m_social->isWorking() && m_text.size() >= SocialService::MinimumHandleLength;
}

void HandleField::add()
{
    if (m_social)
        (void)adding(m_social, this, m_text);
}
