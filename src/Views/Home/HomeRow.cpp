/*
 * Holds one row's texts, loading state, action and two list models, and announces changes through
 * a single signal, which a count change in either model also raises.
 */
#include "HomeRow.h"

HomeRow::HomeRow(QString key, bool showsPosters, QObject* parent)
    : QObject(parent)
    , m_key(std::move(key))
    , m_showsPosters(showsPosters)
{
    connect(&m_posters, &PosterModel::countChanged, this, &HomeRow::changed);
    connect(&m_entries, &CatalogueModel::countChanged, this, &HomeRow::changed);
}

// Loading counts only for cards: a poster row without titles stays hidden even while loading.
bool HomeRow::shown() const
{
    return m_showsPosters ? m_posters.count() > 0 : m_entries.count() > 0 || m_isLoading;
}

void HomeRow::setTexts(const QString& title, const QString& subtitle)
{
    if (title == m_title && subtitle == m_subtitle)
        return;
    m_title = title;
    m_subtitle = subtitle;
    Q_EMIT changed();
}

void HomeRow::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT changed();
}

void HomeRow::setSeeAll(std::function<void()> action)
{
    // Announced without a comparison, since two std::function values cannot be compared.
    m_seeAll = std::move(action);
    Q_EMIT changed();
}

void HomeRow::seeAll() const
{
    if (m_seeAll)
        m_seeAll();
}
