#include "Services/Playback/MatroskaCues.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <map>

namespace {

// Element identifiers of the Matroska format, with their marker bits.
namespace MatroskaIds {
constexpr quint32 EbmlHeader = 0x1A45DFA3;
constexpr quint32 Segment = 0x18538067;
constexpr quint32 SeekHead = 0x114D9B74;
constexpr quint32 Seek = 0x4DBB;
constexpr quint32 SeekTarget = 0x53AB;
constexpr quint32 SeekPosition = 0x53AC;
constexpr quint32 Info = 0x1549A966;
constexpr quint32 TimestampScale = 0x2AD7B1;
constexpr quint32 Tracks = 0x1654AE6B;
constexpr quint32 TrackEntry = 0xAE;
constexpr quint32 TrackNumber = 0xD7;
constexpr quint32 TrackType = 0x83;
constexpr quint32 Cluster = 0x1F43B675;
constexpr quint32 Cues = 0x1C53BB6B;
constexpr quint32 CuePoint = 0xBB;
constexpr quint32 CueTime = 0xB3;
constexpr quint32 CueTrackPositions = 0xB7;
constexpr quint32 CueTrack = 0xF7;
constexpr quint32 CueDuration = 0xB2;
} // namespace MatroskaIds

constexpr quint64 SubtitleTrackType = 0x11;
constexpr quint64 DefaultTimestampScale = 1'000'000; // nanoseconds a tick
constexpr qint64 MostHeadBytes = 1024 * 1024; // the file's head, its seek head, its track list
constexpr int MostTopElements = 64; // read before the first cluster

struct MatroskaElement
{
    quint32 id = 0;
    qint64 dataAt = 0;
    qint64 size = -1; ///< -1: unknown, up to the end of its parent
};

// A variable-length number at `at`: its length comes from the first byte's leading zero bits.
std::optional<quint64> matroskaNumber(const QByteArray& bytes, qint64& at, int mostLength, bool keepMarker)
{
    if (at >= bytes.size())
        return std::nullopt;
    const auto first = quint8(bytes[at]);
    const int length = first == 0 ? 9 : std::countl_zero(first) + 1;
    if (length > mostLength || at + length > bytes.size())
        return std::nullopt;
    quint64 value = keepMarker ? first : first & (0xFFu >> length);
    bool allOnes = value == (0xFFu >> length);
    for (int index = 1; index < length; ++index) {
        const auto byte = quint8(bytes[at + index]);
        value = (value << 8) | byte;
        allOnes = allOnes && byte == 0xFF;
    }
    at += length;
    if (!keepMarker && allOnes)
        return std::numeric_limits<quint64>::max(); // unknown size
    return value;
}

std::optional<MatroskaElement> matroskaHead(const QByteArray& bytes, qint64 at)
{
    const auto id = matroskaNumber(bytes, at, 4, true);
    const auto size = id ? matroskaNumber(bytes, at, 8, false) : std::nullopt;
    if (!size)
        return std::nullopt;
    const bool unknown = *size == std::numeric_limits<quint64>::max();
    if (!unknown && *size > quint64(std::numeric_limits<qint64>::max() / 2))
        return std::nullopt;
    return MatroskaElement { quint32(*id), at, unknown ? -1 : qint64(*size) };
}

// Calls `visit` with each child of known size between `from` and `to`, stopping at a damaged one.
void forEachChild(const QByteArray& bytes, qint64 from, qint64 to, const std::function<void(MatroskaElement)>& visit)
{
    qint64 at = from;
    while (at < to) {
        const auto child = matroskaHead(bytes, at);
        if (!child || child->size < 0 || child->dataAt + child->size > to)
            return;
        visit(*child);
        at = child->dataAt + child->size;
    }
}

quint64 matroskaUnsigned(const QByteArray& bytes, const MatroskaElement& element)
{
    quint64 value = 0;
    for (qint64 index = 0; index < std::min<qint64>(element.size, 8); ++index)
        value = (value << 8) | quint8(bytes[element.dataAt + index]);
    return value;
}

// The child of `parent` with `id`, as a number; none when it is not there.
std::optional<quint64> childNumber(const QByteArray& bytes, const MatroskaElement& parent, quint32 id)
{
    std::optional<quint64> found;
    forEachChild(bytes, parent.dataAt, parent.dataAt + parent.size, [&](MatroskaElement child) {
        if (child.id == id)
            found = matroskaUnsigned(bytes, child);
    });
    return found;
}

// An element's whole content, read from the file; empty past `most` bytes.
QByteArray matroskaContent(QFile& file, qint64 at, qint64 most)
{
    if (!file.seek(at))
        return {};
    const auto element = matroskaHead(file.peek(12), 0);
    if (!element || element->size < 0 || element->size > most || !file.seek(at))
        return {};
    return file.read(element->dataAt + element->size);
}

// Where the track list, the timestamp scale and the index of cues stand in the file.
struct MatroskaLayout
{
    qint64 info = -1;
    qint64 tracks = -1;
    qint64 cues = -1;

