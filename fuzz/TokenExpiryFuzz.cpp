// Any text as a bearer token: its expiry is read from a JWT payload or absent, never a crash.
#include "Services/Remote/AccesDistant.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString token = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QDateTime> expiry = AccesDistant::expiration(token);
    if (expiry && !expiry->isValid())
        std::abort();
    return 0;
}
