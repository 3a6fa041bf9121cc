#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

/// When the subtitle cues of a Matroska file show, read from the file's index of cues, where
/// muxers list every subtitle block with its duration, and where its pictures' key frames are: the
/// player learns whether a cue is under way at a moment, and whether reading the film from the key
/// frame before it reads the cue again, without reading the film. A few reads near the file's start
/// and end.
///
/// A film is outside data: its reading takes a step of the thread's work budget at each element
/// and each read, reads each place of the file at most once and follows at most one seek head
/// besides the segment's first, so that no file, however built, costs more than a few reads and
/// one pass over what they brought.
class MatroskaCues
{
public:
    /// The most of the index read: a three-hour film with five subtitle tracks holds well under a
    /// megabyte.
    static constexpr qint64 MostIndexBytes = 16 * 1024 * 1024;
    /// Seek heads read: the segment's first and the one it points at, at the end of the file.
    static constexpr int MostSeekHeads = 2;
    /// Entries read in one seek head; a muxer writes a handful, an old one a few per cluster.
    static constexpr int MostSeekEntries = 16'384;
    /// Subtitle cues and key frames kept, all tracks together: thirty tracks of two thousand cues and
    /// a three-hour film's key frames a second fit. An index that lists more is not a film's: nothing
    /// is known of it.
    static constexpr qsizetype MostCues = 200'000;

    /// A film's bytes: its size, and up to `length` bytes from `at` (fewer where it ends; none when
    /// a read fails).
    struct Source
    {
        qint64 size = 0;
        std::function<std::optional<QByteArray>(qint64 at, qint64 length)> read;
    };

    /// The index of the file at `path`; knows nothing when the file is not a regular Matroska file,
    /// cannot be read or lists no subtitle block with its duration. Reads the disk: off the
    /// interface thread.
    [[nodiscard]] static MatroskaCues read(const QString& path);
    /// The same from any bytes.
    [[nodiscard]] static MatroskaCues read(const Source& source);

    /// Whether a cue of the subtitle track at `place` (its rank among the file's tracks by track
    /// number, as libVLC numbers the tracks of a Matroska file from 0) shows at `seconds`; none
    /// when the index does not list that track's cues. A search among the track's spans.
    [[nodiscard]] std::optional<bool> underWay(int place, double seconds) const;
    /// When the first cue of the subtitle track at `place` to start after `seconds` starts; none when
    /// no later cue starts or the index does not list that track's cues.
    [[nodiscard]] std::optional<double> nextStart(int place, double seconds) const;
    /// When the last cue of the subtitle track at `place` to start by `seconds` started (the cue under
    /// way's, when one is, of cues that overlap the first); none when none had or the index does not
    /// list that track's cues.
    [[nodiscard]] std::optional<double> lastStart(int place, double seconds) const;
    /// When the file's first picture track has its last key frame by `seconds`, as far as the index
    /// lists them (muxers list each); none when it lists none by then.
    [[nodiscard]] std::optional<double> lastKeyFrame(double seconds) const;

    /// What a track of the file carries, by place.
    enum class Kind { Video, Audio, Subtitle, Other };

    struct Span
    {
        double start = 0; ///< seconds
        double end = 0;

        bool operator==(const Span&) const = default;
    };

    /// When a cue of each subtitle track listed with durations shows, by place: spans in order of
    /// time, cues that overlap joined into one span.
    [[nodiscard]] const QHash<int, QList<Span>>& spans() const { return m_spans; }
    /// Every track of the file, by place: where the player numbers the tracks otherwise (a track it
    /// could not read), the places tell nothing of its tracks.
    [[nodiscard]] const QList<Kind>& kinds() const { return m_kinds; }
    /// The first picture track's key frames the index lists, in seconds, in order; none where it
    /// knows no subtitle cue.
    [[nodiscard]] const QList<double>& keyFrames() const { return m_keyFrames; }

private:
    QHash<int, QList<Span>> m_spans;
    QList<double> m_keyFrames; ///< seconds, in order
    QList<Kind> m_kinds;
};
