// Any bytes as the start of a request: a head is read or refused, never past what was received.
#include "FuzzInput.h"
#include "Services/Remote/HTTPRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView received(reinterpret_cast<const char*>(data), qsizetype(size));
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
