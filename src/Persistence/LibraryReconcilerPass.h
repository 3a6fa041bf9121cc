#pragma once

// The state one reconciler pass carries from step to step, shared by the reconciler's files.
#include "Persistence/LibraryReconciler.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>

/// What one pass reads once and carries from step to step. The file rows are read once and kept
/// in step with every write of the pass, so that no scanned file costs a query.
struct LibraryReconciler::Pass
{
    /// What a pass stopped before its end ends with: its transaction is rolled back.
    static inline const SQLiteError StopError { 0, QStringLiteral("mise à jour interrompue") };

    StopSwitch::Stopped stopped;
    QDateTime now;
    QList<Media> stored;
    QHash<QString, qsizetype> storedByKey; ///< library key → place in `stored`
    QHash<QString, MediaKind> kindByID; ///< every title of the pass, stored or inserted
    QHash<QString, VideoFile> filesByPath;
    QHash<QString, QStringList> pathsByMedia;
    QSet<QString> seenKeys;
    QSet<QString> seenPaths;
    QHash<QString, QString> storedFileIDs; ///< path → id of the files every reconciled title had
    QHash<QString, QList<VideoFile>> arrivingFiles; ///< files new to the library, by the stored film they join
    QStringList datedOnly; ///< titles the scan only dates, written together
    QSet<QString> changedIDs; ///< stored titles whose row or files the pass wrote
    QSet<QString> goneIDs; ///< titles the pass deleted
    QSet<QString> newIDs; ///< titles the pass inserted
    QSet<QString> scannedKeys; ///< every library key of the report
    /// The stored films the report lost, by title and year, until another copy of one takes it.
    std::optional<QHash<QString, qsizetype>> lostFilms;
    QSet<QString> replacedIDs; ///< stored films another copy took
    QSet<QString> claimedIDs; ///< stored titles a scanned title of the pass found
    QSet<QString> unreached; ///< folders the scan could not read whole
    Outcome outcome;

    /// Whether `path` lies at or below a folder the scan could not read whole: what it held there
    /// stays as stored.
    [[nodiscard]] bool isUnreached(const QString& path) const
    {
        if (unreached.isEmpty())
            return false;
        for (qsizetype end = path.size(); end > 0; end = path.lastIndexOf(u'/', end - 1)) {
            if (unreached.contains(path.first(end)))
                return true;
        }
        return false;
    }

    /// Whether the stored title lies where the scan could not read: by its key or one of its files.
    [[nodiscard]] bool isUnreached(const Media& media) const
    {
        if (unreached.isEmpty())
            return false;
        const QStringList paths = pathsByMedia.value(media.id);
        return isUnreached(media.libraryKey)
            || std::any_of(paths.cbegin(), paths.cend(), [this](const QString& path) { return isUnreached(path); });
    }

    /// Asked at every step, a title, a file, a batch of rows: a quit waits for none of them.
    bool stopping()
    {
        outcome.stopped = outcome.stopped || (stopped && stopped());
        return outcome.stopped;
    }

    void recordFile(const VideoFile& file)
    {
        const auto previous = filesByPath.constFind(file.path);
        if (previous != filesByPath.cend() && previous->mediaID != file.mediaID)
            pathsByMedia[previous->mediaID].removeOne(file.path);
        if (previous == filesByPath.cend() || previous->mediaID != file.mediaID)
            pathsByMedia[file.mediaID].append(file.path);
        filesByPath.insert(file.path, file);
    }
};
