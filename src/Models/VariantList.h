#pragma once

#include <QList>
#include <QVariant>
#include <QVariantList>

/// Values as a list QML reads element by element (each a registered value type).
template <typename T> [[nodiscard]] QVariantList variantList(const QList<T>& values)
{
    QVariantList list;
    list.reserve(values.size());
    for (const T& value : values)
        list.append(QVariant::fromValue(value));
    return list;
}
