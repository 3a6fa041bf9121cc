#pragma once

#include "Models/StrictJson.h"

#include <QJsonObject>
#include <QString>
#include <optional>

/// One row of the backend's release table: a build of the program the project published.
struct VimboRelease
{
    QString version; ///< dot-separated numbers
    QString channel; ///< carried for the screens, never used to filter
    std::optional<QString> arch; ///< "linux-x86_64", "linux-arm64"; other values are other systems' builds
    std::optional<QString> notes; ///< plain text
    QString downloadUrl; ///< a .tar.xz holding "vimbo" and "vimbo.desktop"
    QString sha256; ///< the archive's digest in hexadecimal, either case
    std::optional<QString> signature; ///< Base64 Ed25519 signature of `signedText()`

    /// What the publisher signs: "vimbo-release\n<version>\n<arch>\n<sha256 in lower case>\n", so that
    /// a signature for one build never vouches for another version, system or file.
    [[nodiscard]] QByteArray signedText() const;
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const VimboRelease&) const = default;
};

void readFields(StrictJson::FieldReader& in, VimboRelease& out);
