/*
 * Presents a list of titles to QML and turns each new list into rows removed, inserted or changed
 * rather than a reset, so that views keep the rows that stay. With a store and a source set, the
 * store's signals or a new limit lead to `reload`, which fetches the list and passes it to
 * `setItems`. Callers can also set the list themselves, or place and replace single titles. Ids
 * tell which title a row holds; a full comparison tells whether its content changed.
 */
#include "PosterModel.h"

#include "App/KeptEnds.h"
#include "CardTexts.h"
#include "Store/LibraryStore.h"

PosterModel::PosterModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int PosterModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is one of its rows, and rows have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant PosterModel::data(const QModelIndex& index, int role) const
{
    // Also refuses a row out of range, which keeps `at` within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LibraryItem& item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return item.media.title;
    case MediaIDRole:
        return item.id();
    case PosterURLRole:
        // A missing address becomes an empty string, so a delegate always binds to a string.
        return item.media.posterURL.value_or(QString());
    case BackdropURLRole:
        return item.media.backdropURL.value_or(QString());
    case SymbolRole:
        return CardTexts::artworkSymbol(item);
    case CaptionRole:
        return CardTexts::posterCaption(item);
    case FavoriteRole:
        return item.userData.favorite;
    case WatchedRole:
        return item.isAllWatched();
    case UnidentifiedRole:
        return CardTexts::isUnidentified(item);
    case ProgressRole:
        return item.displayProgress();
    case PlayTitleRole:
        return CardTexts::playTitle(item);
    case EpisodeLabelRole:
        return CardTexts::episodeLabel(item).value_or(QString());
    case ContinueFractionRole:
        return CardTexts::continueFraction(item);
    case RemainingRole:
        return CardTexts::remainingLabel(item);
    default:
        return {};
    }
}

// Delegates reach the roles by these names: a role added to `data` needs its entry here as well.
QHash<int, QByteArray> PosterModel::roleNames() const
{
    static const QHash<int, QByteArray> names {
        { MediaIDRole, "mediaID" },
        { TitleRole, "title" },
        { PosterURLRole, "posterURL" },
        { BackdropURLRole, "backdropURL" },
        { SymbolRole, "symbol" },
        { CaptionRole, "caption" },
        { FavoriteRole, "favorite" },
        { WatchedRole, "watched" },
        { UnidentifiedRole, "unidentified" },
        { ProgressRole, "progress" },
        { PlayTitleRole, "playTitle" },
        { EpisodeLabelRole, "episodeLabel" },
        { ContinueFractionRole, "continueFraction" },
        { RemainingRole, "remaining" },
    };
    return names;
}

void PosterModel::setItems(QList<LibraryItem> items)
{
    const qsizetype oldCount = m_items.size();
    const qsizetype newCount = items.size();
    // The titles kept at both ends stay; only the middle is removed and inserted.
    const auto [prefix, suffix]
        = KeptEnds::of(m_items, items, [](const LibraryItem& a, const LibraryItem& b) { return a.id() == b.id(); });

    // `m_items` is overwritten before the changes are signalled, and `signalChangedRows` needs the
    // old contents to compare with.
    const QList<LibraryItem> before = m_items;
    // With A B C D becoming A X D, one row is kept at each end: rows 1 and 2 are removed, then one
    // is inserted at 1.
    const qsizetype removed = oldCount - prefix - suffix;
    const qsizetype inserted = newCount - prefix - suffix;
    if (removed > 0) {
        beginRemoveRows({}, int(prefix), int(prefix + removed - 1));
        m_items.remove(prefix, removed);
        endRemoveRows();
    }
    if (inserted > 0) {
        beginInsertRows({}, int(prefix), int(prefix + inserted - 1));
        // After the removal only the kept rows remain, so the whole new list can go in at once:
        // its size is theirs plus the rows announced.
        m_items = items;
        endInsertRows();
    }
    // Needed when nothing was inserted: kept rows have the same ids but may hold new contents.
    m_items = std::move(items);
    signalChangedRows(before, prefix, suffix);
    if (oldCount != newCount)
        Q_EMIT countChanged();
}

// One dataChanged per run of kept rows whose title changed.
void PosterModel::signalChangedRows(const QList<LibraryItem>& before, qsizetype prefix, qsizetype suffix)
{
    const qsizetype newCount = m_items.size();
    // A row kept at the end sits this much further down in the old list: going from 4 rows to 3,
    // new row 2 is compared with old row 3. It is negative when the list grew.
    const qsizetype shift = before.size() - newCount;
    qsizetype runStart = -1;
    // Goes one step past the last row, where `kept` is false and no title is read, so that a run
    // reaching the end is signalled too.
    for (qsizetype row = 0; row <= newCount; ++row) {
        const bool kept = row < prefix || (row >= newCount - suffix && row < newCount);
        const bool changed = kept && before[row < prefix ? row : row + shift] != m_items[row];
        if (changed && runStart < 0)
            runStart = row;
        if (!changed && runStart >= 0) {
            Q_EMIT dataChanged(index(int(runStart)), index(int(row - 1)));
            runStart = -1;
        }
    }
}

