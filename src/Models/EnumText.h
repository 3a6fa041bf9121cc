#pragma once

#include <QMetaEnum>
#include <QString>
#include <optional>

/// Text forms of enumerations whose stored raw values are their case names (Q_ENUM / Q_ENUM_NS).
namespace EnumText {

/// The case named exactly `text`, or none (a scoped name such as "Type::case" is no case name).
template <typename E> [[nodiscard]] std::optional<E> fromRawValue(const QString& text)
{
    if (text.isEmpty() || text.contains(QLatin1Char(':')))
        return std::nullopt;
    bool ok = false;
    const int value = QMetaEnum::fromType<E>().keyToValue(text.toUtf8().constData(), &ok);
    return ok ? std::optional(E(value)) : std::nullopt;
}

template <typename E> [[nodiscard]] QString rawValue(E value)
{
    return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(int(value)));
}

/// How many cases the enumeration has.
template <typename E> [[nodiscard]] int caseCount()
{
    return QMetaEnum::fromType<E>().keyCount();
}

} // namespace EnumText
