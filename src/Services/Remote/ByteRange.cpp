#include "Services/Remote/ByteRange.h"

#include "Services/Remote/HTTPRequest.h"

#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ByteRange {

namespace {

QStringView byteRangeTrimmedOfBlanks(QStringView text)
{
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
    return text;
}

// The first and last byte of one range, trimmed; none unless there are two.
std::optional<std::pair<QStringView, QStringView>> bounds(QStringView range)
{
    const QList<QStringView> bounds = range.split(u'-');
    if (bounds.size() != 2)
        return std::nullopt;
    return std::pair { byteRangeTrimmedOfBlanks(bounds[0]), byteRangeTrimmedOfBlanks(bounds[1]) };
}

// The ranges after "bytes=", or none in another unit.
std::optional<QList<QStringView>> rangesInBytes(QStringView header)
{
    const QStringView value = byteRangeTrimmedOfBlanks(header);
    if (!value.startsWith(u"bytes="_s, Qt::CaseInsensitive))
        return std::nullopt;
    return value.sliced(6).split(u',', Qt::SkipEmptyParts);
}

// The last `count` bytes; none of them is no byte of the file at all.
std::optional<Result> suffix(QStringView count, qint64 size)
{
    const std::optional<qint64> n = decimalDigits(count);
    if (!n)
        return std::nullopt;
    if (*n == 0)
        return Unsatisfiable { size };
    return Resolved { std::max<qint64>(0, size - *n), size - 1, size };
}

} // namespace

QString Resolved::contentRange() const
{
    return u"bytes %1-%2/%3"_s.arg(start).arg(end).arg(size);
}

bool readable(const QString& header)
{
    const std::optional<QList<QStringView>> ranges = rangesInBytes(header);
    if (!ranges)
        return true;
    return !ranges->isEmpty() && std::all_of(ranges->cbegin(), ranges->cend(), [](QStringView range) {
        const auto given = bounds(range);
        return given && (!given->first.isEmpty() || !given->second.isEmpty())
            && (given->first.isEmpty() || decimalDigits(given->first))
            && (given->second.isEmpty() || decimalDigits(given->second));
    });
}

std::optional<Result> resolve(const std::optional<QString>& header, qint64 size)
{
    if (!header || size < 1)
        return std::nullopt;
    const std::optional<QList<QStringView>> ranges = rangesInBytes(*header);
    const auto given = ranges && !ranges->isEmpty() ? bounds(ranges->first()) : std::nullopt;
    if (!given)
        return std::nullopt;
    const auto [first, last] = *given;
    if (first.isEmpty())
        return suffix(last, size);
    const std::optional<qint64> start = decimalDigits(first);
    if (!start)
        return std::nullopt;
    if (*start >= size)
        return Unsatisfiable { size };
    qint64 end = size - 1;
    if (!last.isEmpty()) {
        const std::optional<qint64> wanted = decimalDigits(last);
        if (!wanted)
            return std::nullopt;
        end = std::min(*wanted, size - 1);
    }
    if (end < *start)
        return Unsatisfiable { size };
    return Resolved { *start, end, size };
}

} // namespace ByteRange
