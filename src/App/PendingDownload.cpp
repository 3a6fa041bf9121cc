/*
 * Builds requests for the release picker from a ready query or from a loosely typed map. The map's
 * values are checked first and then go through the same factory, so both ways give a fresh
 * identifier.
 */
#include "App/PendingDownload.h"

PendingDownload PendingDownload::make(
    ReleaseQuery query, std::optional<QString> preferredFolder, std::optional<QString> posterURL)
{
    return { QUuid::createUuid(), std::move(query), std::move(preferredFolder), std::move(posterURL) };
}

namespace {

std::optional<QString> text(const QVariantMap& map, const char* key)
{
    // A missing key and a blank string both come out empty here, so callers see a single case: no
    // value.
    const QString value = map.value(QLatin1String(key)).toString().trimmed();
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

std::optional<int> number(const QVariantMap& map, const char* key)
{
    bool ok = false;
    const int value = map.value(QLatin1String(key)).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

std::optional<PendingDownload> PendingDownload::fromMap(const QVariantMap& map)
{
    const std::optional<QString> title = text(map, "title");
    // An absent or blank kind becomes a film, but a kind that is present and unknown stays empty
    // and refuses the whole request below.
    const std::optional<MediaKind> kind = mediaKindFromRawValue(text(map, "kind").value_or(rawValue(MediaKind::movie)));
    if (!title || !kind)
        return std::nullopt;
    ReleaseQuery query { .title = *title,
        .originalTitle = text(map, "originalTitle"),
        .year = number(map, "year"),
        .season = number(map, "season"),
        .episode = number(map, "episode"),
        .kind = *kind };
    return make(std::move(query), text(map, "preferredFolder"), text(map, "posterURL"));
}
