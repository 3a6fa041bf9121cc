/*
 * Presents three appearance choices, poster density, library sort and theme, as list positions
 * that a selector can bind to. Getters turn the stored setting into a position and setters turn a
 * position back into a setting. The setters emit nothing themselves: AppSettings signals the
 * change, which setSettings() has linked to changed(). Without settings each position is -1 and
 * the setters do nothing.
 */
#include "AppearanceSettings.h"

#include "Design/AppTheme.h"
#include "Models/EnumText.h"
#include "SourceLinks.h"

#include <QMetaEnum>

namespace {

using Density = AppSettings::PosterDensity;
using AppearanceSettingsSort = AppSettings::LibrarySort;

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
    // The positions are read from the settings, so a new source changes them all at once.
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
    // Reached only by a value outside the enum. With no default case, a compiler that warns about
    // switches can point out an enumerator left without a name.
    return {};
}

QString AppearanceSettings::sortName(AppearanceSettingsSort sort)
{
    switch (sort) {
    case AppearanceSettingsSort::titleAscending:
        return QStringLiteral("Titre (A → Z)");
    case AppearanceSettingsSort::titleDescending:
        return QStringLiteral("Titre (Z → A)");
    case AppearanceSettingsSort::yearDescending:
        return QStringLiteral("Année (récent)");
    case AppearanceSettingsSort::yearAscending:
        return QStringLiteral("Année (ancien)");
    case AppearanceSettingsSort::addedDescending:
        return QStringLiteral("Ajout récent");
    case AppearanceSettingsSort::ratingDescending:
        return QStringLiteral("Mieux notés");
    case AppearanceSettingsSort::lastPlayedDescending:
        return QStringLiteral("Vus récemment");
    case AppearanceSettingsSort::runtimeDescending:
        return QStringLiteral("Durée");
    }
    return {};
}

QStringList AppearanceSettings::densityNames()
{
    QStringList names;
    // The position in the list is cast straight to the enum, so the enumerators must run from 0
    // without gaps, and their order is the order shown.
    for (int index = 0; index < caseCount<Density>(); ++index)
        names.append(densityName(Density(index)));
    return names;
}

QStringList AppearanceSettings::sortNames()
{
    QStringList names;
    for (int index = 0; index < caseCount<AppearanceSettingsSort>(); ++index)
        names.append(sortName(AppearanceSettingsSort(index)));
    return names;
}

int AppearanceSettings::densityIndex() const
{
    return m_settings ? int(m_settings->posterDensity()) : -1;
}

void AppearanceSettings::setDensityIndex(int index)
{
    // The range is checked before the cast, so -1, the value for no selection, is ignored and
    // never stored.
    if (m_settings && index >= 0 && index < caseCount<Density>())
        m_settings->setPosterDensity(Density(index));
}

int AppearanceSettings::sortIndex() const
{
    return m_settings ? int(m_settings->defaultSort()) : -1;
}

void AppearanceSettings::setSortIndex(int index)
{
    if (m_settings && index >= 0 && index < caseCount<AppearanceSettingsSort>())
        m_settings->setDefaultSort(AppearanceSettingsSort(index));
}

int AppearanceSettings::themeIndex() const
{
    // Unlike the other two, this is the position in AppThemes::all(), not the enum's value; a
    // theme absent from that list gives -1.
    return m_settings ? int(AppThemes::all().indexOf(m_settings->theme())) : -1;
}

void AppearanceSettings::setThemeIndex(int index)
{
    // The same list as in themeIndex() must be used here, or a position read there would set
    // another theme.
    const QList<AppTheme> themes = AppThemes::all();
    if (m_settings && index >= 0 && index < themes.size())
        m_settings->setTheme(themes.at(index));
}
