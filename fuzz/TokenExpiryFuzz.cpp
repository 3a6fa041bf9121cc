// Any text as a bearer token: its expiry is read from a JWT payload or absent, never a crash.
#include "FuzzInput.h"
#include "Services/Remote/AccesDistant.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString token = FuzzInput::text(data, size);
    const std::optional<QDateTime> expiry = AccesDistant::expiration(token);
    FUZZ_EXPECT(!expiry || expiry->isValid());
    return 0;
}
