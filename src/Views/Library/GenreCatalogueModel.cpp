/*
 * Fills a list with one genre's titles from TMDB, batch after batch, keeping it sorted as pages
 * arrive. recommencer empties everything and charger launches loadBatch, which awaits the pages
 * and hands them to merge; tileShown asks for further batches and for each title's IMDb rating.
 * m_generation ties each coroutine to the list it was started for. Until the first recommencer,
 * changing the genre, kind or order just stores the value; afterwards it restarts the list.
 */
#include "GenreCatalogueModel.h"

#include "App/AppState.h"
#include "Models/EnumText.h"
#include "Models/FrenchCount.h"
#include "Services/Metadata/MetadataService.h"
#include "SourceLinks.h"
#include "Store/LibraryStore.h"

#include <algorithm>
#include <vector>

GenreCatalogueModel::GenreCatalogueModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int GenreCatalogueModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant GenreCatalogueModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MetadataCandidate& title = m_shown[index.row()];
    // Empty both for a title not looked up yet and for one whose lookup gave no rating, so either
    // falls back to TMDB's.
    const std::optional<double> imdb = m_notes.value(title.id);
    switch (role) {
    case TmdbIDRole:
        return title.id;
    case Qt::DisplayRole:
    case TitleRole:
        return title.title;
    case YearRole:
        return title.year ? QString::number(*title.year) : QString();
    case PosterURLRole:
        return title.posterURL.value_or(QString());
    case SymbolRole:
        return m_kind == MediaKind::series ? QStringLiteral("tv") : QStringLiteral("film");
    case OwnedIDRole:
        return ownedID(title).value_or(QString());
    case RatingTextRole:
        return ratingText(imdb, title.rating);
    case RatingIsIMDbRole:
        return imdb.has_value();
    case RatingHelpRole:
        return imdb ? QStringLiteral("Note IMDb") : QStringLiteral("Note TMDB, en attendant celle d'IMDb");
    default:
        return {};
    }
}

QHash<int, QByteArray> GenreCatalogueModel::roleNames() const
{
    return { { TmdbIDRole, "tmdbID" }, { TitleRole, "title" }, { YearRole, "year" }, { PosterURLRole, "posterURL" },
        { SymbolRole, "symbol" }, { OwnedIDRole, "ownedID" }, { RatingTextRole, "ratingText" },
        { RatingIsIMDbRole, "ratingIsIMDb" }, { RatingHelpRole, "ratingHelp" } };
}

void GenreCatalogueModel::setStore(LibraryStore* store)
{
    if (!SourceLinks::replace(m_store, store, this))
        return;
    if (m_store) {
        connect(m_store, &LibraryStore::itemsChanged, this, &GenreCatalogueModel::refreshOwnership);
        connect(m_store, &LibraryStore::itemChanged, this, &GenreCatalogueModel::refreshOwnership);
    }
    Q_EMIT sourcesChanged();
}

void GenreCatalogueModel::setAppState(AppState* state)
{
    if (state == m_appState)
        return;
    m_appState = state;
    Q_EMIT sourcesChanged();
}

void GenreCatalogueModel::setGenreID(qint64 genreID)
{
    if (genreID == m_genreID)
        return;
    m_genreID = genreID;
    Q_EMIT keyChanged();
    // Nothing restarts before the list was first started, so the property values QML assigns at
    // creation send no requests.
    if (m_generation > 0)
        recommencer();
}

void GenreCatalogueModel::setKindIndex(int index)
{
    // The index is cast to MediaKind below, so it is checked first; kindNames must keep the enum's
    // order.
    if (index < 0 || index >= int(allMediaKinds().size()) || index == kindIndex())
        return;
    m_kind = MediaKind(index);
    Q_EMIT keyChanged();
    if (m_generation > 0)
        recommencer();
}

QStringList GenreCatalogueModel::kindNames()
{
    return { QStringLiteral("Films"), QStringLiteral("Séries") };
}

void GenreCatalogueModel::setTriIndex(int index)
{
    if (index < 0 || index >= EnumText::caseCount<Tri>() || index == triIndex())
        return;
    m_tri = Tri(index);
    Q_EMIT keyChanged();
    if (m_generation > 0)
        recommencer();
}

QStringList GenreCatalogueModel::triNames()
{
    return { QStringLiteral("Les plus vus"), QStringLiteral("Les mieux notés"), QStringLiteral("Les plus récents") };
}

