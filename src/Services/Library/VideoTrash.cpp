/*
 * Moves videos to the Trash and then the subtitle files left with no video. `move` gets the
 * folder's listing first, tests the video against the kept files and then the held ones, and goes
 * on to the companions only once the video has gone. The listings live in `m_folders` for the
 * whole batch: with each video moved, the set of gone videos grows and the claims still open
 * shrink.
 */
#include "Services/Library/VideoTrash.h"

#include "Platform/FileIdentity.h"
#include "Platform/RegularFile.h"
#include "Platform/Trash.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// Why the file stays, or nothing once it is in the Trash.
std::optional<TrashFailure::Reason> moveUnlessHeld(const QString& path, const HeldFiles& held)
{
    if (held.isHeld(path))
        return TrashFailure::Reason::held;
    const QFileInfo info(path);
    // `exists` follows links, so a link whose target is gone answers false; the second test still
    // lets such a link go to the Trash.
    if (!info.exists() && !info.isSymLink())
        return TrashFailure::Reason::missing;
    if (Trash::moveToTrash(path))
        return std::nullopt;
    // The cause is worked out only after a failed move: a folder that can't be written comes
    // first, then a fresh look at the disk tells a refusal from a file that vanished meanwhile.
    if (!QFileInfo(info.absolutePath()).isWritable())
        return TrashFailure::Reason::readOnlyFolder;
    return QFileInfo::exists(path) ? TrashFailure::Reason::refused : TrashFailure::Reason::missing;
}

} // namespace

QThreadPool& VideoTrash::turnPool()
{
    // Held by pointer because the destructor of a `QThreadPool` waits for its running work, which
    // would hold up the exit.
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

VideoTrash::VideoTrash(HeldFiles held, QStringList kept)
    : m_held(std::move(held))
    , m_kept(std::move(kept))
{
}

VideoTrash::Outcome VideoTrash::move(const QString& videoPath)
{
    const QFileInfo video(videoPath);
    // The reference points into `m_folders`, so nothing may insert there until `takeCompanions`
    // has returned.
    Folder& listed = folder(video.absolutePath()); // before the video leaves it
    Outcome outcome { moveUnlessKept(videoPath), {}, {} };
    if (!outcome.stayed)
        takeCompanions(listed, video.fileName(), outcome);
    return outcome;
}

std::optional<TrashFailure::Reason> VideoTrash::moveUnlessKept(const QString& videoPath)
{
    if (!m_kept.isEmpty()) {
        if (!m_keptFiles)
            m_keptFiles = FileIdentity::reachedBy(m_kept);
        const std::optional<FileIdentity> video = FileIdentity::of(videoPath);
        // Only another path to a kept file is stopped. With "/a/film.mkv" kept, its hard link
        // "/b/film.mkv" stays, while "/a/film.mkv" itself may go. A video without an identity
        // falls through to the checks below.
        if (video && m_keptFiles->contains(*video) && m_keptFiles->value(*video) != videoPath)
            return TrashFailure::Reason::keptElsewhere;
    }
    return moveUnlessHeld(videoPath, m_held);
}

VideoTrash::Folder& VideoTrash::folder(const QString& path)
{
    auto found = m_folders.find(path);
    if (found == m_folders.end())
        found = m_folders.insert(path, { VideoCompanions::claims(DirectoryListing::entries(path)), {} });
    return *found;
}

void VideoTrash::takeCompanions(Folder& folder, const QString& videoName, Outcome& outcome) const
{
    // Recorded before the claims are tested, since the video just moved must count as gone. A
    // subtitle file claimed by A and B stays when A goes, then leaves with B.
    folder.goneVideos.insert(videoName);
    const auto orphaned = [&](const VideoCompanions::Claim& claim) {
        return claim.videos.contains(videoName)
            && std::all_of(claim.videos.cbegin(), claim.videos.cend(),
                [&](const QString& video) { return folder.goneVideos.contains(video); });
    };
    for (auto claim = folder.claims.begin(); claim != folder.claims.end();) {
        if (!orphaned(*claim)) {
            ++claim;
            continue;
        }
        // One gone meanwhile is no longer in the way; one swapped for a pipe or a device is none of its files.
        const std::optional<TrashFailure::Reason> reason = RegularFile::isSomethingElse(claim->companion.path)
            ? std::optional(TrashFailure::Reason::notRegular)
            : moveUnlessHeld(claim->companion.path, m_held);
        if (!reason)
            outcome.companionsMoved.append(claim->companion);
        else if (*reason != TrashFailure::Reason::missing)
            outcome.companionsLeft.append({ claim->companion.path, *reason });
        // The claim is dropped whatever became of the file, so one that stayed is reported once
        // and not tried again in this batch.
        claim = folder.claims.erase(claim);
    }
}
