#pragma once

#include <QString>
#include <QUrl>
#include <optional>

/// What an artwork image address asks of the image providers: the picture at `address`, decoded at
/// most `maxPixel` pixels on its longer side, either as it is or as the blurred backdrop of a page.
/// The id after the provider name is "<maxPixel>/<address>" or "ambient/<address>", the address
/// percent-encoded whole so that its own "/", "?" and "#" survive.
struct ArtworkRequest
{
    QString address;
    int maxPixel = 0;
    bool ambient = false;

    /// Backdrops are taken from the picture decoded at this size.
    static constexpr int AmbientMaxPixel = 900;

    [[nodiscard]] static std::optional<ArtworkRequest> parse(const QString& id);
    [[nodiscard]] QString id() const;
    /// "image://<provider>/<id>".
    [[nodiscard]] QUrl source(const QString& provider) const;

    bool operator==(const ArtworkRequest&) const = default;
};
