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

std::optional<Result> suffix(QStringView count, qint64 size)
{
    const std::optional<qint64> n = decimalInteger(count);
    if (!n || *n < 1)
        return std::nullopt;
    return Resolved { std::max<qint64>(0, size - *n), size - 1, size };
}

} // namespace

QString Resolved::contentRange() const
{
    return u"bytes %1-%2/%3"_s.arg(start).arg(end).arg(size);
}

std::optional<Result> resolve(const std::optional<QString>& header, qint64 size)
{
    if (!header || size < 1)
        return std::nullopt;
    const QStringView value = byteRangeTrimmedOfBlanks(*header);
    if (!value.startsWith(u"bytes="_s, Qt::CaseInsensitive))
        return std::nullopt;
    const QList<QStringView> ranges = value.sliced(6).split(u',', Qt::SkipEmptyParts);
    if (ranges.isEmpty())
        return std::nullopt;
    const QList<QStringView> bounds = ranges.first().split(u'-');
    if (bounds.size() != 2)
        return std::nullopt;
    const QStringView first = byteRangeTrimmedOfBlanks(bounds[0]);
    const QStringView last = byteRangeTrimmedOfBlanks(bounds[1]);
    if (first.isEmpty())
        return suffix(last, size);
    const std::optional<qint64> start = decimalInteger(first);
    if (!start)
        return std::nullopt;
    if (*start >= size)
        return Unsatisfiable { size };
    qint64 end = size - 1;
    if (!last.isEmpty()) {
        const std::optional<qint64> given = decimalInteger(last);
        if (!given)
            return std::nullopt;
        end = std::min(*given, size - 1);
    }
    if (end < *start)
        return Unsatisfiable { size };
    return Resolved { *start, end, size };
}

} // namespace ByteRange