    void note(quint32 id, qint64 at)
    {
        qint64* place = id == MatroskaIds::Info ? &info
            : id == MatroskaIds::Tracks         ? &tracks
            : id == MatroskaIds::Cues           ? &cues
                                                : nullptr;
        if (place && *place < 0)
            *place = at;
    }
};

// A seek head may point at a second one, at the end of the file, which lists the index of cues.
void readSeekHead(QFile& file, qint64 at, qint64 segmentData, MatroskaLayout& layout, bool first = true)
{
    const QByteArray head = matroskaContent(file, at, MostHeadBytes);
    const auto whole = matroskaHead(head, 0);
    if (!whole)
        return;
    forEachChild(head, whole->dataAt, head.size(), [&](MatroskaElement seek) {
        if (seek.id != MatroskaIds::Seek)
            return;
        const auto target = childNumber(head, seek, MatroskaIds::SeekTarget);
        const auto position = childNumber(head, seek, MatroskaIds::SeekPosition);
        if (!target || !position || *position >= quint64(file.size()))
            return;
        if (*target == MatroskaIds::SeekHead && first)
            readSeekHead(file, segmentData + qint64(*position), segmentData, layout, false);
        layout.note(quint32(*target), segmentData + qint64(*position));
    });
}

// The segment's first elements, up to its first cluster, and what its seek head points at.
std::optional<MatroskaLayout> readLayout(QFile& file)
{
    const QByteArray head = file.read(256); // the file's header and the segment's head
    const auto ebml = matroskaHead(head, 0);
    const auto segment = ebml && ebml->id == MatroskaIds::EbmlHeader && ebml->size >= 0
        ? matroskaHead(head, ebml->dataAt + ebml->size)
        : std::nullopt;
    if (!segment || segment->id != MatroskaIds::Segment)
        return std::nullopt;
    MatroskaLayout layout;
    qint64 at = segment->dataAt;
    for (int count = 0; count < MostTopElements && file.seek(at); ++count) {
        const auto element = matroskaHead(file.peek(12), 0);
        if (!element || element->size < 0 || element->id == MatroskaIds::Cluster)
            break;
        if (element->id == MatroskaIds::SeekHead)
            readSeekHead(file, at, segment->dataAt, layout);
        layout.note(element->id, at);
        at += element->dataAt + element->size;
    }
    return layout;
}

quint64 timestampScale(QFile& file, qint64 at)
{
    const QByteArray info = at < 0 ? QByteArray() : matroskaContent(file, at, MostHeadBytes);
    const auto whole = matroskaHead(info, 0);
    const auto scale = whole ? childNumber(info, *whole, MatroskaIds::TimestampScale) : std::nullopt;
    return scale && *scale > 0 ? *scale : DefaultTimestampScale;
}

MatroskaCues::Kind kindOfTrack(quint64 type)
{
    switch (type) {
    case 0x01:
        return MatroskaCues::Kind::Video;
    case 0x02:
        return MatroskaCues::Kind::Audio;
    case SubtitleTrackType:
        return MatroskaCues::Kind::Subtitle;
    default:
        return MatroskaCues::Kind::Other;
    }
}

// The file's tracks by number, their kinds in order of number.
std::map<quint64, MatroskaCues::Kind> trackKinds(QFile& file, qint64 at)
{
    const QByteArray tracks = at < 0 ? QByteArray() : matroskaContent(file, at, MostHeadBytes);
    const auto whole = matroskaHead(tracks, 0);
    std::map<quint64, MatroskaCues::Kind> kinds;
    if (!whole)
        return kinds;
    forEachChild(tracks, whole->dataAt, tracks.size(), [&](MatroskaElement entry) {
        const auto number
            = entry.id == MatroskaIds::TrackEntry ? childNumber(tracks, entry, MatroskaIds::TrackNumber) : std::nullopt;
        if (number)
            kinds[*number] = kindOfTrack(childNumber(tracks, entry, MatroskaIds::TrackType).value_or(0));
    });
    return kinds;
}

// The place (rank by track number) of each subtitle track, by its number.
QHash<quint64, int> subtitlePlaces(const std::map<quint64, MatroskaCues::Kind>& kinds)
{
    QHash<quint64, int> places;
    int place = 0;
    for (const auto& [number, kind] : kinds) {
        if (kind == MatroskaCues::Kind::Subtitle)
            places.insert(number, place);
        ++place;
    }
    return places;
}

// The index's spans of each subtitle track by place, for the tracks whose every cue says its
// duration.
QHash<int, QList<MatroskaCues::Span>> cueSpans(
    const QByteArray& cues, const QHash<quint64, int>& places, double secondsPerTick)
{
    QHash<int, QList<MatroskaCues::Span>> spans;
    const auto whole = matroskaHead(cues, 0);
    if (!whole)
        return spans;
    QSet<int> withoutDuration;
    forEachChild(cues, whole->dataAt, cues.size(), [&](MatroskaElement point) {
        const auto time
            = point.id == MatroskaIds::CuePoint ? childNumber(cues, point, MatroskaIds::CueTime) : std::nullopt;
        if (!time)
            return;
        forEachChild(cues, point.dataAt, point.dataAt + point.size, [&](MatroskaElement position) {
            const auto track = position.id == MatroskaIds::CueTrackPositions
                ? childNumber(cues, position, MatroskaIds::CueTrack)
                : std::nullopt;
            if (!track || !places.contains(*track))
                return;
            const int place = places.value(*track);
            if (const auto duration = childNumber(cues, position, MatroskaIds::CueDuration))
                spans[place].append({ double(*time) * secondsPerTick, double(*time + *duration) * secondsPerTick });
            else
                withoutDuration.insert(place);
        });
    });
    for (const int place : withoutDuration)
        spans.remove(place); // some of its cues' ends are unknown
    return spans;
}

} // namespace

MatroskaCues MatroskaCues::read(const QString& path)
{
    MatroskaCues found;
    QFile file(path);
    const auto layout = file.open(QIODevice::ReadOnly) ? readLayout(file) : std::nullopt;
    if (!layout || layout->cues < 0)
        return found;
    const std::map<quint64, Kind> kinds = trackKinds(file, layout->tracks);
    const QHash<quint64, int> places = subtitlePlaces(kinds);
    if (places.isEmpty())
        return found;
    const double secondsPerTick = double(timestampScale(file, layout->info)) / 1e9;
    found.m_spans = cueSpans(matroskaContent(file, layout->cues, MostIndexBytes), places, secondsPerTick);
    if (!found.m_spans.isEmpty()) {
        for (const auto& [number, kind] : kinds)
            found.m_kinds.append(kind);
    }
    return found;
}

std::optional<bool> MatroskaCues::underWay(int place, double seconds) const
{
    const auto spans = m_spans.constFind(place);
    if (spans == m_spans.cend())
        return std::nullopt;
    return std::any_of(spans->cbegin(), spans->cend(),
        [seconds](const Span& span) { return span.start <= seconds && seconds < span.end; });
}
