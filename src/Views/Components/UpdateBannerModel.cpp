/*
 * Derives what the banner shows from the update service's current state and one dismissal flag,
 * keeping no copy of either text or state. The getters recompute their values on each read through
 * shown() and lookFor(), and the service's two signals are merged into `changed`, which makes QML
 * read them again. lookFor() depends on its arguments alone, so the table of states needs no
 * service behind it.
 */
#include "UpdateBannerModel.h"

#include "Components/SourceBinding.h"
#include "Services/Account/UpdateService.h"

using State = UpdateService::State;

UpdateBannerModel::UpdateBannerModel(QObject* parent)
    : QObject(parent)
{
}

void UpdateBannerModel::setUpdates(UpdateService* updates)
{
    const bool moved = rebindSource(this, m_updates, updates, [this](UpdateService* source) {
        connect(source, &UpdateService::availableChanged, this, &UpdateBannerModel::changed);
        connect(source, &UpdateService::stateChanged, this, &UpdateBannerModel::changed);
    });
    if (!moved)
        return;
    Q_EMIT updatesChanged();
    // Another service, or none, alters shown() and all that rests on it without any signal from
    // the service itself.
    Q_EMIT changed();
}

bool UpdateBannerModel::shown() const
{
    // title() and notes() dereference available() on the strength of this test; the QPointer turns
    // null if the service is destroyed.
    return m_updates && m_updates->available() && !m_dismissed;
}

QString UpdateBannerModel::title() const
{
    return shown() ? QStringLiteral("Vimbo ") + m_updates->available()->version + QStringLiteral(" est disponible")
                   : QString();
}

UpdateBannerModel::Look UpdateBannerModel::lookFor(
    State state, const QString& failure, const std::optional<QString>& refusal)
{
    switch (state) {
    // A refusal takes the place of IdleText and clears `canInstall`, but `idle` stays true, so the
    // notes still show.
    case State::idle: return { refusal.value_or(IdleText), true, !refusal, false, false };
    case State::checking: return { QStringLiteral("Vérification…"), false, false, false, true };
    case State::downloading: return { QStringLiteral("Téléchargement…"), false, false, false, true };
    case State::verifying:
        return { QStringLiteral("Vérification de l'empreinte du fichier…"), false, false, false, true };
    case State::ready: return { QStringLiteral("Installation…"), false, false, false, true };
    case State::failed: return { failure, false, false, !refusal, false };
    }
    // Reached only by a state without a case above; the empty Look offers no action.
    return {};
}

UpdateBannerModel::Look UpdateBannerModel::look() const
{
    return shown() ? lookFor(m_updates->state(), m_updates->failure(), m_updates->installRefusal()) : Look {};
}

QString UpdateBannerModel::statusLine() const
{
    return look().status;
}

QString UpdateBannerModel::notes() const
{
    // look() is idle only while shown() holds, so the service and its release are both there to
    // dereference.
    return idle() ? m_updates->available()->notes.value_or(QString()).trimmed() : QString();
}

bool UpdateBannerModel::idle() const
{
    return look().idle;
}

bool UpdateBannerModel::canInstall() const
{
    return look().canInstall;
}

bool UpdateBannerModel::canRetry() const
{
    return look().canRetry;
}

bool UpdateBannerModel::busy() const
{
    return look().busy;
}

void UpdateBannerModel::later()
{
    m_dismissed = true;
    Q_EMIT changed();
}

void UpdateBannerModel::install()
{
    if (m_updates)
        (void)m_updates->install();
}
