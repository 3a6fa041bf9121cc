#pragma once

#include "Models/HeldFiles.h"
#include "Models/TrashOutcome.h"
#include "Platform/Background.h"
#include "Platform/FileIdentity.h"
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
///
/// A batch runs off the interface thread, `inTurn`: a folder of many thousand files, a network
/// share, takes seconds to list and move.
class VideoTrash
{
public:
    /// Runs a batch (`work`, on copied inputs) on the one thread every batch of the program shares,
    /// once the batches asked before it have ended: each lists its folders after their moves, so that
    /// a subtitle file two videos share goes with the second one deleted, as it would one after the
    /// other.
    template <typename Work> [[nodiscard]] static auto inTurn(Work work)
    {
        return Background::run(std::move(work), turnPool());
    }

    /// What became of one video and of the subtitle files it left without a video.
    struct Outcome
    {
        std::optional<TrashFailure::Reason> stayed; ///< why the video is still there; none once in the Trash
        QList<DirectoryEntry> companionsMoved;
        QList<TrashFailure> companionsLeft;
    };

    /// `kept`: files the library keeps that may be some of those moved by another path (a linked
    /// folder, a hard link): a video one of them reaches stays, since it would take the kept file along.
    explicit VideoTrash(HeldFiles held, QStringList kept = {});

    /// Moves the video, then the subtitle files no video of theirs is left for; a subtitle file
    /// that stays never keeps its video.
    Outcome move(const QString& videoPath);

    [[nodiscard]] const HeldFiles& held() const { return m_held; }

private:
    /// One thread, never destroyed: a move under way at the quit ends with the process.
    static QThreadPool& turnPool();

    /// A folder's subtitle files as listed before its first video left, and its videos gone since.
    struct Folder
    {
        QList<VideoCompanions::Claim> claims;
        QSet<QString> goneVideos;
    };

    Folder& folder(const QString& path);
    void takeCompanions(Folder& folder, const QString& videoName, Outcome& outcome) const;

    /// Why the video stays, or nothing once it is in the Trash.
    [[nodiscard]] std::optional<TrashFailure::Reason> moveUnlessKept(const QString& videoPath);

    HeldFiles m_held;
    QStringList m_kept;
    std::optional<QHash<FileIdentity, QString>> m_keptFiles; ///< what `m_kept` reaches, read at the first move
    QHash<QString, Folder> m_folders;
};
