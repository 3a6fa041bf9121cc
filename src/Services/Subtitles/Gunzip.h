#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

/// The payload of a gzip member (RFC 1952), the form subtitle files are delivered in. The header
/// is read here and the raw DEFLATE data inflated with zlib in one call. Pure; any thread.
namespace Gunzip {

/// The most a decoding may produce: 64 MiB.
inline constexpr qsizetype MaximumOutput = 0x4000000;

/// The decompressed bytes; none when the data is not gzip, does not decode or decodes to nothing.
/// The output is sized by the trailer's ISIZE (`limit` when it is 0 or larger): a stream that
/// decodes to more stops there. The CRC is not checked.
[[nodiscard]] std::optional<QByteArray> inflate(QByteArrayView data, qsizetype limit = MaximumOutput);

/// Where the DEFLATE data starts after the header and its optional parts; none for a header that
/// is not gzip, is cut short or does not end within its first 512 bytes.
[[nodiscard]] std::optional<qsizetype> payloadStart(QByteArrayView data);

} // namespace Gunzip
