/*
 * Builds Matroska bytes from the inside out: content comes first, then element() wraps it, as the
 * size written ahead of it must be known. Film::bytes() makes each seek head twice, once to
 * measure it while places are still missing, then with the real ones. Places count from the start
 * of the segment's content, not of the file.
 */
#include "MatroskaBytes.h"

#include "Services/Playback/MatroskaIds.h"

#include <QtEndian>

namespace MatroskaBytes {

namespace {

// The value's big-endian bytes, the fewest that hold it (one at least), or all eight.
QByteArray bigEndian(quint64 value, bool fixed = false)
{
    QByteArray bytes(8, '\0');
    qToBigEndian(value, bytes.data());
    if (fixed)
        return bytes;
    // Stops at seven, so that 0 still gives one byte; 1'000'000 gives the three bytes 0F 42 40.
    qsizetype zeros = 0;
    while (zeros < 7 && bytes[zeros] == '\0')
        ++zeros;
    return bytes.sliced(zeros);
}

QByteArray identifier(quint32 id)
{
    // A Matroska identifier carries its length marker in its own leading bits, so its shortest
    // form is already the coded one.
    return bigEndian(id);
}

QByteArray size(qint64 value)
{
    // One byte holds seven bits under the marker 0x80. 126 gives 0xFE, but 127 would give 0xFF,
    // which means an unknown size, so it takes eight bytes.
    if (value < 0x7F)
        return QByteArray(1, char(0x80 | value));
    QByteArray bytes = bigEndian(quint64(value), true);
    bytes[0] = 0x01; // eight bytes long; seven carry the size
    return bytes;
}

QByteArray number(quint32 id, quint64 value, bool fixed = false)
{
    return element(id, bigEndian(value, fixed));
}

QByteArray cuePoint(const Cue& cue)
{
    QByteArray position = number(MatroskaIds::CueTrack, cue.track) + number(MatroskaIds::CueClusterPosition, 0);
    if (cue.duration)
        position += number(MatroskaIds::CueDuration, *cue.duration);
    return element(MatroskaIds::CuePoint,
        number(MatroskaIds::CueTime, cue.time) + element(MatroskaIds::CueTrackPositions, position));
}

QByteArray seekEntry(quint32 target, qint64 position)
{
    // Positions in eight bytes: a seek head's size does not change with what it points at.
    return element(MatroskaIds::Seek,
        number(MatroskaIds::SeekTarget, target) + number(MatroskaIds::SeekPosition, quint64(position), true));
}

struct Places
{
    qint64 info = 0;
    qint64 tracks = 0;
    qint64 cues = 0;
    qint64 first = 0;
    QList<qint64> tails;

    // A tail not placed yet, or a link past the last one, gives 0 instead of failing; the
    // measuring pass relies on it.
    [[nodiscard]] qint64 of(int link) const { return link == First ? first : tails.value(link); }
};

QByteArray seekHead(const SeekHead& head, const Places& places, bool first)
{
    QByteArray entries;
    if (first)
        entries += seekEntry(MatroskaIds::Info, places.info) + seekEntry(MatroskaIds::Tracks, places.tracks);
    if (head.listsCues)
        entries += seekEntry(MatroskaIds::Cues, places.cues);
    for (const int link : head.links)
        entries += seekEntry(MatroskaIds::SeekHead, places.of(link));
    return element(MatroskaIds::SeekHead, entries);
}

QByteArray tracks(const QList<quint64>& types)
{
    QByteArray entries;
    for (qsizetype index = 0; index < types.size(); ++index)
        entries += element(MatroskaIds::TrackEntry,
            number(MatroskaIds::TrackNumber, quint64(index + 1)) + number(MatroskaIds::TrackType, types[index]));
    return element(MatroskaIds::Tracks, entries);
}

QByteArray cueIndex(const QList<Cue>& cues)
{
    QByteArray points;
    for (const Cue& cue : cues)
        points += cuePoint(cue);
    return element(MatroskaIds::Cues, points);
}

} // namespace

QByteArray element(quint32 id, const QByteArray& content)
{
    return identifier(id) + size(content.size()) + content;
}

QByteArray Film::bytes() const
{
    // Every place is known once the sizes are, and no size depends on a place.
    Places places;
    // The places are all 0 here; only the size is kept, and it stays the same once they are filled
    // in.
    const qint64 firstSize = seekHead(first, places, true).size();
    const QByteArray info = element(MatroskaIds::Info, number(MatroskaIds::TimestampScale, 1'000'000));
    const QByteArray list = tracks(trackTypes);
    const QByteArray cluster = element(MatroskaIds::Cluster, number(MatroskaIds::ClusterTimestamp, 0));
    const QByteArray index = this->index ? element(MatroskaIds::Cues, *this->index) : cueIndex(this->cues);
    places.info = firstSize;
    places.tracks = places.info + info.size();
    // The cluster lies between the tracks and the index, and no seek entry names it, so its size
    // is added here.
    places.cues = places.tracks + list.size() + cluster.size();
    qint64 at = places.cues + index.size();
    for (const SeekHead& tail : tails) {
        places.tails.append(at);
        // A tail may link to itself or to a later one: measured here, a later one's place still
        // reads as 0, which changes no size.
        at += seekHead(tail, places, false).size();
    }
    // The order of the parts must match the sums above, or the seek heads would point at the wrong
    // elements.
    QByteArray segment = seekHead(first, places, true) + info + list + cluster + index;
    for (const SeekHead& tail : tails)
        segment += seekHead(tail, places, false);
    return element(MatroskaIds::EbmlHeader, element(MatroskaIds::DocType, "matroska"))
        + element(MatroskaIds::Segment, segment);
}

QList<Cue> regularCues(int count, quint64 step, quint64 length)
{
    QList<Cue> made;
    made.reserve(count);
    for (int index = 0; index < count; ++index)
        made.append({ 2, quint64(index) * step, length });
    return made;
}

std::function<std::optional<QByteArray>(qint64, qint64)> reader(const QByteArray& bytes)
{
    // The function keeps its own QByteArray, so it may outlive the argument. A read past the end
    // gives fewer bytes or none, never an empty optional.
    return [bytes](qint64 at, qint64 length) { return std::optional(bytes.mid(at, length)); };
}

} // namespace MatroskaBytes
