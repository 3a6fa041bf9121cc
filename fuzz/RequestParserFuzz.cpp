// Any bytes as the start of a request: a head is read or refused, never past what was received; and
// the same bytes arriving in pieces end their head where a search of all received at that piece does.
#include "FuzzInput.h"
#include "Services/Remote/HTTPRequest.h"

#include <algorithm>

namespace {

/// The head's end in everything received, searched whole.
std::optional<qsizetype> wholeSearch(QByteArrayView received)
{
    if (const qsizetype at = received.indexOf("\r\n\r\n"); at >= 0)
        return at + 4;
    if (const qsizetype at = received.indexOf("\n\n"); at >= 0)
        return at + 2;
    return std::nullopt;
}

/// The bytes fed in pieces whose sizes the first byte chooses.
void checkPieces(QByteArrayView received)
{
    if (received.isEmpty())
        return;
    const qsizetype piece = 1 + qsizetype(static_cast<unsigned char>(received.front()) % 7);
    RequestHeadEnd headEnd;
    for (qsizetype size = std::min(piece, received.size());; size = std::min(size + piece, received.size())) {
        const std::optional<RequestHeadEnd::Found> found = headEnd.find(received.first(size));
        const std::optional<qsizetype> expected = wholeSearch(received.first(size));
        FUZZ_EXPECT(found.has_value() == expected.has_value());
        if (found) {
            FUZZ_EXPECT(found->headerLength == *expected);
            return;
        }
        if (size == received.size())
            return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView received(reinterpret_cast<const char*>(data), qsizetype(size));
    checkPieces(received);
    const std::optional<HTTPRequest::Parsed> parsed = HTTPRequest::parse(received);
    if (!parsed)
        return 0;
    FUZZ_EXPECT(parsed->headerLength > 0 && parsed->headerLength <= received.size());
    (void)parsed->request.bearerToken();
    (void)HTTPRequest::decouperCible(parsed->request.path);
    for (const QString& value : parsed->request.query)
        (void)decimalInteger(value);
    return 0;
}
