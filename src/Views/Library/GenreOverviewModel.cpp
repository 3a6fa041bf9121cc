/*
 * Shows the store's TMDB genres as tiles, each with a colour computed from its name and posters
 * picked from the library. The genre list is copied from the store by reloadGenres whenever the
 * store announces a change, while posters are worked out at each read, so library changes just
 * announce that role. shown starts the loading when the store has no genres, and select passes a
 * tile's genre to AppState.
 */
#include "GenreOverviewModel.h"

#include "App/AppState.h"
#include "SourceLinks.h"
#include "Store/LibraryStore.h"

namespace {

// Saturation and brightness are fixed, so tiles differ in hue alone.
constexpr double TileSaturation = 0.55;
constexpr double TileBrightness = 0.75;

} // namespace

GenreOverviewModel::GenreOverviewModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int GenreOverviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant GenreOverviewModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TMDBGenre& genre = m_genres[index.row()];
    switch (role) {
    case GenreIDRole:
        return genre.id;
    case Qt::DisplayRole:
    case NameRole:
        return genre.name;
    case SymbolRole:
        return genre.symbol();
    case TileColorRole:
        return tileColor(genre.name);
    case PostersRole:
        return m_store ? posters(genre.name, m_store->items()) : QStringList();
    default:
        return {};
    }
}

QHash<int, QByteArray> GenreOverviewModel::roleNames() const
{
    return { { GenreIDRole, "genreID" }, { NameRole, "name" }, { SymbolRole, "symbol" }, { TileColorRole, "tileColor" },
        { PostersRole, "posters" } };
}

void GenreOverviewModel::setStore(LibraryStore* store)
{
    if (!SourceLinks::replace(m_store, store, this))
        return;
    if (m_store) {
        connect(m_store, &LibraryStore::tmdbGenresChanged, this, &GenreOverviewModel::reloadGenres);
        connect(m_store, &LibraryStore::itemsChanged, this, &GenreOverviewModel::refreshPosters);
        connect(m_store, &LibraryStore::itemChanged, this, &GenreOverviewModel::refreshPosters);
    }
    Q_EMIT sourcesChanged();
    // A store that already holds genres need not signal again, so they are read at once; a null
    // store empties the grid.
    reloadGenres();
}

QString GenreOverviewModel::summary() const
{
    return QString::number(count())
        + QStringLiteral(" genres du catalogue — de quoi trouver quoi regarder, que le titre soit chez vous ou non.");
}

void GenreOverviewModel::shown()
{
    if (m_store && m_store->tmdbGenres().isEmpty())
        (void)m_store->loadGenres(); // the grid follows when the store publishes the genres
}

void GenreOverviewModel::select(int row)
{
    if (m_appState && row >= 0 && row < count())
        m_appState->setSelection(SidebarSelection::ofGenre(m_genres[row].id, m_genres[row].name));
}

double GenreOverviewModel::hue(const QString& name)
{
    qint64 sum = 0;
    for (const char32_t scalar : name.toUcs4())
        sum += scalar;
    // The remainder keeps the hue below 1: "Ab" gives 65 + 98 = 163, so 163 / 360, about 0.45.
    return double(sum % 360) / 360;
}

QColor GenreOverviewModel::tileColor(const QString& name)
{
    return QColor::fromHsvF(float(hue(name)), float(TileSaturation), float(TileBrightness));
}

QStringList GenreOverviewModel::posters(const QString& genre, const QList<LibraryItem>& items)
{
    QStringList found;
    for (const LibraryItem& item : items) {
        // Stops at the limit, so the library's order decides which posters appear and the rest is
        // not searched.
        if (found.size() == MaxPosters)
            break;
        if (item.media.posterURL && item.media.genres.contains(genre))
            found.append(*item.media.posterURL);
    }
    return found;
}

void GenreOverviewModel::reloadGenres()
{
    const QList<TMDBGenre> genres = m_store ? m_store->tmdbGenres() : QList<TMDBGenre>();
    // An equal list causes no reset, which would make the view rebuild its tiles.
    if (genres == m_genres)
        return;
    beginResetModel();
    m_genres = genres;
    endResetModel();
    Q_EMIT countChanged();
}

void GenreOverviewModel::refreshPosters()
{
    // Without genres there is no first or last row to build the range from.
    if (!m_genres.isEmpty())
        Q_EMIT dataChanged(index(0), index(count() - 1), { PostersRole });
}
