#pragma once

#include <QString>

/// The keys and language the metadata service works with; the library store replaces it when one
/// of the three settings changes.
struct MetadataConfiguration
{
    QString tmdbKey; ///< empty when the user has none
    QString omdbKey; ///< empty when the user has none
    QString language = QStringLiteral("fr-FR");

    bool operator==(const MetadataConfiguration&) const = default;
};
