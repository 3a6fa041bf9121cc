#pragma once

#include <QString>

/// Why a JSON value could not be read as a record: the record is refused whole, never half read.
struct JsonError
{
    enum class Kind {
        missingKey, ///< a required key is missing or null
        wrongType, ///< a value of another JSON type than the field's
        unknownValue, ///< a text that names no case of an enumeration
    };

    Kind kind = Kind::wrongType;
    QString key; ///< the key at fault; empty for the value as a whole
    QString value; ///< the unknown text, for unknownValue

    [[nodiscard]] QString description() const;

    bool operator==(const JsonError&) const = default;
};
