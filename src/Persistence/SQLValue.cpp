#include "Persistence/SQLValue.h"

#include "Persistence/JSONCoding.h"

SQLValue SQLValue::from(const QDateTime& value)
{
    // A date that was never set is no date: better a NOT NULL failure than a silent 1970.
    if (!value.isValid())
        return null();
    return real(static_cast<double>(value.toMSecsSinceEpoch()) / 1000.0);
}

SQLValue SQLValue::from(const QStringList& value)
{
    return text(JSONCoding::encodeStrings(value));
}

SQLValue::Type SQLValue::type() const
{
    switch (m_value.index()) {
    case 1:
        return Type::Integer;
    case 2:
        return Type::Real;
    case 3:
        return Type::Text;
    case 4:
        return Type::Blob;
    default:
        return Type::Null;
    }
}
