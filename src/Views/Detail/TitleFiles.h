#pragma once

#include "Models/LibraryItem.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QtQml/qqmlregistration.h>

class LibraryStore;
class PlaybackCoordinator;

/// The film's files on its page, in file order: name, size and folder or the missing-file notice,
/// the watched switch and the play button. Whether each file is still on disk is checked off the
/// interface thread each time the page shows a new version of the title; until the answer a file
/// counts as present. A series page has no files block: a series gets no rows and no check.
class TitleFiles final : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the title page")
    Q_PROPERTY(QString heading READ heading NOTIFY headingChanged FINAL)

public:
    enum Roles { FileIDRole = Qt::UserRole + 1, FilenameRole, DetailRole, ExistsRole, WatchedRole };
    Q_ENUM(Roles)

    static inline const QString MissingText = QStringLiteral("Fichier introuvable — il a peut‑être été déplacé.");

    TitleFiles(LibraryStore& store, PlaybackCoordinator& playback, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// "Fichier" over one file, "Fichiers" over several (the parts of a film, its copies).
    [[nodiscard]] QString heading() const;
    /// Shows this version of the title and checks its files on disk again.
    void show(const LibraryItem& item);
    Q_INVOKABLE void setWatched(const QString& fileID, bool watched) const;
    /// Plays this file, resuming it when it is in progress.
    Q_INVOKABLE void play(const QString& fileID) const;

signals:
    /// The disk answered for the files of the current rows.
    void checked();
    void headingChanged();

private:
    [[nodiscard]] std::optional<VideoFile> file(const QString& fileID) const;
    QCoro::Task<> check(QStringList paths, quint64 generation);

    LibraryStore& m_store;
    PlaybackCoordinator& m_playback;
    LibraryItem m_item;
    QList<VideoFile> m_rows;
    QHash<QString, bool> m_exists; // by path
    quint64 m_generation = 0;
};
