#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

/// When the subtitle cues of a Matroska file show, read from the file's index of cues, where
/// muxers list every subtitle block with its duration: the player learns whether a cue is under
/// way at a moment without reading the film. A few reads near the file's start and end.
class MatroskaCues
{
public:
    /// The most of the index read: a three-hour film with five subtitle tracks holds well under a
    /// megabyte.
    static constexpr qint64 MostIndexBytes = 16 * 1024 * 1024;

    /// The index of the file at `path`; knows nothing when the file is not Matroska, cannot be read
    /// or lists no subtitle block with its duration. Reads the disk: off the interface thread.
    [[nodiscard]] static MatroskaCues read(const QString& path);

    /// Whether a cue of the subtitle track at `place` (its rank among the file's tracks by track
    /// number, as libVLC numbers the tracks of a Matroska file from 0) shows at `seconds`; none
    /// when the index does not list that track's cues.
    [[nodiscard]] std::optional<bool> underWay(int place, double seconds) const;

    /// What a track of the file carries, by place.
    enum class Kind { Video, Audio, Subtitle, Other };

    struct Span
    {
        double start = 0; ///< seconds
        double end = 0;

        bool operator==(const Span&) const = default;
    };

    /// The cues of each subtitle track listed with their durations, by place.
    [[nodiscard]] const QHash<int, QList<Span>>& spans() const { return m_spans; }
    /// Every track of the file, by place: where the player numbers the tracks otherwise (a track it
    /// could not read), the places tell nothing of its tracks.
    [[nodiscard]] const QList<Kind>& kinds() const { return m_kinds; }

private:
    QHash<int, QList<Span>> m_spans;
    QList<Kind> m_kinds;
};
