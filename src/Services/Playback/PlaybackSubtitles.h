#pragma once

#include "Models/LibraryItem.h"
#include "Models/VideoFile.h"

#include <QCoroTask>
#include <QString>
#include <optional>

/// What a search for a file's subtitle came to.
struct SubtitleFetch
{
    enum class Outcome {
        stored, ///< a subtitle file is kept for the file: `path`
        notFound, ///< the search ran and found nothing suitable
        failed, ///< the search could not run (the network, the service): `reason`
        limitReached, ///< today's downloads are spent
        skipped, ///< nothing asked: automatic subtitles are off, or the file is being searched already
    };

    Outcome outcome = Outcome::skipped;
    QString path;
    QString reason;

    [[nodiscard]] static SubtitleFetch storedAt(QString path) { return { Outcome::stored, std::move(path), {} }; }
    [[nodiscard]] static SubtitleFetch failure(QString reason) { return { Outcome::failed, {}, std::move(reason) }; }
    /// An outcome that carries no path and no reason.
    [[nodiscard]] static SubtitleFetch only(Outcome outcome) { return { outcome, {}, {} }; }
    [[nodiscard]] std::optional<QString> stored() const
    {
        return outcome == Outcome::stored ? std::optional(path) : std::nullopt;
    }

    bool operator==(const SubtitleFetch&) const = default;
};

/// What keeping a subtitle file the user picked came to.
struct SubtitleImport
{
    std::optional<QString> stored; ///< the stored copy's path
    QString refusal; ///< without a stored copy: why, in French

    [[nodiscard]] static SubtitleImport storedAt(QString path) { return { std::move(path), {} }; }
    [[nodiscard]] static SubtitleImport refused(QString why) { return { std::nullopt, std::move(why) }; }

    bool operator==(const SubtitleImport&) const = default;
};

/// What the playback coordinator needs of the subtitle service: its language, a search for the
/// playing file and the keeping of a file the user imported. The subtitle service implements it.
class PlaybackSubtitles
{
public:
    virtual ~PlaybackSubtitles() = default;

    /// The language subtitles are searched and stored in ("fr").
    [[nodiscard]] virtual QString language() const = 0;
    /// Searches, downloads and stores the best subtitle; the stored file's path, or why there is none.
    [[nodiscard]] virtual QCoro::Task<SubtitleFetch> fetch(LibraryItem item, VideoFile file, bool manual) = 0;
    /// Stores a subtitle file the user chose as the file's subtitle: the stored copy's path, or why
    /// there is none.
    [[nodiscard]] virtual QCoro::Task<SubtitleImport> adopt(QString path, VideoFile file) = 0;
};
