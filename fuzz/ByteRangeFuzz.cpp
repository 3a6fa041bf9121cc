// A Range header against a file size, both from the input: whatever is resolved lies inside the file,
// and a header in bytes that reads one way is served or refused, never passed over for the whole file.
#include "FuzzInput.h"
#include "Services/Remote/ByteRange.h"

#include <cstring>

namespace {

bool inBytes(QStringView header)
{
    while (!header.isEmpty() && (header.front() == u' ' || header.front() == u'\t'))
        header = header.sliced(1);
    return header.startsWith(u"bytes=", Qt::CaseInsensitive);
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
    if (!result) {
        FUZZ_EXPECT(fileSize < 1 || !inBytes(header) || !ByteRange::readable(header));
        return 0;
    }
    if (const auto* range = std::get_if<ByteRange::Resolved>(&*result)) {
        FUZZ_EXPECT(range->start >= 0 && range->start <= range->end && range->end < fileSize);
        FUZZ_EXPECT(range->size == fileSize);
        (void)range->contentRange();
    } else {
        FUZZ_EXPECT(std::get<ByteRange::Unsatisfiable>(*result).size == fileSize);
    }
    return 0;
}
