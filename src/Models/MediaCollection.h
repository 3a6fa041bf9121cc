#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

/// A collection of titles made by the user, identified by `id`.
struct MediaCollection
{
    QString id; ///< UUID text given at creation
    QString name;
    std::optional<QString> note;
    QDateTime createdAt;
    qint64 sortIndex = 0; ///< place among the user's collections, ascending
    QList<QString> mediaIDs; ///< in the order the titles were added

    bool operator==(const MediaCollection&) const = default;
};

[[nodiscard]] size_t qHash(const MediaCollection& collection, size_t seed = 0);
