/*
 * Feeds a grid of films or series from three replaceable sources: the store gives the titles, the
 * navigation state the query, the settings the density and folders. Replacing a source runs
 * `follow`, which connects its signals and reloads. A reload recounts the summary, announces the
 * new source and ends in `requery`, which fills the poster model. A change of one title takes the
 * shorter path of `followItem`, which adjusts the figures by difference and touches one row,
 * falling back to a reload or a requery when that is not enough.
 */
#include "LibraryBrowserModel.h"

#include "App/AppState.h"
#include "Components/PosterModel.h"
#include "Components/PosterTileWidth.h"
#include "Design/Format.h"
#include "Models/FrenchCount.h"
#include "Models/FrenchText.h"
#include "Services/Library/LibraryQuery.h"
#include "SourceLinks.h"
#include "Store/LibraryStore.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Shared by the summary's count and by the test in `followItem` that decides whether to recount,
// so both use the same notion of finished.
bool titleFinished(const LibraryItem& item)
{
    return item.isAllWatched();
}

} // namespace

LibraryBrowserModel::LibraryBrowserModel(QObject* parent)
    : QObject(parent)
    , m_titles(new PosterModel(this))
{
}

void LibraryBrowserModel::setStore(LibraryStore* store)
{
    if (!SourceLinks::replace(m_store, store, this))
        return;
    follow();
    // `isLoadingLibrary` reads the store, so its value may differ as soon as the store is another
    // one.
    Q_EMIT loadingLibraryChanged();
}

void LibraryBrowserModel::setAppState(AppState* state)
{
    if (SourceLinks::replace(m_appState, state, this))
        follow();
}

void LibraryBrowserModel::setSettings(AppSettings* settings)
{
    if (SourceLinks::replace(m_settings, settings, this))
        follow();
}

void LibraryBrowserModel::setKind(MediaKind kind)
{
    if (kind == m_kind)
        return;
    // The kind is stored before the reload because `source`, the figures and the folder texts all
    // read `m_kind`.
    m_kind = kind;
    Q_EMIT kindChanged();
    reloadSource();
}

void LibraryBrowserModel::setKindText(const QString& kind)
{
    // A text that names no kind leaves the current kind in place.
    if (const std::optional<MediaKind> parsed = mediaKindFromRawValue(kind))
        setKind(*parsed);
}

// Runs again each time one of the three sources is replaced, so the sources that stayed are
// connected again too. `Qt::UniqueConnection` keeps those repeats from making a slot run twice per
// signal.
void LibraryBrowserModel::follow()
{
    if (m_store) {
        connect(m_store, &LibraryStore::itemsChanged, this, &LibraryBrowserModel::reloadSource, Qt::UniqueConnection);
        connect(m_store, &LibraryStore::itemChanged, this, &LibraryBrowserModel::followItem, Qt::UniqueConnection);
    }
    SourceLinks::forward(
        m_store.data(), { &LibraryStore::hasLoadedChanged }, this, &LibraryBrowserModel::loadingLibraryChanged);
    SourceLinks::forward(m_appState.data(),
        { &AppState::searchTextChanged, &AppState::filtersChanged, &AppState::sortChanged }, this,
        &LibraryBrowserModel::requery);
    SourceLinks::forward(
        m_appState.data(), { &AppState::forceTVModeChanged }, this, &LibraryBrowserModel::tileWidthChanged);
    SourceLinks::forward(
        m_settings.data(), { &AppSettings::posterDensityChanged }, this, &LibraryBrowserModel::tileWidthChanged);
    SourceLinks::forward(m_settings.data(),
        { &AppSettings::moviesFolderPathChanged, &AppSettings::seriesFolderPathChanged }, this,
        &LibraryBrowserModel::emptyStateChanged);
    Q_EMIT sourcesChanged();
    Q_EMIT tileWidthChanged();
    reloadSource();
}

const QList<LibraryItem>& LibraryBrowserModel::source() const
{
    // Gives the returned reference something lasting to refer to while there is no store.
    static const QList<LibraryItem> none;
    return !m_store ? none : m_kind == MediaKind::series ? m_store->series() : m_store->movies();
}

void LibraryBrowserModel::reloadSource()
{
    // Counting restarts from zero here; between reloads `followItem` only moves these figures by
    // differences.
    m_figures = {};
    for (const LibraryItem& item : source())
        m_figures.count(item, 1);
    updateSummary();
    Q_EMIT sourceChanged();
    Q_EMIT emptyStateChanged();
    requery();
}

