/*
 * Presents the seasons of the series shown by a title page and passes the user's choices back to
 * the page or the store. Everything displayed is computed on demand from the page's item and
 * selected season; a change of either runs refresh(), which refills the episode list and then
 * emits changed(). Without a page the getters work on an empty item.
 */
#include "Detail/SeasonsBlock.h"

#include "Detail/EpisodeList.h"
#include "Detail/TitlePage.h"
#include "Models/FrenchCount.h"
#include "Store/LibraryStore.h"

SeasonsBlock::SeasonsBlock(QObject* parent)
    : QObject(parent)
    , m_episodes(new EpisodeList(this))
{
}

qint64 SeasonsBlock::currentSeason(const LibraryItem& series, std::optional<qint64> chosen)
{
    if (chosen)
        return *chosen;
    // With seasons 2 and 3 and no choice this gives 2, whereas a chosen 5 has already been
    // returned above.
    const QList<qint64> seasons = series.seasons();
    return seasons.isEmpty() ? 1 : seasons.first();
}

QString SeasonsBlock::watchedLineOf(const LibraryItem& series)
{
    const qsizetype watched = series.watchedFileCount();
    // The plural follows the watched count, not the total.
    return QStringLiteral("%1/%2 vu%3").arg(watched).arg(series.files.size()).arg(FrenchCount::pluralS(watched));
}

QString SeasonsBlock::seasonEntryText(qint64 season, qsizetype files)
{
    return QStringLiteral("Saison %1 · %2 ép.").arg(season).arg(files);
}

void SeasonsBlock::setPage(TitlePage* page)
{
    if (m_page == page)
        return;
    // The old page's connections are dropped first, or it would go on refreshing a block that now
    // shows another page.
    disconnect(m_itemConnection);
    disconnect(m_seasonConnection);
    m_page = page;
    if (m_page) {
        m_itemConnection = connect(m_page, &TitlePage::itemChanged, this, &SeasonsBlock::refresh);
        m_seasonConnection = connect(m_page, &TitlePage::selectedSeasonChanged, this, &SeasonsBlock::refresh);
    }
    emit pageChanged();
    refresh();
}

void SeasonsBlock::setStore(LibraryStore* store)
{
    if (m_store == store)
        return;
    // No refresh is needed: the store is used only to write watched marks, not for anything
    // displayed.
    m_store = store;
    emit storeChanged();
}

QString SeasonsBlock::mediaID() const
{
    return m_page ? m_page->mediaID() : QString();
}

LibraryItem SeasonsBlock::series() const
{
    return m_page ? m_page->currentItem() : LibraryItem {};
}

qint64 SeasonsBlock::current() const
{
    return currentSeason(series(), m_page ? m_page->selectedSeason() : std::nullopt);
}

QString SeasonsBlock::watchedLine() const
{
    return watchedLineOf(series());
}

bool SeasonsBlock::showsSeasonMenu() const
{
    return series().seasons().size() >= 2;
}

QString SeasonsBlock::seasonLabel() const
{
    return QStringLiteral("Saison %1").arg(current());
}

QVariantList SeasonsBlock::seasonEntries() const
{
    const LibraryItem shown = series();
    // If the chosen season no longer has files, no entry equals it and none is checked.
    const qint64 now = current();
    QVariantList entries;
    for (const qint64 season : shown.seasons()) {
        entries.append(QVariantMap { { QStringLiteral("season"), season },
            { QStringLiteral("text"), seasonEntryText(season, shown.episodes(season).size()) },
            { QStringLiteral("checked"), season == now } });
    }
    return entries;
}

void SeasonsBlock::chooseSeason(qint64 season)
{
    if (m_page)
        m_page->setSelectedSeason(season);
}

void SeasonsBlock::chooseEntry(int index)
{
    // Entries follow the order of seasons(), as in seasonEntries(), so a menu index maps straight
    // to a season.
    const QList<qint64> seasons = series().seasons();
    if (index >= 0 && index < seasons.size())
        chooseSeason(seasons.at(index));
}

void SeasonsBlock::setSeasonWatched(bool watched)
{
    if (!m_store)
        return;
    // One copy of the series serves the whole loop, and the season is read once before the first
    // mark, so neither shifts while files are being marked.
    const LibraryItem shown = series();
    for (const VideoFile& file : shown.episodes(current()))
        m_store->setWatched(watched, shown, file);
}

void SeasonsBlock::setSeriesWatched(bool watched)
{
    if (m_store)
        m_store->setWatchedAll(watched, series());
}

void SeasonsBlock::refresh()
{
    const LibraryItem shown = series();
    QStringList ids;
    for (const VideoFile& file : shown.episodes(current()))
        ids.append(file.id);
    // The list is filled before changed() so that listeners find the episodes of the season they
    // are about to name.
    m_episodes->setFileIDs(ids);
    emit changed();
}
