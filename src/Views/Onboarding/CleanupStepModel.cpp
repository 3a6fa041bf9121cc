/*
 * Offers the fixed clean-up delays as rows and writes the chosen one to the settings. It keeps no
 * copy of the choice: `choose` emits nothing itself, and the rows refresh when the settings
 * announce a new delay.
 */
#include "CleanupStepModel.h"

#include "Components/SourceBinding.h"

using namespace Qt::StringLiterals;

CleanupStepModel::CleanupStepModel(QObject* parent)
    : QObject(parent)
{
}

void CleanupStepModel::setSettings(AppSettings* settings)
{
    const bool moved = rebindSource(this, m_settings, settings, [this](AppSettings* source) {
        connect(source, &AppSettings::autoCleanupDaysChanged, this, &CleanupStepModel::rowsChanged);
    });
    if (!moved)
        return;
    Q_EMIT settingsChanged();
    Q_EMIT rowsChanged();
}

QString CleanupStepModel::text(int days)
{
    return days == 0 ? u"Ne rien effacer"_s : u"Au bout de %1 jours"_s.arg(days);
}

QVariantList CleanupStepModel::rows() const
{
    QVariantList rows;
    for (const int days : Choices) {
        // The mark comes from comparing with the stored delay, so no row is selected without
        // settings or when the stored value is not offered, 14 for instance.
        rows.append(QVariantMap { { u"days"_s, days }, { u"text"_s, text(days) },
            { u"tag"_s, days == Advised ? u"conseillé"_s : QString() },
            { u"selected"_s, m_settings && m_settings->autoCleanupDays() == days } });
    }
    return rows;
}

void CleanupStepModel::choose(int days)
{
    if (m_settings)
        m_settings->setAutoCleanupDays(days);
}