void LibraryBrowserModel::followItem(const LibraryItem& before, const LibraryItem& after)
{
    const bool was = before.media.kind == m_kind;
    const bool is = after.media.kind == m_kind;
    if (!was && !is)
        return;
    // Returning here also protects the figures: the reload has already counted `after`, and
    // adjusting them below would count the change twice.
    if (was != is || before.media.genres != after.media.genres || before.media.year != after.media.year) {
        reloadSource(); // the filter bar's genres and decades may change too
        return;
    }
    // The summary counts files, their sizes and finished titles.
    if (before.files != after.files || titleFinished(before) != titleFinished(after)) {
        // Taking the old state out and putting the new one in leaves unchanged figures as they
        // were. For a one-file film just watched, titles go -1 then +1, the bytes cancel out the
        // same way, and finished gains 1.
        m_figures.count(before, -1);
        m_figures.count(after, 1);
        updateSummary();
    }
    // Without a navigation state the list is the plain source, so no query can move the title and
    // replacing its row is enough.
    if (!m_appState || LibraryQuery::placesAlike(before, after, queryState(*m_appState))) {
        m_titles->replaceItem(after);
        return;
    }
    const LibraryQueryState state = queryState(*m_appState);
    // `rowAmong` works only for a list made without a search, so an active search means running
    // the whole query again.
    if (LibraryQuery::hasSearch(state)) {
        requery();
        return;
    }
    // Read before the row is placed, since a title entering or leaving can switch the empty state.
    const bool wasEmpty = showsEmptyState();
    m_titles->placeItem(after, rowAmong(*m_titles, after, state, *m_store));
    if (showsEmptyState() != wasEmpty)
        Q_EMIT shownChanged();
}

std::optional<qsizetype> LibraryBrowserModel::rowAmong(
    const PosterModel& shown, const LibraryItem& item, const LibraryQueryState& state, const LibraryStore& store)
{
    // The comparator ranks two titles by their position in the store, the order the source lists
    // are cut in.
    return LibraryQuery::rowAmong(shown.items(), item, state, [&store](const LibraryItem& a, const LibraryItem& b) {
        return store.indexOfMedia(a.id()) < store.indexOfMedia(b.id());
    });
}

void LibraryBrowserModel::updateSummary()
{
    QString summary = m_figures.text(m_kind);
    // Many changes leave the text as it was, for instance a size difference lost in rounding, and
    // then no signal is sent.
    if (summary == m_summary)
        return;
    m_summary = std::move(summary);
    Q_EMIT summaryChanged();
}

void LibraryBrowserModel::requery()
{
    const bool wasEmpty = showsEmptyState();
    // Without a navigation state every title of the kind is shown, in the store's order.
    m_titles->setItems(m_appState ? LibraryQuery::apply(source(), queryState(*m_appState)) : source());
    if (showsEmptyState() != wasEmpty)
        Q_EMIT shownChanged();
}

QString LibraryBrowserModel::heading() const
{
    return m_kind == MediaKind::series ? QStringLiteral("Séries") : QStringLiteral("Films");
}

QString LibraryBrowserModel::scrollKey() const
{
    return QStringLiteral("browser.") + rawValue(m_kind);
}

QVariantList LibraryBrowserModel::decades() const
{
    QVariantList list;
    for (int decade : decadeList(source()))
        list.append(decade);
    return list;
}

qreal LibraryBrowserModel::tileWidth() const
{
    // Until settings are given, the width is that of the comfortable density.
    const auto density = m_settings ? m_settings->posterDensity() : AppSettings::PosterDensity::comfortable;
    return tileWidthFor(density, m_appState && m_appState->forceTVMode());
}

bool LibraryBrowserModel::showsEmptyState() const
{
    return m_titles->count() == 0;
}

bool LibraryBrowserModel::isLoadingLibrary() const
{
    return m_store && !m_store->hasLoaded();
}

QString LibraryBrowserModel::emptySymbol() const
{
    return m_kind == MediaKind::series ? QStringLiteral("tv") : QStringLiteral("film");
}

std::optional<QString> LibraryBrowserModel::folderPath() const
{
    if (!m_settings)
        return std::nullopt;
    return m_kind == MediaKind::series ? m_settings->seriesFolderPath() : m_settings->moviesFolderPath();
}

LibraryBrowserModel::FolderState LibraryBrowserModel::folderState() const
{
    // With no settings nothing can be said about a folder, so it counts as present: the empty
    // state then says there are no titles yet and offers no folder choice.
    if (!m_settings)
        return FolderState::present;
    const std::optional<QString> path = folderPath();
    if (!path || path->isEmpty())
        return FolderState::unset;
    // The disk is asked on each call and nothing is cached. A path that leads to a plain file
    // counts as missing, like one that leads nowhere.
    return QFileInfo(*path).isDir() ? FolderState::present : FolderState::missing;
}

QString LibraryBrowserModel::emptyTitle() const
{
    // Titles exist but none is shown, so the query hid them; the folder matters only when the
    // source itself is empty. The message, the button's title and `folderToChoose` make the same
    // test first and have to stay in step.
    if (!source().isEmpty())
        return QStringLiteral("Aucun résultat avec ces filtres");
    const bool series = m_kind == MediaKind::series;
    switch (folderState()) {
    case FolderState::unset:
        return series ? QStringLiteral("Aucun dossier de séries") : QStringLiteral("Aucun dossier de films");
    case FolderState::missing:
        return series ? QStringLiteral("Dossier des séries introuvable")
                      : QStringLiteral("Dossier des films introuvable");
    case FolderState::present:
        break;
    }
    return series ? QStringLiteral("Aucune série pour le moment") : QStringLiteral("Aucun film pour le moment");
}

