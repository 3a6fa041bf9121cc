#pragma once

#include "Services/Download/Torrent.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class DownloadEngine;

/// One row of the downloads screen as it is drawn: the snapshot and every text derived from it.
struct DownloadRowData
{
    Torrent torrent;
    QString title;
    QString posterURL;
    QString episodeBadge;
    QStringList qualityTags;
    QString notice; ///< the daemon's error, else the tracker's problem; empty when neither
    bool noticeIsProblem = false; ///< the notice is the tracker's problem (drawn with its symbol)
    QVariantList statusItems;
    QString revealPath; ///< the main video file when complete and present on disk
    bool hasProblem = false;

    bool operator==(const DownloadRowData&) const = default;
};

/// What the rows read beside the snapshots; the screen keeps the library names cached.
struct DownloadRowSources
{
    const DownloadEngine* engine = nullptr;
    const QSet<QString>* libraryNames = nullptr;
    std::function<bool(const QString&)> fileExists;
};

/// One list of the downloads screen ("En cours" or "En partage"), updated in place from each poll:
/// rows leave, arrive and move by transfer id, and only the rows whose texts changed are announced.
class DownloadListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Roles {
        TorrentIdRole = Qt::UserRole + 1,
        TitleRole,
        PosterURLRole,
        PercentDoneRole,
        WholePercentRole,
        IsCompleteRole,
        IsStoppedRole,
        EpisodeBadgeRole,
        QualityTagsRole,
        NoticeRole,
        NoticeIsProblemRole,
        StatusItemsRole,
        RevealPathRole,
        HasProblemRole,
    };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return int(m_rows.size()); }
    [[nodiscard]] const QList<DownloadRowData>& rows() const { return m_rows; }
    /// The row of a transfer id; none when the list does not hold it.
    [[nodiscard]] const DownloadRowData* find(qint64 torrentID) const;

    /// The texts of one transfer's row.
    [[nodiscard]] static DownloadRowData rowFor(const Torrent& torrent, const DownloadRowSources& sources);
    /// Brings the list to `torrents`, in their order.
    void update(const QList<Torrent>& torrents, const DownloadRowSources& sources);

Q_SIGNALS:
    void countChanged();

private:
    [[nodiscard]] qsizetype indexOf(qint64 torrentID, qsizetype from) const;
    void removeGone(const QSet<qint64>& kept);
    void place(qsizetype position, DownloadRowData row);

    QList<DownloadRowData> m_rows;
};
