/*
 * Packs a dragged title's identifier into a one-key JSON object and unpacks it at the drop, both
 * through the same key constant.
 */
#include "DraggedMedia.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

const QString MediaIDKey = QStringLiteral("mediaID");

} // namespace

QByteArray DraggedMedia::encoded() const
{
    return QJsonDocument(QJsonObject { { MediaIDKey, mediaID } }).toJson(QJsonDocument::Compact);
}

std::optional<DraggedMedia> DraggedMedia::decode(const QByteArray& payload)
{
    const QJsonDocument document = QJsonDocument::fromJson(payload);
    const QJsonValue value = document.object().value(MediaIDKey);
    // Bytes that don't parse give a null document, whose object is empty, so the lookup before
    // this test is harmless.
    if (!document.isObject() || !value.isString())
        return std::nullopt;
    return DraggedMedia { value.toString() };
}