QString LibraryBrowserModel::emptyMessage() const
{
    if (!source().isEmpty())
        return {};
    const bool series = m_kind == MediaKind::series;
    switch (folderState()) {
    case FolderState::unset:
        return series ? QStringLiteral("Vimbo ne sait pas encore où sont vos séries. Choisissez le dossier qui les "
                                       "contient, un sous‑dossier par série.")
                      : QStringLiteral("Vimbo ne sait pas encore où sont vos films. Choisissez le dossier qui les "
                                       "contient.");
    case FolderState::missing:
        // `missing` is returned only for a path that is set and not empty, so the quoted name is a
        // real one here.
        return QStringLiteral("Le dossier ") + FrenchText::quoted(folderPath().value_or(QString()))
            + QStringLiteral(" n'existe plus ou n'est pas branché. Rebranchez son disque, ou choisissez‑en un autre.");
    case FolderState::present:
        break;
    }
    return QStringLiteral(
        "Ajoutez des fichiers dans le dossier %1 configuré dans les Réglages, puis relancez une analyse.")
        .arg(series ? QStringLiteral("Séries") : QStringLiteral("Films"));
}

QString LibraryBrowserModel::emptyActionTitle() const
{
    if (!source().isEmpty())
        return QStringLiteral("Réinitialiser les filtres");
    // With the folder in place there is nothing to choose, and the empty title leaves the button
    // without a text.
    if (folderState() == FolderState::present)
        return {};
    return m_kind == MediaKind::series ? QStringLiteral("Choisir le dossier des séries…")
                                       : QStringLiteral("Choisir le dossier des films…");
}

QString LibraryBrowserModel::folderToChoose() const
{
    if (!source().isEmpty() || folderState() == FolderState::present)
        return {};
    return m_kind == MediaKind::series ? QStringLiteral("series") : QStringLiteral("movies");
}

void LibraryBrowserModel::shown()
{
    // Only the current value is tested, so any order other than title ascending survives coming
    // back to the screen.
    if (m_appState && m_settings && m_appState->sort() == AppSettings::LibrarySort::titleAscending)
        m_appState->setSort(m_settings->defaultSort());
}

void LibraryBrowserModel::resetFilters()
{
    if (m_appState)
        m_appState->resetFilters();
}

QString LibraryBrowserModel::summaryText(MediaKind kind, const QList<LibraryItem>& source)
{
    SummaryFigures figures;
    for (const LibraryItem& item : source)
        figures.count(item, 1);
    return figures.text(kind);
}

void LibraryBrowserModel::SummaryFigures::count(const LibraryItem& item, int sign)
{
    // Every figure is moved by `sign`, so counting the same item with 1 and then -1 gives back the
    // starting values. That holds only if the item is taken out in the exact state it was counted
    // in.
    titles += sign;
    finished += titleFinished(item) ? sign : 0;
    files += sign * item.files.size();
    for (const VideoFile& file : item.files)
        bytes += sign * file.size;
}

QString LibraryBrowserModel::SummaryFigures::text(MediaKind kind) const
{
    const auto counted = [](qint64 count, const QString& word) {
        return QString::number(count) + QLatin1Char(' ') + word + FrenchCount::pluralS(count);
    };
    const QString size = Format::fileSize(bytes);
    if (kind == MediaKind::series)
        return QStringList { counted(titles, u"série"_s), counted(files, u"épisode"_s),
            counted(finished, u"terminée"_s), size }
            .join(u" · "_s);
    return QStringList { counted(titles, u"film"_s), counted(finished, u"vu"_s), size }.join(u" · "_s);
}

QStringList LibraryBrowserModel::genreList(const QList<LibraryItem>& source)
{
    QSet<QString> seen;
    for (const LibraryItem& item : source)
        for (const QString& genre : item.media.genres)
            seen.insert(genre);
    // The set drops duplicates but has no defined order, hence the sort that follows.
    QStringList list(seen.cbegin(), seen.cend());
    std::sort(list.begin(), list.end()); // QString compares by code unit: capitals, then small, then accented
    return list;
}

QList<int> LibraryBrowserModel::decadeList(const QList<LibraryItem>& source)
{
    QSet<int> seen;
    for (const LibraryItem& item : source) {
        // Integer division drops the last digit: 1994 / 10 * 10 gives 1990. Titles without a year
        // add no decade.
        if (item.media.year)
            seen.insert(int(*item.media.year / 10 * 10));
    }
    QList<int> list(seen.cbegin(), seen.cend());
    std::sort(list.begin(), list.end(), std::greater<>());
    return list;
}

qreal LibraryBrowserModel::tileWidthFor(AppSettings::PosterDensity density, bool tvMode)
{
    return posterTileWidth(density, tvMode);
}

LibraryQueryState LibraryBrowserModel::queryState(const AppState& state)
{
    // The cast below carries the filter over by number, so both enums must number their values
    // alike; a mismatch at `watched` stops the build.
    static_assert(int(AppState::WatchedFilter::watched) == int(WatchedFilter::watched));
    return { state.searchText(), state.selectedGenre(), state.selectedDecade(), WatchedFilter(state.watchedFilter()),
        state.sort() };
}