QString GenreCatalogueModel::repere() const
{
    return QString::number(m_genreID) + u'|' + rawValue(m_kind) + u'|' + EnumText::rawValue(m_tri);
}

QString GenreCatalogueModel::countText() const
{
    return FrenchCount::counted(count(), u"titre");
}

QString GenreCatalogueModel::ratingText(std::optional<double> imdb, std::optional<double> tmdb)
{
    if (imdb)
        return QString::number(*imdb, 'f', 1);
    if (tmdb && *tmdb > 0)
        return QString::number(*tmdb, 'f', 1);
    return {};
}

void GenreCatalogueModel::recommencer()
{
    // Raised first, so that coroutines still waiting no longer match and drop their results when
    // they resume.
    ++m_generation;
    beginResetModel();
    m_shown.clear();
    m_ids.clear();
    m_notes.clear();
    m_askedNotes.clear();
    endResetModel();
    m_page = 0;
    m_epuise = false;
    // An older batch may still be running, but it must not hold back the new one. It cannot clear
    // the new batch's flag either, since it ends at the generation check before merge.
    m_charge = false;
    m_failure.reset();
    Q_EMIT stateChanged();
    charger();
}

void GenreCatalogueModel::charger()
{
    // One batch at a time: the range comes from m_page, which merge alone moves forward, so a
    // second call would ask for the same pages. A failure also blocks, which keeps scrolling from
    // repeating a failing request.
    if (m_charge || m_epuise || m_failure || !m_store)
        return;
    const qint64 first = m_page + 1;
    // After page 3 this asks for 4 to 6; after page 498 it stops at 500. After page 500, first is
    // 501 and the catalogue is exhausted.
    const qint64 last = std::min<qint64>(m_page + PagesPerBatch, LastPage);
    if (first > last) {
        m_epuise = true;
        Q_EMIT stateChanged();
        return;
    }
    m_charge = true;
    Q_EMIT stateChanged();
    (void)loadBatch(m_generation, first, last); // runs on; its generation decides whether it counts
}

void GenreCatalogueModel::reessayer()
{
    if (!m_failure || m_charge)
        return;
    // Cleared before the call, because charger refuses to run while a failure is set.
    m_failure.reset();
    charger();
}

QCoro::Task<> GenreCatalogueModel::loadBatch(quint64 generation, qint64 first, qint64 last)
{
    // The model may be destroyed during the waits; self then turns null and is tested before any
    // member is touched again.
    QPointer<GenreCatalogueModel> self(this);
    MetadataService& metadata = m_store->metadata();
    // Every page is asked at once; the answers are taken in page order whatever order they arrive in.
    std::vector<QCoro::Task<MetadataService::Candidates>> requests;
    for (qint64 page = first; page <= last; ++page)
        requests.push_back(metadata.catalogue(m_kind, page, m_genreID));
    // Pages after one that failed are asked again with it, so that the order stays TMDB's.
    QList<QList<MetadataCandidate>> pages;
    std::optional<QString> failure;
    for (QCoro::Task<MetadataService::Candidates>& request : requests) {
        const MetadataService::Candidates answer = co_await request;
        if (failure)
            continue;
        if (answer)
            pages.append(*answer);
        else
            failure = answer.error().description();
    }
    // A restart meanwhile (shown again, another kind or order) owns the list now.
    if (!self || generation != m_generation)
        co_return;
    // If pages 4 to 6 were asked and 5 failed, one page is kept and last is 4 - 1 + 1 = 4, so the
    // retry starts at 5. If page 4 itself failed, last stays 3.
    merge(pages, first - 1 + pages.size(), failure);
}

void GenreCatalogueModel::merge(
    const QList<QList<MetadataCandidate>>& pages, qint64 last, std::optional<QString> failure)
{
    // Counts just the titles not listed before: an answered batch of empty pages or repeats ends
    // the catalogue too.
    qsizetype added = 0;
    for (const QList<MetadataCandidate>& page : pages) {
        for (const MetadataCandidate& title : page) {
            // Skipping repeats keeps one row per id, which askNote relies on to find the tile to
            // update.
            if (m_ids.contains(title.id))
                continue;
            m_ids.insert(title.id);
            insertInOrder(title);
            ++added;
        }
    }
    m_page = last;
    m_failure = std::move(failure);
    // Only pages TMDB answered tell that the catalogue ends.
    if (!m_failure && (last >= LastPage || added == 0))
        m_epuise = true;
    // Cleared after the insertions: new rows may bring tiles into view, and a charger call from
    // tileShown must not start while m_page is out of date.
    m_charge = false;
    Q_EMIT stateChanged();
}

