#include "Services/Playback/MatroskaCues.h"

#include "Models/WorkBudget.h"
#include "Platform/RegularFile.h"
#include "Services/Playback/MatroskaIds.h"

#include <QSet>
#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <map>

namespace {

constexpr quint64 SubtitleTrackType = 0x11;
constexpr quint64 DefaultTimestampScale = 1'000'000; // nanoseconds a tick
constexpr qint64 MostHeadBytes = 1024 * 1024; // the file's head, its seek head, its track list
constexpr int MostTopElements = 64; // read before the first cluster
constexpr std::size_t MostTracks = 1024; // a film has tens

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

// Calls `visit` with each child of known size between `from` and `to`, one step of the thread's work
// budget each, until `visit` says no more, a child is damaged or the budget is spent.
void forEachChild(
    const QByteArray& bytes, qint64 from, qint64 to, const std::function<bool(const MatroskaElement&)>& visit)
{
    qint64 at = from;
    while (at < to && WorkBudget::takeStep()) {
        const auto child = matroskaHead(bytes, at);
        if (!child || child->size < 0 || child->dataAt + child->size > to || !visit(*child))
            return;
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
    forEachChild(bytes, parent.dataAt, parent.dataAt + parent.size, [&](const MatroskaElement& child) {
        if (child.id == id)
            found = matroskaUnsigned(bytes, child);
        return !found;
    });
    return found;
}

// The element at the start of `bytes`, as a parent of what follows it there.
std::optional<MatroskaElement> wholeElement(const QByteArray& bytes)
{
    auto whole = matroskaHead(bytes, 0);
    if (whole)
        whole->size = bytes.size() - whole->dataAt;
    return whole;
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

// One reading of a film: the film's information, tracks and index once each, and at most
// `MostSeekHeads` seek heads, each place once, whatever points at what.
class MatroskaReading
{
public:
    explicit MatroskaReading(const MatroskaCues::Source& source)
        : m_source(source)
    {
    }

    std::optional<MatroskaLayout> layout();
    // An element's whole content, read from the file; empty past `most` bytes.
    QByteArray content(qint64 at, qint64 most);

private:
    QByteArray bytes(qint64 at, qint64 length);
    void readSeekHead(qint64 at, qint64 segmentData, MatroskaLayout& layout);

    const MatroskaCues::Source& m_source;
    QSet<qint64> m_seekHeadPlaces; ///< where a seek head was looked for
    int m_seekHeads = 0;
};

QByteArray MatroskaReading::bytes(qint64 at, qint64 length)
{
    if (at < 0 || at >= m_source.size || !WorkBudget::takeStep())
        return {};
    return m_source.read(at, std::min(length, m_source.size - at)).value_or(QByteArray());
}

QByteArray MatroskaReading::content(qint64 at, qint64 most)
{
    const auto element = matroskaHead(bytes(at, 12), 0);
    if (!element || element->size < 0 || element->size > most)
        return {};
    QByteArray whole = bytes(at, element->dataAt + element->size);
    return whole.size() == element->dataAt + element->size ? whole : QByteArray();
}

// A seek head lists where the segment's elements stand; the first may point at a second one, at the
// end of the file, which lists the index of cues. No further one is followed, and no place twice.
void MatroskaReading::readSeekHead(qint64 at, qint64 segmentData, MatroskaLayout& layout)
{
    if (m_seekHeads >= MatroskaCues::MostSeekHeads || m_seekHeadPlaces.contains(at))
        return;
    m_seekHeadPlaces.insert(at);
    const QByteArray head = content(at, MostHeadBytes);
    const auto whole = wholeElement(head);
    if (!whole || whole->id != MatroskaIds::SeekHead)
        return;
    ++m_seekHeads;
    std::optional<qint64> further;
    int entries = 0;
    forEachChild(head, whole->dataAt, head.size(), [&](const MatroskaElement& seek) {
        const auto target
            = seek.id == MatroskaIds::Seek ? childNumber(head, seek, MatroskaIds::SeekTarget) : std::nullopt;
        const auto position = target ? childNumber(head, seek, MatroskaIds::SeekPosition) : std::nullopt;
        if (position && *position < quint64(m_source.size)) {
            const qint64 place = segmentData + qint64(*position);
            if (*target != MatroskaIds::SeekHead)
                layout.note(quint32(*target), place);
            else if (!further && !m_seekHeadPlaces.contains(place))
                further = place;
        }
        return ++entries < MatroskaCues::MostSeekEntries;
    });
    if (further)
        readSeekHead(*further, segmentData, layout);
}

// The segment's first elements, up to its first cluster, and what its seek heads point at.
std::optional<MatroskaLayout> MatroskaReading::layout()
{
    const QByteArray head = bytes(0, 256); // the file's header and the segment's head
    const auto ebml = matroskaHead(head, 0);
    const auto segment = ebml && ebml->id == MatroskaIds::EbmlHeader && ebml->size >= 0
        ? matroskaHead(head, ebml->dataAt + ebml->size)
        : std::nullopt;
    if (!segment || segment->id != MatroskaIds::Segment)
        return std::nullopt;
    MatroskaLayout layout;
    qint64 at = segment->dataAt;
    for (int count = 0; count < MostTopElements; ++count) {
        const auto element = matroskaHead(bytes(at, 12), 0);
        if (!element || element->size < 0 || element->id == MatroskaIds::Cluster)
            break;
        if (element->id == MatroskaIds::SeekHead)
            readSeekHead(at, segment->dataAt, layout);
        layout.note(element->id, at);
        at += element->dataAt + element->size;
    }
    return layout;
}

quint64 timestampScale(MatroskaReading& reading, qint64 at)
{
    const QByteArray info = at < 0 ? QByteArray() : reading.content(at, MostHeadBytes);
    const auto whole = wholeElement(info);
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

// The file's tracks by number, their kinds in order of number; none past `MostTracks`, where the
// list is not a film's.
std::map<quint64, MatroskaCues::Kind> trackKinds(MatroskaReading& reading, qint64 at)
{
    const QByteArray tracks = at < 0 ? QByteArray() : reading.content(at, MostHeadBytes);
    const auto whole = wholeElement(tracks);
    std::map<quint64, MatroskaCues::Kind> kinds;
    if (!whole)
        return kinds;
    forEachChild(tracks, whole->dataAt, tracks.size(), [&](const MatroskaElement& entry) {
        const auto number
            = entry.id == MatroskaIds::TrackEntry ? childNumber(tracks, entry, MatroskaIds::TrackNumber) : std::nullopt;
        if (number)
            kinds[*number] = kindOfTrack(childNumber(tracks, entry, MatroskaIds::TrackType).value_or(0));
        return kinds.size() <= MostTracks;
    });
    return kinds.size() > MostTracks ? std::map<quint64, MatroskaCues::Kind>() : kinds;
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

// The spans in order of time, those that overlap or touch joined; empty ones left out.
QList<MatroskaCues::Span> joined(QList<MatroskaCues::Span> spans)
{
    std::sort(spans.begin(), spans.end(),
        [](const MatroskaCues::Span& a, const MatroskaCues::Span& b) { return a.start < b.start; });
    QList<MatroskaCues::Span> joined;
    for (const MatroskaCues::Span& span : std::as_const(spans)) {
        if (!(span.start < span.end))
            continue;
        if (!joined.isEmpty() && span.start <= joined.last().end)
            joined.last().end = std::max(joined.last().end, span.end);
        else
            joined.append(span);
    }
    return joined;
}

// The number of the file's first picture track, whose key frames the player seeks to.
std::optional<quint64> firstPictureTrack(const std::map<quint64, MatroskaCues::Kind>& kinds)
{
    const auto found = std::find_if(
        kinds.begin(), kinds.end(), [](const auto& track) { return track.second == MatroskaCues::Kind::Video; });
    return found == kinds.end() ? std::nullopt : std::optional<quint64>(found->first);
}

// What the index says: the cues of each subtitle track by place, for the tracks whose every cue
// says its duration, and the first picture track's key frames.
struct IndexEntries
{
    QHash<int, QList<MatroskaCues::Span>> spans;
    QList<double> keyFrames;
};

class CueSpans
{
public:
    CueSpans(const QHash<quint64, int>& places, std::optional<quint64> pictures, double secondsPerTick)
        : m_places(places)
        , m_pictures(pictures)
        , m_secondsPerTick(secondsPerTick)
    {
    }

    // False once the index lists more entries than a film's.
    bool add(const QByteArray& cues, const MatroskaElement& point);
    IndexEntries entries() &&;

private:
    const QHash<quint64, int>& m_places;
    const std::optional<quint64> m_pictures;
    const double m_secondsPerTick;
    IndexEntries m_entries;
    QSet<int> m_withoutDuration;
    qsizetype m_kept = 0;
};

bool CueSpans::add(const QByteArray& cues, const MatroskaElement& point)
{
    const auto time = point.id == MatroskaIds::CuePoint ? childNumber(cues, point, MatroskaIds::CueTime) : std::nullopt;
    if (!time)
        return true;
    const double start = double(*time) * m_secondsPerTick;
    forEachChild(cues, point.dataAt, point.dataAt + point.size, [&](const MatroskaElement& position) {
        const auto track = position.id == MatroskaIds::CueTrackPositions
            ? childNumber(cues, position, MatroskaIds::CueTrack)
            : std::nullopt;
        if (track && track == m_pictures) {
            m_entries.keyFrames.append(start);
            return ++m_kept <= MatroskaCues::MostCues;
        }
        if (!track || !m_places.contains(*track))
            return true;
        const int place = m_places.value(*track);
        const auto duration = childNumber(cues, position, MatroskaIds::CueDuration);
        if (!duration) {
            m_withoutDuration.insert(place);
            return true;
        }
        m_entries.spans[place].append({ start, start + double(*duration) * m_secondsPerTick });
        return ++m_kept <= MatroskaCues::MostCues;
    });
    return m_kept <= MatroskaCues::MostCues;
}

IndexEntries CueSpans::entries() &&
{
    if (m_kept > MatroskaCues::MostCues)
        return {};
    QHash<int, QList<MatroskaCues::Span>>& spans = m_entries.spans;
    for (const int place : std::as_const(m_withoutDuration))
        spans.remove(place); // some of its cues' ends are unknown
    for (auto track = spans.begin(); track != spans.end();) {
        *track = joined(std::move(*track));
        track = track->isEmpty() ? spans.erase(track) : std::next(track); // no cue with a length
    }
    std::sort(m_entries.keyFrames.begin(), m_entries.keyFrames.end());
    return std::move(m_entries);
}

IndexEntries indexEntries(const QByteArray& cues, const QHash<quint64, int>& places,
    const std::map<quint64, MatroskaCues::Kind>& kinds, double secondsPerTick)
{
    const auto whole = wholeElement(cues);
    if (!whole)
        return {};
    CueSpans spans(places, firstPictureTrack(kinds), secondsPerTick);
    forEachChild(
        cues, whole->dataAt, cues.size(), [&](const MatroskaElement& point) { return spans.add(cues, point); });
    return std::move(spans).entries();
}

// A regular file's bytes, read where asked.
std::optional<MatroskaCues::Source> fileSource(const RegularFile::Descriptor& file)
{
    const qint64 size = RegularFile::sizeOf(file.get());
    if (size < 0)
        return std::nullopt;
    return MatroskaCues::Source { size,
        [&file](qint64 at, qint64 length) { return RegularFile::bytesAt(file.get(), at, length); } };
}

} // namespace

MatroskaCues MatroskaCues::read(const QString& path)
{
    // A named pipe or a device at the film's place would hold the reading for ever.
    const Result<int, RegularFile::Refusal> opened = RegularFile::open(path);
    if (!opened)
        return {};
    const RegularFile::Descriptor file(*opened);
    const std::optional<Source> source = fileSource(file);
    return source ? read(*source) : MatroskaCues();
}

MatroskaCues MatroskaCues::read(const Source& source)
{
    MatroskaCues found;
    MatroskaReading reading(source);
    const auto layout = reading.layout();
    if (!layout || layout->cues < 0)
        return found;
    const std::map<quint64, Kind> kinds = trackKinds(reading, layout->tracks);
    const QHash<quint64, int> places = subtitlePlaces(kinds);
    if (places.isEmpty())
        return found;
    const double secondsPerTick = double(timestampScale(reading, layout->info)) / 1e9;
    IndexEntries entries = indexEntries(reading.content(layout->cues, MostIndexBytes), places, kinds, secondsPerTick);
    if (entries.spans.isEmpty())
        return found;
    found.m_spans = std::move(entries.spans);
    found.m_keyFrames = std::move(entries.keyFrames);
    for (const auto& [number, kind] : kinds)
        found.m_kinds.append(kind);
    return found;
}

namespace {

// Around a moment, the last of a track's spans to start by then and the first to start after.
struct SpansAround
{
    const MatroskaCues::Span* last = nullptr;
    const MatroskaCues::Span* next = nullptr;
};

// None for a track the index does not list. The spans are in order of time: found by halves.
std::optional<SpansAround> spansAround(const QHash<int, QList<MatroskaCues::Span>>& tracks, int place, double seconds)
{
    const auto spans = tracks.constFind(place);
    if (spans == tracks.cend())
        return std::nullopt;
    const auto after = std::upper_bound(spans->cbegin(), spans->cend(), seconds,
        [](double moment, const MatroskaCues::Span& span) { return moment < span.start; });
    return SpansAround { after == spans->cbegin() ? nullptr : &*std::prev(after),
        after == spans->cend() ? nullptr : &*after };
}

} // namespace

std::optional<bool> MatroskaCues::underWay(int place, double seconds) const
{
    const auto around = spansAround(m_spans, place, seconds);
    if (!around)
        return std::nullopt;
    // The spans are apart: only the last to start by then may still run.
    return around->last && seconds < around->last->end;
}

std::optional<double> MatroskaCues::nextStart(int place, double seconds) const
{
    const auto around = spansAround(m_spans, place, seconds);
    return around && around->next ? std::optional<double>(around->next->start) : std::nullopt;
}

std::optional<double> MatroskaCues::lastStart(int place, double seconds) const
{
    const auto around = spansAround(m_spans, place, seconds);
    return around && around->last ? std::optional<double>(around->last->start) : std::nullopt;
}

std::optional<double> MatroskaCues::lastKeyFrame(double seconds) const
{
    const auto after = std::upper_bound(m_keyFrames.cbegin(), m_keyFrames.cend(), seconds);
    return after == m_keyFrames.cbegin() ? std::nullopt : std::optional<double>(*std::prev(after));
}
