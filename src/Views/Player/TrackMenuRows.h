#pragma once

#include "App/RowListModel.h"
#include "Services/Playback/PlayerTrack.h"

#include <QtQml/qqmlregistration.h>
#include <optional>

/// One entry of a track menu: a track, or "Aucun" (no id).
struct TrackMenuEntry
{
    QString id;
    QString title;
    bool checked = false;

    bool operator==(const TrackMenuEntry&) const = default;
};

/// The entries of the subtitle menu: "Aucun", then one per track. A track added or gone inserts or
/// removes its row, a choice changes the two rows it checks and unchecks: the menu keeps the
/// entries it made for the others.
class TrackMenuRows : public RowListModel<TrackMenuEntry>
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        CheckedRole,
        TrackIDRole,
    };

    using RowListModel::RowListModel;

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// "Aucun", checked while no track is chosen, then the tracks.
    void show(const QList<PlayerTrack>& tracks, const std::optional<QString>& current);
};
