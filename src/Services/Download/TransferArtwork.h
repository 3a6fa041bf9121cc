#pragma once

#include <QString>
#include <optional>

/// What the artwork resolver found for a transfer name.
struct Artwork
{
    QString title;
    std::optional<QString> posterURL;

    bool operator==(const Artwork&) const = default;
};
