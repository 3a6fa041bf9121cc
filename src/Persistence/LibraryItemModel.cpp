/*
 * Presents a list of library items, held elsewhere, as a flat Qt model whose roles QML delegates
 * read by name. Rows and values are read straight from the referenced list, so the model and the
 * list must change together: replace the list between beginReset() and endReset(), and call
 * updated() after changing an item in place.
 */
#include "Persistence/LibraryItemModel.h"

#include "Models/MediaKind.h"
#include "Models/MetadataState.h"

namespace {

// An empty optional becomes an invalid QVariant, which QML sees as undefined, so a delegate can
// tell a missing year from a year of 0.
template<typename T>
QVariant optionalValue(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

LibraryItemModel::LibraryItemModel(const QList<LibraryItem>& items, QObject* parent)
    : QAbstractListModel(parent)
    , m_items(items)
{
}

int LibraryItemModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has rows: an item has no children, and Qt expects a flat list to
    // answer 0 for a valid parent.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant LibraryItemModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LibraryItem& item = m_items.at(index.row());
    switch (role) {
    // Plain views ask for DisplayRole and get the title.
    case Qt::DisplayRole:
    case TitleRole: return item.media.title;
    case MediaIDRole: return item.media.id;
    case KindRole: return rawValue(item.media.kind);
    case SortTitleRole: return item.media.sortTitle;
    case YearRole: return optionalValue(item.media.year);
    case PosterURLRole: return optionalValue(item.media.posterURL);
    case GenresRole: return QStringList(item.media.genres);
    case AddedAtRole: return item.media.addedAt;
    case LastPlayedAtRole: return optionalValue(item.lastPlayedAt());
    case FavoriteRole: return item.userData.favorite;
    case DislikedRole: return item.userData.disliked;
    case RatingRole: return optionalValue(item.userData.rating);
    case DisplayProgressRole: return item.displayProgress();
    case PartiallyWatchedRole: return item.isPartiallyWatched();
    case FileCountRole: return static_cast<int>(item.files.size());
    case MetadataStateRole: return rawValue(item.media.metadataState);
    default: return {};
    }
}

QHash<int, QByteArray> LibraryItemModel::roleNames() const
{
    static const QHash<int, QByteArray> names{
        {MediaIDRole, "mediaId"},       {KindRole, "kind"},
        {TitleRole, "title"},           {SortTitleRole, "sortTitle"},
        {YearRole, "year"},             {PosterURLRole, "posterURL"},
        {GenresRole, "genres"},         {AddedAtRole, "addedAt"},
        {LastPlayedAtRole, "lastPlayedAt"}, {FavoriteRole, "favorite"},
        {DislikedRole, "disliked"},     {RatingRole, "rating"},
        {DisplayProgressRole, "displayProgress"}, {PartiallyWatchedRole, "partiallyWatched"},
        {FileCountRole, "fileCount"},   {MetadataStateRole, "metadataState"},
    };
    return names;
}

void LibraryItemModel::updated(qsizetype row)
{
    if (row < 0 || row >= m_items.size())
        return;
    const QModelIndex changed = index(static_cast<int>(row));
    // With no role list given, dataChanged tells views that every role of the row may have
    // changed.
    Q_EMIT dataChanged(changed, changed);
}
