#pragma once

#include <QString>

namespace StrictJson {
struct Error;
class FieldReader;
}

/// Why a library record's JSON form could not be read: the record is refused whole, never half read.
/// The records' view of a strict decoding fault (see StrictJson), coarser for their stored files.
struct JsonError
{
    enum class Kind {
        missingKey, ///< a required key is missing or null
        wrongType, ///< a value of another JSON type than the field's, or a fraction for a whole number
        unknownValue, ///< a text that names no case of an enumeration
    };

    Kind kind = Kind::wrongType;
    QString key; ///< the place at fault ("files[0].path"); empty for the value as a whole
    QString value; ///< the unknown text, for unknownValue

    [[nodiscard]] QString description() const;
    [[nodiscard]] static JsonError from(const StrictJson::Error& error);

    bool operator==(const JsonError&) const = default;
};
