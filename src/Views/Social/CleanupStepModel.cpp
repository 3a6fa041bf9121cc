/*
 * Offers the cleanup delays as rows, marks the one the settings hold and writes a choice back to
 * them; their change signal then announces the rows anew.
 */
#include "CleanupStepModel.h"

using namespace Qt::StringLiterals;

CleanupStepModel::CleanupStepModel(QObject* parent)
    : QObject(parent)
{
}

void CleanupStepModel::setSettings(AppSettings* settings)
{
    if (m_settings == settings)
        return;
    // Without this, the former settings object would go on triggering `rowsChanged`.
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings)
        connect(m_settings, &AppSettings::autoCleanupDaysChanged, this, &CleanupStepModel::rowsChanged);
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
        // No row is selected without settings, or when the stored number isn't among `Choices`.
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
