#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AppSettings;
class NetworkWatch;
class SocialService;

/// The rows that let a friend's shared download be accepted without asking: the friends trusted,
/// kept by account id so that whoever later takes a handle inherits nothing, and the usual
/// networks, kept by their router's address. A former friend's id stays stored, unseen; trust
/// holds only while that account is a friend.
class SharedTrustSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppSettings* settings READ settings WRITE setSettings NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(SocialService* social READ social WRITE setSocial NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(NetworkWatch* network READ network WRITE setNetwork NOTIFY sourcesChanged FINAL)
    /// One map per friend, in the social service's order: `userID`, `label` ("@handle"), `name`
    /// (the display name, empty without one), `trusted`.
    Q_PROPERTY(QVariantList friends READ friends NOTIFY friendsChanged FINAL)
    /// One map per usual network, by name (capitals first): `gateway`, `name`, `current`.
    Q_PROPERTY(QVariantList networks READ networks NOTIFY networksChanged FINAL)
    /// "partage" on a phone's connection, "aucun" without a router found, "connu" on a usual
    /// network, else "nouveau" (the current network may be added).
    Q_PROPERTY(QString placeState READ placeState NOTIFY networksChanged FINAL)

public:
    static inline const QString DefaultNetworkName = QStringLiteral("Réseau actuel");

    explicit SharedTrustSettings(QObject* parent = nullptr);

    [[nodiscard]] AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);
    [[nodiscard]] SocialService* social() const { return m_social; }
    void setSocial(SocialService* social);
    [[nodiscard]] NetworkWatch* network() const { return m_network; }
    void setNetwork(NetworkWatch* network);

    [[nodiscard]] QVariantList friends() const;
    [[nodiscard]] QVariantList networks() const;
    [[nodiscard]] QString placeState() const;

    /// Adds the account at the end of the trusted ids once, or takes out every copy of it.
    Q_INVOKABLE void setTrusted(const QString& userID, bool trusted);
    /// Names the current network a usual one ("Réseau actuel" for a blank name); false, and
    /// nothing stored, without a router found.
    Q_INVOKABLE bool addCurrentNetwork(const QString& name);
    Q_INVOKABLE void removeNetwork(const QString& gateway);
    /// Looks at the network again at once, whatever the age of the last look.
    Q_INVOKABLE void refreshNetwork();

Q_SIGNALS:
    void sourcesChanged();
    void friendsChanged();
    void networksChanged();

private:

    QPointer<AppSettings> m_settings;
    QPointer<SocialService> m_social;
    QPointer<NetworkWatch> m_network;
};