void PosterModel::setStore(LibraryStore* store)
{
    if (m_store == store)
        return;
    m_store = store;
    follow();
}

void PosterModel::setList(Source list)
{
    if (m_list == list)
        return;
    m_list = list;
    follow();
}

void PosterModel::setLimit(int limit)
{
    if (m_limit == limit)
        return;
    m_limit = limit;
    // A limit needs no new connections, so this skips `follow` and emits the signal that `follow`
    // would have sent.
    Q_EMIT sourceChanged();
    reload();
}

void PosterModel::replaceItem(const LibraryItem& item)
{
    const int row = indexOf(item.id());
    // An equal title is left alone, which spares the views a needless update.
    if (row < 0 || m_items.at(row) == item)
        return;
    m_items[row] = item;
    Q_EMIT dataChanged(index(row), index(row));
}

// Gives the title the row it has in `items`, or removes it from the model when `items` lacks it.
void PosterModel::followItem(const QList<LibraryItem>& items, const LibraryItem& item)
{
    const auto found = std::find_if(
        items.cbegin(), items.cend(), [&item](const LibraryItem& each) { return each.id() == item.id(); });
    placeItem(item, found == items.cend() ? std::nullopt : std::optional(std::distance(items.cbegin(), found)));
}

// Moves, inserts or removes one title so that it ends at `row`, or nowhere without one. The row
// must exist already for a title the model holds, and may be at most the row count for a new one.
void PosterModel::placeItem(const LibraryItem& item, std::optional<qsizetype> row)
{
    const int from = indexOf(item.id());
    const int to = row ? int(*row) : -1;
    if (from >= 0 && to >= 0) {
        if (from != to) {
            // The model call wants the row the title lands before, counted while it is still in
            // place; `move` wants its final index. From 1 to 3, they get 4 and 3.
            beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
            m_items.move(from, to);
            endMoveRows();
        }
        // Runs after the move, so that the change is signalled at the title's new row.
        replaceItem(item);
        return;
    }
    if (from >= 0) {
        beginRemoveRows({}, from, from);
        m_items.removeAt(from);
        endRemoveRows();
    } else if (to >= 0) {
        beginInsertRows({}, to, to);
        m_items.insert(to, item);
        endInsertRows();
    } else {
        return;
    }
    Q_EMIT countChanged();
}

void PosterModel::follow()
{
    // Dropped first, so that a former store no longer triggers reloads and the same store is not
    // connected twice.
    for (const QMetaObject::Connection& connection : std::as_const(m_storeConnections))
        disconnect(connection);
    m_storeConnections.clear();
    if (m_store) {
        // The store's lists keep their order through a change of one title: the diff then finds
        // that title's row alone.
        m_storeConnections << connect(m_store, &LibraryStore::itemsChanged, this, &PosterModel::reload)
                           << connect(m_store, &LibraryStore::itemChanged, this, &PosterModel::reload);
    }
    Q_EMIT sourceChanged();
    reload();
}

void PosterModel::reload()
{
    // Leaves the rows as they are, so a list given through `setItems` stays when there is no
    // source to read.
    if (!m_store || m_list == Source::None)
        return;
    QList<LibraryItem> items;
    switch (m_list) {
    case Source::None:
        break;
    case Source::All:
        items = m_store->items();
        break;
    case Source::Movies:
        items = m_store->movies();
        break;
    case Source::Series:
        items = m_store->series();
        break;
    case Source::Favorites:
        items = m_store->favorites();
        break;
    case Source::ContinueWatching:
        items = m_store->continueWatching();
        break;
    case Source::RecentlyAdded:
        items = m_store->recentlyAdded();
        break;
    }
    // A limit of zero or less means the whole list.
    if (m_limit > 0 && items.size() > m_limit)
        items.resize(m_limit);
    setItems(std::move(items));
}

int PosterModel::indexOf(const QString& mediaID) const
{
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        if (m_items[row].id() == mediaID)
            return int(row);
    }
    return -1;
}

QString PosterModel::idAt(int row) const
{
    // Also answers the -1 that `indexOf` gives for an unknown title, with an empty string.
    return row >= 0 && row < m_items.size() ? m_items[row].id() : QString();
}
