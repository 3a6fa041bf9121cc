/*
 * Builds tracker site records and stores lists of them as JSON. The starting list takes its names
 * and addresses from the mirror table, and each record passes through one factory that gives it a
 * random identifier. Reading is all or nothing: each array element goes through one strict
 * converter, and the first failure discards the list.
 */
#include "Models/FrenchTrackerSource.h"

#include "Models/Text.h"

#include <QJsonObject>

namespace {

std::optional<FrenchTrackerSource> sourceFromJson(const QJsonValue& value)
{
    // A value that is not an object becomes an empty one here, so the lookups below find nothing
    // and the single test after them can judge all the conditions together.
    const QJsonObject object = value.toObject();
    const QJsonValue name = object.value(u"name");
    const QJsonValue baseURL = object.value(u"baseURL");
    const QJsonValue isEnabled = object.value(u"isEnabled");
    const std::optional<QUuid> id = Text::uuidFromText(object.value(u"id").toString());
    if (!value.isObject() || !id || !name.isString() || !baseURL.isString() || !isEnabled.isBool())
        return std::nullopt;
    return FrenchTrackerSource { *id, name.toString(), baseURL.toString(), isEnabled.toBool() };
}

} // namespace

FrenchTrackerSource FrenchTrackerSource::make(const QString& name, const QString& baseURL)
{
    return FrenchTrackerSource { QUuid::createUuid(), name, baseURL, true };
}

QList<FrenchTrackerSource> FrenchTrackerSource::known()
{
    QList<FrenchTrackerSource> sites;
    // Both names must be keys of the mirror table with at least one address: an unknown name would
    // yield an empty list, which has no first element to take.
    for (const QString& name : { QStringLiteral("Torrent9"), QStringLiteral("OxTorrent") })
        sites.append(make(name, miroirs().value(name).constFirst()));
    return sites;
}

const QMap<QString, QStringList>& FrenchTrackerSource::miroirs()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for callers.
    static const QMap<QString, QStringList> mirrors {
        { QStringLiteral("Torrent9"),
            { QStringLiteral("https://www.torrent9.fm"), QStringLiteral("https://www.torrent9.to"),
                QStringLiteral("https://www.torrent9.ac") } },
        { QStringLiteral("OxTorrent"),
            { QStringLiteral("https://www.oxtorrent.co"), QStringLiteral("https://www.oxtorrent.to"),
                QStringLiteral("https://www.oxtorrent.sh"), QStringLiteral("https://www.oxtorrent.fi") } },
    };
    return mirrors;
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
        // One bad element refuses the whole list instead of being dropped, so a caller never takes
        // a shortened list for the full one. An empty array is valid and gives an empty list, not
        // none.
        std::optional<FrenchTrackerSource> source = sourceFromJson(element);
        if (!source)
            return std::nullopt;
        sources.append(*source);
    }
    return sources;
}
