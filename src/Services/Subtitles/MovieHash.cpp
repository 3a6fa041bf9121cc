#include "Services/Subtitles/MovieHash.h"

#include <QFile>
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

std::optional<QByteArray> readBlock(QFile& file)
{
    QByteArray block = file.read(MovieHash::BlockSize);
    if (block.size() != MovieHash::BlockSize)
        return std::nullopt;
    return block;
}

} // namespace

namespace MovieHash {

std::optional<Fingerprint> compute(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    if (size < 2 * BlockSize)
        return std::nullopt;
    const auto head = readBlock(file);
    if (!head || !file.seek(size - BlockSize))
        return std::nullopt;
    const auto tail = readBlock(file);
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
