#include "AppearanceSettings.h"

#include "Design/AppTheme.h"
#include "Models/EnumText.h"
#include "SourceLinks.h"

#include <QMetaEnum>

namespace {

using Density = AppSettings::PosterDensity;
using Sort = AppSettings::LibrarySort;

using EnumText::caseCount;

} // namespace

AppearanceSettings::AppearanceSettings(QObject* parent)
    : QObject(parent)
{
}

void AppearanceSettings::setSettings(AppSettings* settings)
{
    if (!SourceLinks::replace(m_settings, settings, this))
        return;
    SourceLinks::forward(m_settings.data(),
        { &AppSettings::posterDensityChanged, &AppSettings::defaultSortChanged, &AppSettings::themeChanged }, this,
        &AppearanceSettings::changed);
    Q_EMIT sourcesChanged();
    Q_EMIT changed();
}

QString AppearanceSettings::densityName(Density density)
{
    switch (density) {
    case Density::compact:
        return QStringLiteral("Compact");
    case Density::comfortable:
        return QStringLiteral("Confortable");
    case Density::large:
        return QStringLiteral("Grand");
    }
    return {};
}

QString AppearanceSettings::sortName(Sort sort)
{
    switch (sort) {
    case Sort::titleAscending:
        return QStringLiteral("Titre (A → Z)");
    case Sort::titleDescending:
        return QStringLiteral("Titre (Z → A)");
    case Sort::yearDescending:
        return QStringLiteral("Année (récent)");
    case Sort::yearAscending:
        return QStringLiteral("Année (ancien)");
    case Sort::addedDescending:
        return QStringLiteral("Ajout récent");
    case Sort::ratingDescending:
        return QStringLiteral("Mieux notés");
    case Sort::lastPlayedDescending:
        return QStringLiteral("Vus récemment");
    case Sort::runtimeDescending:
        return QStringLiteral("Durée");
    }
    return {};
}

QStringList AppearanceSettings::densityNames()
{
    QStringList names;
    for (int index = 0; index < caseCount<Density>(); ++index)
        names.append(densityName(Density(index)));
    return names;
}

QStringList AppearanceSettings::sortNames()
{
    QStringList names;
    for (int index = 0; index < caseCount<Sort>(); ++index)
        names.append(sortName(Sort(index)));
    return names;
}

int AppearanceSettings::densityIndex() const
{
    return m_settings ? int(m_settings->posterDensity()) : -1;
}

void AppearanceSettings::setDensityIndex(int index)
{
    if (m_settings && index >= 0 && index < caseCount<Density>())
        m_settings->setPosterDensity(Density(index));
}

int AppearanceSettings::sortIndex() const
{
    return m_settings ? int(m_settings->defaultSort()) : -1;
}

void AppearanceSettings::setSortIndex(int index)
{
    if (m_settings && index >= 0 && index < caseCount<Sort>())
        m_settings->setDefaultSort(Sort(index));
}

int AppearanceSettings::themeIndex() const
{
    return m_settings ? int(AppThemes::all().indexOf(m_settings->theme())) : -1;
}

void AppearanceSettings::setThemeIndex(int index)
{
    const QList<AppTheme> themes = AppThemes::all();
    if (m_settings && index >= 0 && index < themes.size())
        m_settings->setTheme(themes.at(index));
}
