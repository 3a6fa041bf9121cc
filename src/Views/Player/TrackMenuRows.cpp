/*
 * Builds the rows of a track menu from the player's tracks and hands them to the list base class,
 * which publishes the difference from the rows shown before. Views read them back through the
 * three roles.
 */
#include "TrackMenuRows.h"

QVariant TrackMenuRows::data(const QModelIndex& index, int role) const
{
    const TrackMenuEntry* row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case TitleRole:
        return row->title;
    case CheckedRole:
        return row->checked;
    case TrackIDRole:
        return row->id;
    default:
        return {};
    }
}

QHash<int, QByteArray> TrackMenuRows::roleNames() const
{
    static const QHash<int, QByteArray> names {
        { TitleRole, "entryTitle" },
        { CheckedRole, "entryChecked" },
        { TrackIDRole, "entryID" },
    };
    return names;
}

void TrackMenuRows::show(const QList<PlayerTrack>& tracks, const std::optional<QString>& current)
{
    // The first row has an empty id and is checked when `current` holds nothing; no track row is
    // then checked, since an empty optional equals no id.
    QList<TrackMenuEntry> rows { { {}, QStringLiteral("Aucun"), !current } };
    rows.reserve(tracks.size() + 1);
    for (const PlayerTrack& track : tracks)
        rows.append({ track.id, track.name, track.id == current });
    // Rows are matched by id alone, so a row whose check mark changed still counts as the same
    // entry.
    publishKeepingEnds(std::move(rows), [](const TrackMenuEntry& a, const TrackMenuEntry& b) { return a.id == b.id; });
}
