/*
 * Finds the DEFLATE data inside a gzip member and inflates it in a single zlib call into a buffer
 * sized beforehand. Control runs from inflate to payloadStart, which walks the header, then to the
 * trailer's size field, and last to inflateRaw. No state is kept between calls, and a header or
 * stream that cannot be used ends in none.
 */
#include "Services/Subtitles/Gunzip.h"

#include <QtEndian>
#include <algorithm>
#include <zlib.h>

namespace {

constexpr qsizetype HeaderSize = 10;
constexpr qsizetype TrailerSize = 8;
// 10 + 1 + 8 = 19 bytes: a member needs at least one byte of compressed data between header and
// trailer.
constexpr qsizetype SmallestMember = HeaderSize + 1 + TrailerSize;
constexpr qsizetype HeaderLimit = 512; ///< the header is looked for in this prefix only

constexpr uchar FlagHeaderCrc = 0x02;
constexpr uchar FlagExtra = 0x04;
constexpr uchar FlagName = 0x08;
constexpr uchar FlagComment = 0x10;

/// Just past the zero byte that ends a name or a comment starting at `position`.
std::optional<qsizetype> afterZero(QByteArrayView prefix, qsizetype position)
{
    if (position >= prefix.size())
        return std::nullopt;
    const qsizetype zero = prefix.indexOf('\0', position);
    if (zero < 0)
        return std::nullopt;
    return zero + 1;
}

quint32 readUInt32(QByteArrayView data, qsizetype offset)
{
    // An offset past the end makes the difference negative, so it also yields 0, which capacityFor
    // takes as an unknown size.
    if (offset < 0 || data.size() - offset < 4)
        return 0;
    return qFromLittleEndian<quint32>(data.data() + offset);
}

qsizetype capacityFor(quint32 isize, qsizetype limit)
{
    // The size field is only a claim by the data. With a limit of 1000, a claim of 300 allots 300
    // bytes, while 0 or 5000 allots 1000.
    if (isize == 0 || qsizetype(isize) >= limit)
        return limit;
    return qsizetype(isize);
}

/// Raw DEFLATE (no zlib wrapper) into at most `capacity` bytes; none on damaged or cut data.
std::optional<QByteArray> inflateRaw(QByteArrayView deflated, qsizetype capacity)
{
    z_stream stream {};
    // Negative window bits tell zlib to expect raw DEFLATE, since the gzip header and trailer have
    // been cut off already.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    QByteArray output(capacity, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    stream.avail_in = uInt(deflated.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(capacity);
    // Z_FINISH fits because the whole input and the whole output buffer are given at once; there
    // is no loop to feed more.
    const int status = ::inflate(&stream, Z_FINISH);
    const qsizetype produced = qsizetype(stream.total_out);
    inflateEnd(&stream);
    // A full buffer is a success: the output stops at the capacity whatever follows.
    const bool filled = stream.avail_out == 0 && (status == Z_OK || status == Z_BUF_ERROR);
    // Input that runs out while the buffer still has room is neither complete nor filled, so it
    // gives none.
    const bool complete = status == Z_STREAM_END || filled;
    if (!complete || produced == 0)
        return std::nullopt;
    output.truncate(produced);
    return output;
}

} // namespace

namespace Gunzip {

std::optional<qsizetype> payloadStart(QByteArrayView data)
{
    if (data.size() < SmallestMember)
        return std::nullopt;
    const QByteArrayView prefix = data.first(std::min(data.size(), HeaderLimit));
    if (uchar(prefix[0]) != 0x1F || uchar(prefix[1]) != 0x8B || prefix[2] != 8)
        return std::nullopt;
    const uchar flags = uchar(prefix[3]);
    std::optional<qsizetype> position = HeaderSize;
    if (flags & FlagExtra) {
        if (prefix.size() < HeaderSize + 2)
            return std::nullopt;
        // The extra part starts with its own little-endian length: a length of 6 puts the position
        // at 10 + 2 + 6 = 18.
        position = HeaderSize + 2 + qFromLittleEndian<quint16>(prefix.data() + HeaderSize);
    }
    // The optional parts follow one another in this fixed order, so each test must start from the
    // position the previous one left.
    if (flags & FlagName)
        position = afterZero(prefix, *position);
    if (position && (flags & FlagComment))
        position = afterZero(prefix, *position);
    if (position && (flags & FlagHeaderCrc))
        *position += 2;
    if (!position || *position >= data.size())
        return std::nullopt;
    return position;
}

std::optional<QByteArray> inflate(QByteArrayView data, qsizetype limit)
{
    const auto start = payloadStart(data);
    // At least one byte must remain before the trailer: a start of 10 needs 19 bytes of data, as
    // 10 + 8 is below 19.
    if (!start || *start + TrailerSize >= data.size())
        return std::nullopt;
    const quint32 isize = readUInt32(data, data.size() - 4);
    const QByteArrayView deflated = data.sliced(*start, data.size() - TrailerSize - *start);
    // The smaller of the two caps wins, so a caller can lower MaximumOutput but not raise it.
    return inflateRaw(deflated, capacityFor(isize, std::min(limit, MaximumOutput)));
}

} // namespace Gunzip
