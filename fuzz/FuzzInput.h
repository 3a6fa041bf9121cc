#pragma once

// What the targets share: the input as bytes or text, and the properties they check.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace FuzzInput {

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

/// The input read as UTF-8, each malformed sequence replaced, as a reader of outside text gets it.
inline QString text(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline void failed(const char* property, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, property);
    std::abort();
}

} // namespace FuzzInput

/// A property of the reader under test: broken, it stops the run and libFuzzer keeps the input.
#define FUZZ_EXPECT(property) ((property) ? void() : FuzzInput::failed(#property, __FILE__, __LINE__))
