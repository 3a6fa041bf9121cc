#include "Services/Remote/ByteRange.h"

#include <QStringList>
#include <algorithm>
#include <limits>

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

// A byte position, digits of any length: a number past what 64 bits hold, past the end of any file, counts
// as the largest they do.
std::optional<qint64> position(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    constexpr qint64 Largest = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        value = value > (Largest - digit) / 10 ? Largest : value * 10 + digit;
    }
    return value;
}

// One range as asked: its first position, none for the last bytes, and its last, none up to the end.
struct Asked
{
    std::optional<qint64> first;
    std::optional<qint64> last;
};

std::optional<Asked> asked(QStringView range)
{
    const auto given = bounds(range);
    if (!given || (given->first.isEmpty() && given->second.isEmpty()))
        return std::nullopt;
    Asked read { position(given->first), position(given->second) };
    if ((!given->first.isEmpty() && !read.first) || (!given->second.isEmpty() && !read.last))
        return std::nullopt;
    return read;
}

// A range against the file: the last bytes, none of them no byte at all; from a first byte in the
// file, up to the end or to a last byte that is clamped to it.
Result against(const Asked& range, qint64 size)
{
    if (!range.first) {
        if (*range.last == 0)
            return Unsatisfiable { size };
        return Resolved { std::max<qint64>(0, size - *range.last), size - 1, size };
    }
    const qint64 end = std::min(range.last.value_or(size - 1), size - 1);
    if (*range.first >= size || end < *range.first)
        return Unsatisfiable { size };
    return Resolved { *range.first, end, size };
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
    return !ranges->isEmpty()
        && std::all_of(ranges->cbegin(), ranges->cend(), [](QStringView range) { return asked(range).has_value(); });
}

std::optional<Result> resolve(const std::optional<QString>& header, qint64 size)
{
    if (!header || size < 1 || !readable(*header))
        return std::nullopt;
    const std::optional<QList<QStringView>> ranges = rangesInBytes(*header);
    if (!ranges)
        return std::nullopt;
    // Only one range is sent: the first the file can satisfy.
    Result result = Unsatisfiable { size };
    for (const QStringView range : *ranges) {
        result = against(*asked(range), size);
        if (std::holds_alternative<Resolved>(result))
            break;
    }
    return result;
}

} // namespace ByteRange
