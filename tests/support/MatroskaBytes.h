#pragma once

#include <QByteArray>
#include <QList>
#include <functional>
#include <optional>

/// Matroska files built byte by byte for the reader of a film's index: the layout a muxer writes
/// (a seek head, the film's information and tracks, a cluster, the index of cues, and seek heads at
/// the end), or one built to mislead, with seek heads that point at themselves or at one another.
namespace MatroskaBytes {

/// An element: its identifier, its size (one byte when it fits, else eight), its content.
[[nodiscard]] QByteArray element(quint32 id, const QByteArray& content);

struct Cue
{
    quint64 track = 0; ///< track number
    quint64 time = 0; ///< ticks of a millisecond
    std::optional<quint64> duration; ///< ticks
};

/// A seek head's links to seek heads: `First` is the segment's first seek head, any other number a
/// seek head of `Film::tails`.
constexpr int First = -1;

struct SeekHead
{
    QList<int> links; ///< an entry naming a seek head for each
    bool listsCues = false;
};

struct Film
{
    QList<quint64> trackTypes { 0x01, 0x11 }; ///< numbered from 1: a picture, a subtitle
    QList<Cue> cues;
    SeekHead first { {}, true }; ///< before the film's information; always lists it and the tracks
    QList<SeekHead> tails; ///< after the index of cues, in order
    /// What the index of cues holds instead of `cues`' points.
    std::optional<QByteArray> index;

    /// The whole file.
    [[nodiscard]] QByteArray bytes() const;
};

/// A subtitle cue of track 2 every `step` ticks, each `length` long.
[[nodiscard]] QList<Cue> regularCues(int count, quint64 step = 5000, quint64 length = 2000);
/// `bytes` read as a film is read, piece by piece.
[[nodiscard]] std::function<std::optional<QByteArray>(qint64, qint64)> reader(const QByteArray& bytes);

} // namespace MatroskaBytes
