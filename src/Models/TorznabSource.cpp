/*
 * Turns an indexer's settings into JSON and back, the key left out both ways, so whoever reads a
 * source back must fill it in from elsewhere.
 */
#include "Models/TorznabSource.h"

#include "Models/Text.h"

QJsonObject TorznabSource::toJson() const
{
    return QJsonObject { { QStringLiteral("id"), Text::uuidText(id) }, { QStringLiteral("name"), name },
        { QStringLiteral("endpoint"), endpoint }, { QStringLiteral("isEnabled"), isEnabled } };
}

std::optional<TorznabSource> TorznabSource::fromJson(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue name = object.value(u"name");
    const QJsonValue endpoint = object.value(u"endpoint");
    const QJsonValue isEnabled = object.value(u"isEnabled");
    const std::optional<QUuid> id = Text::uuidFromText(object.value(u"id").toString());
    // An absent member, or a value that is no object, reads as undefined above and fails here; an
    // empty name or endpoint passes.
    if (!value.isObject() || !id || !name.isString() || !endpoint.isString() || !isEnabled.isBool())
        return std::nullopt;
    return TorznabSource { *id, name.toString(), endpoint.toString(), isEnabled.toBool(), QString() };
}
