#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <optional>

/// A library title being dragged: the one payload every drag source and drop target of titles
/// shares, a compact UTF-8 JSON object {"mediaID": "…"}.
struct DraggedMedia
{
    /// The drag format it travels under.
    static constexpr QLatin1StringView MimeType { "com.vimbo.app.media" };

    QString mediaID;

    [[nodiscard]] QByteArray encoded() const;
    /// Other members are ignored; a payload that is not an object with a string "mediaID" gives none.
    [[nodiscard]] static std::optional<DraggedMedia> decode(const QByteArray& payload);

    bool operator==(const DraggedMedia&) const = default;
};
