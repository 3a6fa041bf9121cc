// A Range header against a file size, both from the input: whatever is resolved lies inside the file,
// a header in bytes that reads one way is served or refused, never passed over for the whole file,
// and a list is answered as its ranges alone would be: by the first the file satisfies, refused when
// none does.
#include "FuzzInput.h"
#include "Services/Remote/ByteRange.h"

#include <QStringList>
#include <cstring>

namespace {

/// The ranges of a header in bytes, each as a header of its own; none in another unit.
std::optional<QStringList> alone(QStringView header)
{
    while (!header.isEmpty() && (header.front() == u' ' || header.front() == u'\t'))
        header = header.sliced(1);
    while (!header.isEmpty() && (header.back() == u' ' || header.back() == u'\t'))
        header.chop(1);
    if (!header.startsWith(u"bytes=", Qt::CaseInsensitive))
        return std::nullopt;
    QStringList headers;
    for (const QStringView range : header.sliced(6).split(u',', Qt::SkipEmptyParts))
        headers.append(QStringLiteral("bytes=") + range.toString());
    return headers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qint64 fileSize = 0;
    if (size < sizeof fileSize)
        return 0;
    std::memcpy(&fileSize, data, sizeof fileSize);
    // Sizes a file may have: from empty to 2^62 bytes.
    fileSize = qint64(quint64(fileSize) >> 2);
    const QString header = FuzzInput::text(data + sizeof fileSize, size - sizeof fileSize);
    const std::optional<ByteRange::Result> result = ByteRange::resolve(header, fileSize);
    const std::optional<QStringList> ranges = alone(header);
    FUZZ_EXPECT(result.has_value() == (fileSize >= 1 && ranges && ByteRange::readable(header)));
    if (!result)
        return 0;
    const auto* range = std::get_if<ByteRange::Resolved>(&*result);
    if (range) {
        FUZZ_EXPECT(range->start >= 0 && range->start <= range->end && range->end < fileSize);
        FUZZ_EXPECT(range->size == fileSize);
        (void)range->contentRange();
    } else {
        FUZZ_EXPECT(std::get<ByteRange::Unsatisfiable>(*result).size == fileSize);
    }
    // Alone, each range before the one sent is refused, and that one is sent as it is.
    for (const QString& one : *ranges) {
        const std::optional<ByteRange::Result> single = ByteRange::resolve(one, fileSize);
        FUZZ_EXPECT(single.has_value());
        const auto* satisfied = std::get_if<ByteRange::Resolved>(&*single);
        if (satisfied) {
            FUZZ_EXPECT(range && *satisfied == *range);
            break;
        }
    }
    return 0;
}