bool GenreCatalogueModel::before(const MetadataCandidate& a, const MetadataCandidate& b) const
{
    switch (m_tri) {
    // No title comes before another, so each one is appended and TMDB's order stays.
    case Tri::populaires:
        return false;
    case Tri::mieuxNotes:
        // A missing rating counts as 0 and sinks to the end. TMDB's rating decides here, so an
        // IMDb rating that arrives later does not move the tile.
        return a.rating.value_or(0) > b.rating.value_or(0);
    case Tri::recents:
        return a.year.value_or(0) > b.year.value_or(0);
    }
    return false;
}

// The binary search needs m_shown sorted by before, which holds because rows enter only here and a
// new order starts from an empty list. With ratings 8, 7, 7, 6, another 7 goes to row 3.
void GenreCatalogueModel::insertInOrder(const MetadataCandidate& title)
{
    // After every title it does not come before: equal titles keep their loading order.
    const auto place = std::upper_bound(m_shown.cbegin(), m_shown.cend(), title,
        [this](const MetadataCandidate& a, const MetadataCandidate& b) { return before(a, b); });
    const int row = int(place - m_shown.cbegin());
    beginInsertRows({}, row, row);
    m_shown.insert(row, title);
    endInsertRows();
}

void GenreCatalogueModel::tileShown(int row)
{
    if (row < 0 || row >= count())
        return;
    // With 60 titles, rows 48 and up ask for more; with 12 or fewer, every row does.
    if (row >= count() - LoadAhead)
        charger();
    const MetadataCandidate& title = m_shown[row];
    if (!m_store || m_notes.contains(title.id) || m_askedNotes.contains(title.id))
        return;
    // Marked before the lookup starts, so a tile scrolled away and back does not ask twice while
    // the answer is pending.
    m_askedNotes.insert(title.id);
    (void)askNote(m_generation, title);
}

// Takes the title by value, since a reference into m_shown could dangle once rows are inserted or
// cleared during the wait.
QCoro::Task<> GenreCatalogueModel::askNote(quint64 generation, MetadataCandidate title)
{
    QPointer<GenreCatalogueModel> self(this);
    const QString name = title.originalTitle.isEmpty() ? title.title : title.originalTitle;
    QCoro::Task<IMDbNote> lookup = m_store->metadata().noteIMDb(title.id, name, title.year, m_kind);
    const IMDbNote note = co_await lookup;
    if (!self || generation != m_generation)
        co_return;
    m_notes.insert(title.id, note.note);
    // The row is searched for now, because batches merged during the wait may have shifted it.
    const auto found = std::find_if(
        m_shown.cbegin(), m_shown.cend(), [&](const MetadataCandidate& shown) { return shown.id == title.id; });
    if (found == m_shown.cend())
        co_return;
    const QModelIndex changed = index(int(found - m_shown.cbegin()));
    Q_EMIT dataChanged(changed, changed, { RatingTextRole, RatingIsIMDbRole, RatingHelpRole });
}

void GenreCatalogueModel::open(int row)
{
    if (!m_appState || row < 0 || row >= count())
        return;
    const MetadataCandidate& title = m_shown[row];
    if (const std::optional<QString> owned = ownedID(title))
        m_appState->push(AppRoute::media(*owned));
    else
        m_appState->push(AppRoute::remote(title.id, m_kind));
}

std::optional<QString> GenreCatalogueModel::ownedID(const MetadataCandidate& title) const
{
    if (!m_store)
        return std::nullopt;
    // The kind goes with the id because TMDB numbers films and series separately.
    const std::optional<LibraryItem> owned = m_store->localItem(title.id, m_kind);
    return owned ? std::optional(owned->media.id) : std::nullopt;
}

void GenreCatalogueModel::refreshOwnership()
{
    // Ownership is looked up whenever the role is read, so announcing the role is enough. An empty
    // list has no first or last row to name.
    if (!m_shown.isEmpty())
        Q_EMIT dataChanged(index(0), index(count() - 1), { OwnedIDRole });
}
