#pragma once

#include "Services/Download/ReleaseQuery.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariantMap>
#include <optional>

/// A request to open the release picker: what to search for, where the download should go when
/// the requester knows, and the title's poster. Each request is new, even for the same title.
struct PendingDownload
{
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id CONSTANT FINAL)
    Q_PROPERTY(QString label READ label CONSTANT FINAL)

public:
    QUuid id;
    ReleaseQuery query;
    std::optional<QString> preferredFolder;
    std::optional<QString> posterURL;

    /// A request with a fresh identifier.
    [[nodiscard]] static PendingDownload make(
        ReleaseQuery query, std::optional<QString> preferredFolder = {}, std::optional<QString> posterURL = {});

    /// A request from a screen's map: "title" (required), "kind" ("movie" or "series", film when
    /// absent), and optionally "originalTitle", "year", "season", "episode", "preferredFolder",
    /// "posterURL". None without a title or with an unknown kind.
    [[nodiscard]] static std::optional<PendingDownload> fromMap(const QVariantMap& map);

    /// What the picker searches for, as the user reads it.
    [[nodiscard]] QString label() const { return query.label(); }

    bool operator==(const PendingDownload&) const = default;
};

Q_DECLARE_METATYPE(PendingDownload)
