#pragma once

#include "Models/HeldFiles.h"
#include "Models/TrashOutcome.h"
#include "Services/Library/VideoCompanions.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

/// Sends videos to the Trash, each with its subtitle files (`VideoCompanions`). A folder is listed
/// once, before the first of its videos leaves, so that a subtitle file several videos share goes
/// with the last of them, never while one of them stays. Files a download holds stay where they
/// are. One object for one batch of moves, used on one thread.
class VideoTrash
{
public:
    /// What became of one video and of the subtitle files it left without a video.
    struct Outcome
    {
        std::optional<TrashFailure::Reason> stayed; ///< why the video is still there; none once in the Trash
        QList<DirectoryEntry> companionsMoved;
        QList<TrashFailure> companionsLeft;
    };

    explicit VideoTrash(HeldFiles held);

    /// Moves the video, then the subtitle files no video of theirs is left for; a subtitle file
    /// that stays never keeps its video.
    Outcome move(const QString& videoPath);

    [[nodiscard]] const HeldFiles& held() const { return m_held; }

private:
    /// A folder's subtitle files as listed before its first video left, and its videos gone since.
    struct Folder
    {
        QList<VideoCompanions::Claim> claims;
        QSet<QString> goneVideos;
    };

    Folder& folder(const QString& path);
    void takeCompanions(Folder& folder, const QString& videoName, Outcome& outcome) const;

    HeldFiles m_held;
    QHash<QString, Folder> m_folders;
};
