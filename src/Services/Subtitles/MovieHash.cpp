#include "Services/Subtitles/MovieHash.h"

#include "Platform/RegularFile.h"

#include <QtEndian>

namespace {

/// The block's whole 64-bit little-endian words added modulo 2^64; trailing bytes are ignored.
quint64 sum(QByteArrayView block)
{
    quint64 total = 0;
    const qsizetype words = block.size() / 8;
    for (qsizetype i = 0; i < words; ++i)
        total += qFromLittleEndian<quint64>(block.data() + i * 8);
    return total;
}

std::optional<QByteArray> readBlock(int descriptor, qint64 offset)
{
    std::optional<QByteArray> block = RegularFile::bytesAt(descriptor, offset, MovieHash::BlockSize);
    return block && block->size() == MovieHash::BlockSize ? block : std::nullopt;
}

} // namespace

namespace MovieHash {

std::optional<Fingerprint> compute(const QString& path)
{
    // A named pipe or a device at the film's place would hold the reading for ever.
    const Result<int, RegularFile::Refusal> opened = RegularFile::open(path);
    if (!opened)
        return std::nullopt;
    const RegularFile::Descriptor file(*opened);
    const qint64 size = RegularFile::sizeOf(file.get());
    if (size < 2 * BlockSize)
        return std::nullopt;
    const auto head = readBlock(file.get(), 0);
    const auto tail = head ? readBlock(file.get(), size - BlockSize) : std::nullopt;
    if (!tail)
        return std::nullopt;
    return Fingerprint { compute(*head, *tail, size), size };
}

QString compute(QByteArrayView head, QByteArrayView tail, qint64 size)
{
    const quint64 value = quint64(size) + sum(head) + sum(tail);
    return QStringLiteral("%1").arg(value, 16, 16, QLatin1Char('0'));
}

} // namespace MovieHash
