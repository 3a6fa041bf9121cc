#include "App/PendingDownload.h"

PendingDownload PendingDownload::make(
    ReleaseQuery query, std::optional<QString> preferredFolder, std::optional<QString> posterURL)
{
    return { QUuid::createUuid(), std::move(query), std::move(preferredFolder), std::move(posterURL) };
}
