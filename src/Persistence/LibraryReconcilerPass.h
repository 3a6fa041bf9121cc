#pragma once

// The state one reconciler pass carries from step to step, shared by the reconciler's files.
#include "Persistence/LibraryReconciler.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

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
    Outcome outcome;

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
