#pragma once

#include <QString>
#include <optional>
#include <variant>

/// A Range header resolved against a file's size: one range is sent, the first of "bytes=" that the
/// file can satisfy.
namespace ByteRange {

struct Resolved
{
    qint64 start = 0; ///< first byte sent
    qint64 end = 0; ///< last byte sent, inclusive
    qint64 size = 0; ///< the whole file's
    /// "bytes start-end/size".
    [[nodiscard]] QString contentRange() const;
    bool operator==(const Resolved&) const = default;
};

/// No range of the header within the file: each has its first byte past the end of the file, a last
/// byte before its first, or is a suffix of no byte.
struct Unsatisfiable
{
    qint64 size = 0;
    bool operator==(const Unsatisfiable&) const = default;
};

using Result = std::variant<Resolved, Unsatisfiable>;

/// Whether a Range header can be read one way only: one in bytes lists ranges of digits ("5-9",
/// "5-", "-9"), of any length, blanks around them allowed; a header in another unit is not ours to read.
[[nodiscard]] bool readable(const QString& header);

/// None when there is no usable range (no header, an empty file, a header that is not readable or
/// in a foreign unit): the whole file is sent then. Every resolved range lies inside the file, a last
/// byte past its end taken as its last.
[[nodiscard]] std::optional<Result> resolve(const std::optional<QString>& header, qint64 size);

} // namespace ByteRange
