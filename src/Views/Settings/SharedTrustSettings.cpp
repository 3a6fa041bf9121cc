/*
 * Turns the trusted friend ids and the usual networks held in the settings into rows for QML, and
 * writes the user's edits back there. Nothing is cached: the getters read the settings, the social
 * service and the network watch afresh at each call, and those sources' change signals are
 * repeated as this object's own so that bindings read again. The edits emit nothing themselves;
 * the rows catch up through the settings' signals connected in setSettings().
 */
#include "Views/Settings/SharedTrustSettings.h"

#include "Components/SourceBinding.h"
#include "Persistence/AppSettings.h"
#include "Services/Account/SocialService.h"
#include "Services/Automation/NetworkWatch.h"

#include <algorithm>

using namespace Qt::StringLiterals;

SharedTrustSettings::SharedTrustSettings(QObject* parent)
    : QObject(parent)
{
}

void SharedTrustSettings::setSettings(AppSettings* settings)
{
    const bool moved = rebindSource(this, m_settings, settings, [this](AppSettings* source) {
        connect(source, &AppSettings::trustedFriendsChanged, this, &SharedTrustSettings::friendsChanged);
        connect(source, &AppSettings::usualNetworksChanged, this, &SharedTrustSettings::networksChanged);
    });
    if (!moved)
        return;
    Q_EMIT sourcesChanged();
    // Both lists read the settings, so both are announced here. The social service touches the
    // friends alone, and the network watch the networks alone.
    Q_EMIT friendsChanged();
    Q_EMIT networksChanged();
}

void SharedTrustSettings::setSocial(SocialService* social)
{
    const bool moved = rebindSource(this, m_social, social, [this](SocialService* source) {
        connect(source, &SocialService::friendsChanged, this, &SharedTrustSettings::friendsChanged);
    });
    if (!moved)
        return;
    Q_EMIT sourcesChanged();
    Q_EMIT friendsChanged();
}

void SharedTrustSettings::setNetwork(NetworkWatch* network)
{
    const bool moved = rebindSource(this, m_network, network, [this](NetworkWatch* source) {
        // The place decides both the `current` mark of a row and placeState, and the two
        // properties share networksChanged.
        connect(source, &NetworkWatch::placeChanged, this, &SharedTrustSettings::networksChanged);
    });
    if (!moved)
        return;
    Q_EMIT sourcesChanged();
    Q_EMIT networksChanged();
}

QVariantList SharedTrustSettings::friends() const
{
    if (!m_social || !m_settings)
        return {};
    const QStringList trusted = m_settings->trustedFriends();
    QVariantList rows;
    for (const Friend& other : m_social->friends()) {
        rows.append(QVariantMap { { u"userID"_s, other.profile.userID }, { u"label"_s, u"@"_s + other.profile.handle },
            { u"name"_s, other.profile.displayName.value_or(QString()) },
            { u"trusted"_s, trusted.contains(other.profile.userID) } });
    }
    return rows;
}

QVariantList SharedTrustSettings::networks() const
{
    if (!m_settings)
        return {};
    const AppSettings::StringMap usual = m_settings->usualNetworks();
    // The pairs put the name first for the sort. Networks of equal name, such as two left under
    // the default one, keep the map's own order because the sort is stable.
    QList<std::pair<QString, QString>> byName; // name, gateway
    for (auto entry = usual.cbegin(); entry != usual.cend(); ++entry)
        byName.append({ entry.value(), entry.key() });
    // Plain comparison: capitals before lower case, as the user typed them.
    std::stable_sort(byName.begin(), byName.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const QString current = m_network ? m_network->place().gatewayText() : QString();
    QVariantList rows;
    for (const auto& [name, gateway] : byName) {
        // Without a known router `current` is empty, and the test for that keeps an entry stored
        // under an empty gateway from being marked.
        rows.append(QVariantMap {
            { u"gateway"_s, gateway }, { u"name"_s, name }, { u"current"_s, !current.isEmpty() && gateway == current } });
    }
    return rows;
}

QString SharedTrustSettings::placeState() const
{
    const NetworkPlace place = m_network ? m_network->place() : NetworkPlace {};
    // Tested before the router, so a phone's connection reads "partage" even when its gateway is
    // among the usual networks.
    if (place.isPhoneTether)
        return u"partage"_s;
    if (!place.gateway)
        return u"aucun"_s;
    if (m_settings && m_settings->usualNetworks().contains(*place.gateway))
        return u"connu"_s;
    return u"nouveau"_s;
}

void SharedTrustSettings::setTrusted(const QString& userID, bool trusted)
{
    if (!m_settings || userID.isEmpty())
        return;
    // The whole list is read, changed and stored again; trusting an id already there leaves it as
    // it was.
    QStringList ids = m_settings->trustedFriends();
    if (trusted && !ids.contains(userID))
        ids.append(userID);
    else if (!trusted)
        ids.removeAll(userID);
    m_settings->setTrustedFriends(ids);
}

bool SharedTrustSettings::addCurrentNetwork(const QString& name)
{
    if (!m_settings || !m_network || !m_network->place().gateway)
        return false;
    const QString trimmed = name.trimmed();
    AppSettings::StringMap usual = m_settings->usualNetworks();
    // The gateway is the key, so adding the same network again replaces its name. "  Maison " is
    // stored as "Maison", and "   " as the default name.
    usual.insert(*m_network->place().gateway, trimmed.isEmpty() ? DefaultNetworkName : trimmed);
    m_settings->setUsualNetworks(usual);
    return true;
}

void SharedTrustSettings::removeNetwork(const QString& gateway)
{
    if (!m_settings)
        return;
    AppSettings::StringMap usual = m_settings->usualNetworks();
    // An unknown gateway removes nothing, and the settings are then left unwritten.
    if (usual.remove(gateway) > 0)
        m_settings->setUsualNetworks(usual);
}

void SharedTrustSettings::refreshNetwork()
{
    if (m_network)
        (void)m_network->refresh(true);
}
