#pragma once

#include <QString>
#include <QUuid>

/// A configured Torznab indexer. Its key lives in the credentials file, never in its JSON form.
struct TorznabSource
{
    QUuid id;
    QString name;
    QString endpoint; ///< full address of the Torznab interface
    bool isEnabled = true;
    QString apiKey;

    bool operator==(const TorznabSource&) const = default;
};
