/*
 * Presents the filter, sort and poster size choices held by AppState and AppSettings to QML as
 * labels, indexes and menu entries. The model itself keeps just the offered genres and decades;
 * chosen values are read from the two sources on each call, so there is no second copy to keep in
 * step. A choice is written to its source, whose change signal is forwarded as changed, and QML
 * then reads the properties again. Either source may be absent: getters then give fallbacks and
 * choices do nothing.
 */
#include "FilterBarModel.h"

#include "App/AppState.h"
#include "Design/Format.h"
#include "Models/EnumText.h"
#include "Settings/AppearanceSettings.h"
#include "SourceLinks.h"

namespace {

using Sort = AppSettings::LibrarySort;

QVariantMap entry(const QString& text, bool checked)
{
    return { { QStringLiteral("text"), text }, { QStringLiteral("checked"), checked } };
}

} // namespace

FilterBarModel::FilterBarModel(QObject* parent)
    : QObject(parent)
{
}

void FilterBarModel::setAppState(AppState* state)
{
    if (SourceLinks::replace(m_appState, state, this))
        follow();
}

void FilterBarModel::setSettings(AppSettings* settings)
{
    if (SourceLinks::replace(m_settings, settings, this))
        follow();
}

void FilterBarModel::follow()
{
    SourceLinks::forward(
        m_appState.data(), { &AppState::filtersChanged, &AppState::sortChanged }, this, &FilterBarModel::changed);
    SourceLinks::forward(m_settings.data(), { &AppSettings::posterDensityChanged }, this, &FilterBarModel::changed);
    // A replaced source brings other values without having changed itself, so both signals are
    // sent here to make QML read everything again.
    Q_EMIT sourcesChanged();
    Q_EMIT changed();
}

void FilterBarModel::setAvailableGenres(const QStringList& genres)
{
    // One signal serves nearly all properties, so an equal list stops here rather than making QML
    // read them all again.
    if (genres == m_genres)
        return;
    m_genres = genres;
    Q_EMIT changed();
}

QVariantList FilterBarModel::availableDecades() const
{
    QVariantList list;
    for (int decade : m_decades)
        list.append(decade);
    return list;
}

void FilterBarModel::setAvailableDecades(const QVariantList& decades)
{
    // Converted before comparing, so that 1990 and "1990" count as the same decade; a value that
    // is not a number becomes 0.
    QList<int> list;
    for (const QVariant& decade : decades)
        list.append(decade.toInt());
    if (list == m_decades)
        return;
    m_decades = list;
    Q_EMIT changed();
}

QStringList FilterBarModel::watchedNames()
{
    // The order must follow AppState::WatchedFilter, because the index is cast to and from that
    // enum.
    return { QStringLiteral("Tout"), QStringLiteral("Non vus"), QStringLiteral("En cours"), QStringLiteral("Vus") };
}

int FilterBarModel::watchedIndex() const
{
    return m_appState ? int(m_appState->watchedFilter()) : 0;
}

void FilterBarModel::setWatchedIndex(int index)
{
    if (m_appState && index >= 0 && index < watchedNames().size())
        m_appState->setWatchedFilter(AppState::WatchedFilter(index));
}

QString FilterBarModel::genreLabel() const
{
    // The dereference relies on genreActive having checked both the pointer and the optional.
    return genreActive() ? *m_appState->selectedGenre() : QStringLiteral("Genre");
}

bool FilterBarModel::genreActive() const
{
    return m_appState && m_appState->selectedGenre().has_value();
}

QVariantList FilterBarModel::genreItems() const
{
    QVariantList items;
    // Matched by name: a selected genre that is not offered leaves every entry unchecked, while
    // genreLabel still shows it.
    for (const QString& genre : m_genres)
        items.append(entry(genre, genreActive() && genre == *m_appState->selectedGenre()));
    return items;
}

QString FilterBarModel::decadeLabel() const
{
    return decadeActive() ? Format::decade(*m_appState->selectedDecade()) : QStringLiteral("Décennie");
}

bool FilterBarModel::decadeActive() const
{
    return m_appState && m_appState->selectedDecade().has_value();
}

QVariantList FilterBarModel::decadeItems() const
{
    QVariantList items;
    for (int decade : m_decades)
        items.append(entry(Format::decade(decade), decadeActive() && decade == *m_appState->selectedDecade()));
    return items;
}

QString FilterBarModel::sortLabel() const
{
    return AppearanceSettings::sortName(m_appState ? m_appState->sort() : Sort::titleAscending);
}

QVariantList FilterBarModel::sortItems() const
{
    QVariantList items;
    const QStringList names = AppearanceSettings::sortNames();
    // The place in the menu is compared with the enum's value, so sortNames has to list the orders
    // as Sort declares them; chooseSort casts the place back.
    for (int index = 0; index < names.size(); ++index)
        items.append(entry(names[index], m_appState && int(m_appState->sort()) == index));
    return items;
}

bool FilterBarModel::hasActiveFilters() const
{
    return m_appState && m_appState->hasActiveFilters();
}

QStringList FilterBarModel::densitySymbols()
{
    return { QStringLiteral("square.grid.4x3.fill"), QStringLiteral("square.grid.3x3.fill"),
        QStringLiteral("square.grid.2x2.fill") };
}

int FilterBarModel::densityIndex() const
{
    // Without settings, -1 matches no symbol, so no size appears chosen.
    return m_settings ? int(m_settings->posterDensity()) : -1;
}

void FilterBarModel::setDensityIndex(int index)
{
    if (m_settings && index >= 0 && index < EnumText::caseCount<AppSettings::PosterDensity>())
        m_settings->setPosterDensity(AppSettings::PosterDensity(index));
}

void FilterBarModel::chooseGenre(int index)
{
    // A negative index passes the bound and clears the choice. With three genres, -1 clears, 2
    // picks the last and 3 is ignored.
    if (m_appState && index < m_genres.size())
        m_appState->setSelectedGenre(index < 0 ? std::nullopt : std::optional(m_genres[index]));
}

void FilterBarModel::chooseDecade(int index)
{
    if (m_appState && index < m_decades.size())
        m_appState->setSelectedDecade(index < 0 ? std::nullopt : std::optional(m_decades[index]));
}

void FilterBarModel::chooseSort(int index)
{
    if (m_appState && index >= 0 && index < EnumText::caseCount<Sort>())
        m_appState->setSort(Sort(index));
}

void FilterBarModel::resetFilters()
{
    if (m_appState)
        m_appState->resetFilters();
}
