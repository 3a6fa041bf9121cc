#include "Persistence/JSONCoding.h"

#include <QJsonDocument>

namespace JSONCoding {

QStringList decodeStrings(const std::optional<QString>& text)
{
    const std::optional<QJsonArray> array = decodeArray(text);
    if (!array)
        return {};
    QStringList strings;
    strings.reserve(array->size());
    for (const QJsonValue& element : *array) {
        if (!element.isString())
            return {};
        strings.append(element.toString());
    }
    return strings;
}

QString encodeStrings(const QStringList& strings)
{
    return encodeArray(QJsonArray::fromStringList(strings));
}

std::optional<QJsonArray> decodeArray(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // Most list columns hold an empty list; a full JSON parse of each would dominate a library load.
    if (*text == u"[]")
        return QJsonArray();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array();
}

QString encodeArray(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace JSONCoding
