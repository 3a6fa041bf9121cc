#pragma once

#include "App/RowListModel.h"
#include "Models/HistoryEntry.h"
#include "Models/LibraryItem.h"

#include <QtQml/qqmlregistration.h>

/// One viewing event as its history row draws it.
struct HistoryRowData
{
    qint64 entryID = 0;
    QString mediaID; ///< empty when the title left the library: the row opens nothing
    QString title; ///< "Titre supprimé" when the title left the library
    QString posterURL;
    QString eventLabel;
    QString episode; ///< "S01E05", "S01E05 · Le retour", or empty
    QString playedAt; ///< "12 déc. 2024, 14:05"
    QString position; ///< "12:04 / 45:10"; empty without a known duration
    double fraction = 0;

    bool operator==(const HistoryRowData&) const = default;

    /// The row of `entry`, whose title is `item` (none when it left the library).
    [[nodiscard]] static HistoryRowData of(const HistoryEntry& entry, const std::optional<LibraryItem>& item);
};

/// The rows of the history screen, newest first, identified by their event's row id.
class HistoryRows : public RowListModel<HistoryRowData>
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        EntryIDRole = Qt::UserRole + 1,
        MediaIDRole,
        TitleRole,
        PosterURLRole,
        EventLabelRole,
        EpisodeRole,
        PlayedAtRole,
        PositionRole,
        FractionRole,
    };

    using RowListModel::RowListModel;

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void show(QList<HistoryRowData> rows);
};
