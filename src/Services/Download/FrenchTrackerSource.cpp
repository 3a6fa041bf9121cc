/*
 * Turns tracker sources into a JSON array and back, all or nothing: one element with a missing
 * member or a wrong type makes the whole list unreadable, not merely shorter. toJson and
 * listFromJson share the same four keys, so renaming one on a single side breaks reading of lists
 * already written. Empty names or addresses and repeated ids pass through unchecked.
 */
#include "Services/Download/FrenchTrackerSource.h"

#include "Models/Text.h"

#include <QJsonObject>

namespace {

std::optional<QUuid> uuidFromText(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    // fromString also accepts braces and gives a null UUID for text it can't read, so the result
    // is written back and compared with the input.
    const QUuid uuid = QUuid::fromString(text);
    // Only the canonical 36-character form: no braces, no other spelling.
    if (text.size() != 36 || Text::uuidText(uuid).compare(text, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return uuid;
}

std::optional<FrenchTrackerSource> sourceFromJson(const QJsonValue& value)
{
    // toObject() gives an empty object for any other type, so the look-ups below yield undefined
    // values and the checks refuse them.
    const QJsonObject object = value.toObject();
    const QJsonValue name = object.value(u"name");
    const QJsonValue baseURL = object.value(u"baseURL");
    const QJsonValue isEnabled = object.value(u"isEnabled");
    const std::optional<QUuid> id = uuidFromText(object.value(u"id"));
    if (!value.isObject() || !id || !name.isString() || !baseURL.isString() || !isEnabled.isBool())
        return std::nullopt;
    return FrenchTrackerSource { *id, name.toString(), baseURL.toString(), isEnabled.toBool() };
}

} // namespace

FrenchTrackerSource FrenchTrackerSource::make(const QString& name, const QString& baseURL)
{
    return FrenchTrackerSource { QUuid::createUuid(), name, baseURL, true };
}

QJsonArray FrenchTrackerSource::toJson(const QList<FrenchTrackerSource>& sources)
{
    QJsonArray array;
    for (const FrenchTrackerSource& source : sources) {
        array.append(
            QJsonObject { { QStringLiteral("id"), Text::uuidText(source.id) }, { QStringLiteral("name"), source.name },
                { QStringLiteral("baseURL"), source.baseURL }, { QStringLiteral("isEnabled"), source.isEnabled } });
    }
    return array;
}

std::optional<QList<FrenchTrackerSource>> FrenchTrackerSource::listFromJson(const QJsonArray& array)
{
    QList<FrenchTrackerSource> sources;
    for (const QJsonValue& element : array) {
        std::optional<FrenchTrackerSource> source = sourceFromJson(element);
        if (!source)
            return std::nullopt;
        sources.append(*source);
    }
    // An empty array gives an empty list, which callers can tell from the nullopt of an unreadable
    // one.
    return sources;
}
