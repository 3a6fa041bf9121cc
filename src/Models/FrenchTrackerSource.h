#pragma once

#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

/// A French tracker site that release searches and browse feeds query.
struct FrenchTrackerSource
{
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString baseURL MEMBER baseURL)
    Q_PROPERTY(bool isEnabled MEMBER isEnabled)

public:
    QUuid id;
    QString name;
    QString baseURL;
    bool isEnabled = true;

    bool operator==(const FrenchTrackerSource&) const = default;

    /// A new enabled site with a fresh identifier.
    [[nodiscard]] static FrenchTrackerSource make(const QString& name, const QString& baseURL);

    /// The sites whose mirror addresses are known, "Torrent9" then "OxTorrent", enabled, each with a
    /// fresh identifier and its first mirror as address.
    [[nodiscard]] static QList<FrenchTrackerSource> known();
    /// Known base addresses of a site by its name, most preferred first ("https://", no final "/").
    [[nodiscard]] static const QMap<QString, QStringList>& miroirs();

    /// JSON array of objects with the keys "id" (upper-case UUID text), "name", "baseURL", "isEnabled".
    [[nodiscard]] static QJsonArray toJson(const QList<FrenchTrackerSource>& sources);
    /// The list, or none when any object lacks one of the four keys or holds a value of the wrong type.
    [[nodiscard]] static std::optional<QList<FrenchTrackerSource>> listFromJson(const QJsonArray& array);
};
