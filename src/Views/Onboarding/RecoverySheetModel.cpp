/*
 * Checks a new password typed twice and hands it to the account service. Each edit, and each
 * change of the service's working state or error, emits `changed`, after which the message and
 * `canChange` are worked out afresh from the two texts.
 */
#include "RecoverySheetModel.h"

#include "Components/SourceBinding.h"
#include "Models/Text.h"

RecoverySheetModel::RecoverySheetModel(QObject* parent)
    : QObject(parent)
{
}

void RecoverySheetModel::setAccount(AccountService* account)
{
    const bool moved = rebindSource(this, m_account, account, [this](AccountService* source) {
        for (auto signal : { &AccountService::isWorkingChanged, &AccountService::lastErrorChanged })
            connect(source, signal, this, &RecoverySheetModel::changed);
    });
    if (!moved)
        return;
    Q_EMIT accountChanged();
    Q_EMIT changed();
}

void RecoverySheetModel::setPassword(const QString& password)
{
    if (m_password == password)
        return;
    m_password = password;
    Q_EMIT changed();
}

void RecoverySheetModel::setConfirmation(const QString& confirmation)
{
    if (m_confirmation == confirmation)
        return;
    m_confirmation = confirmation;
    Q_EMIT changed();
}

// Two spellings of one accented letter (composed or not) are the same password.
bool RecoverySheetModel::same(const QString& first, const QString& second)
{
    return Text::composed(first) == Text::composed(second);
}

std::optional<QString> RecoverySheetModel::problem(const QString& password, const QString& confirmation)
{
    // Length is tested first, so a short password that also differs from its confirmation is
    // reported as too short.
    if (Text::characterCount(password) < MinimumPassword)
        return TooShort;
    // An empty confirmation is not a mismatch yet, so `canChange()` has to compare the texts
    // itself.
    if (!confirmation.isEmpty() && !same(password, confirmation))
        return Mismatch;
    return std::nullopt;
}

QString RecoverySheetModel::message() const
{
    if (m_account && m_account->lastError())
        return *m_account->lastError();
    if (m_confirmation.isEmpty())
        return {};
    return problem(m_password, m_confirmation).value_or(QString());
}

bool RecoverySheetModel::canChange() const
{
    // Six characters with an empty confirmation raise no problem, yet `same()` fails and the
    // change stays off.
    return !isWorking() && !problem(m_password, m_confirmation) && same(m_password, m_confirmation);
}

void RecoverySheetModel::change()
{
    // Without an account nothing is working, so `canChange()` alone could be true here.
    if (m_account && canChange())
        (void)m_account->applyRecovery(m_password);
}

void RecoverySheetModel::cancel()
{
    if (m_account)
        m_account->setPendingRecovery(std::nullopt);
}
