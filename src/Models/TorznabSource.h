#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QUuid>
#include <optional>

/// A configured Torznab indexer. Its key lives in the credentials file, never in its JSON form.
struct TorznabSource
{
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString endpoint MEMBER endpoint)
    Q_PROPERTY(bool isEnabled MEMBER isEnabled)
    Q_PROPERTY(QString apiKey MEMBER apiKey)

public:
    QUuid id;
    QString name;
    QString endpoint; ///< full address of the Torznab interface
    bool isEnabled = true;
    QString apiKey;

    bool operator==(const TorznabSource&) const = default;

    /// The object {"id" (upper-case UUID text), "name", "endpoint", "isEnabled"}, without the key.
    [[nodiscard]] QJsonObject toJson() const;
    /// The source with an empty key, or none when one of the four members is missing or of the wrong type.
    [[nodiscard]] static std::optional<TorznabSource> fromJson(const QJsonValue& value);
};
