/*
 * Keeps the search clients of the release sources in step with the settings. The constructor
 * builds them all, then follows the settings' signals: some changes rebuild their client at once,
 * the others wait for a quiet period that each new change restarts. Either way an apply method
 * reads the settings anew, replaces the stored client and emits its signal. A blank address leaves
 * no client.
 */
#include "App/ReleaseSourceClients.h"

#include "Models/SearchSources.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"

#include <QPointer>

template <typename Client>
std::optional<Client> ReleaseSourceClients::addressed(const QString& address, QNetworkAccessManager& network)
{
    const QString trimmed = SearchSources::trimmedBlanks(address);
    if (trimmed.isEmpty())
        return std::nullopt;
    return Client(trimmed, network);
}

// The template's body is visible in this file only, so the client types other files may ask for
// are instantiated here; a caller using another type would fail to link.
template std::optional<PirateBayClient> ReleaseSourceClients::addressed(const QString&, QNetworkAccessManager&);
template std::optional<TorrentsCsvClient> ReleaseSourceClients::addressed(const QString&, QNetworkAccessManager&);
template std::optional<NyaaClient> ReleaseSourceClients::addressed(const QString&, QNetworkAccessManager&);

std::optional<PublicIndexClient> ReleaseSourceClients::publicIndexClient(
    const QString& address, const QString& site, QNetworkAccessManager& network)
{
    const QString trimmed = SearchSources::trimmedBlanks(address);
    if (trimmed.isEmpty())
        return std::nullopt;
    return PublicIndexClient(trimmed, site, network);
}

QList<FrenchTrackerClient> ReleaseSourceClients::frenchTrackerClients(const QList<FrenchTrackerSource>& sites,
    MiroirsConnus& miroirs, BaseResolver& resolver, QNetworkAccessManager& network)
{
    QList<FrenchTrackerClient> clients;
    for (const FrenchTrackerSource& site : sites) {
        const QString address = SearchSources::trimmedBlanks(site.baseURL);
        // Sites switched off or without an address are skipped, so the result can be shorter than
        // the settings' list and positions in the two need not match.
        if (!site.isEnabled || address.isEmpty())
            continue;
        const QString name = site.name.isEmpty() ? UnnamedSite : site.name;
        clients.append(FrenchTrackerClient(name, address, miroirs, resolver, network));
    }
    return clients;
}

QCoro::Task<SourceProbe::Verdict> ReleaseSourceClients::probe(FrenchTrackerSource site) const
{
    return SourceProbe::test(std::move(site), m_miroirs, m_resolver, m_network, m_clock);
}

ReleaseSourceClients::ReleaseSourceClients(AppSettings& settings, QNetworkAccessManager& network,
    MiroirsConnus& miroirs, BaseResolver& resolver, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_network(network)
    , m_miroirs(miroirs)
    , m_resolver(resolver)
    , m_clock(clock)
{
    // The first clients are built directly, without a quiet period, so they are in place when
    // construction ends.
    applyPublicIndex();
    applyFrenchTrackers();
    applyPirateBay();
    applyTorrentsCsv();
    applyNyaa();
    follow();
}

void ReleaseSourceClients::follow()
{
    connect(&m_settings, &AppSettings::torrentsCsvURLChanged, this, &ReleaseSourceClients::applyTorrentsCsv);
    connect(&m_settings, &AppSettings::nyaaURLChanged, this, &ReleaseSourceClients::applyNyaa);
    connect(&m_settings, &AppSettings::pirateBayURLChanged, this, [this] { restart(m_pirateBayQuiet); });
    connect(&m_settings, &AppSettings::frenchTrackersChanged, this, [this] { restart(m_frenchTrackersQuiet); });
    // The address and the site are one pair: a change of either waits for the same quiet.
    connect(&m_settings, &AppSettings::publicIndexURLChanged, this, [this] { restart(m_publicIndexQuiet); });
    connect(&m_settings, &AppSettings::publicIndexSiteChanged, this, [this] { restart(m_publicIndexQuiet); });
}

// Raising the generation is what outdates the waits already running; they still wake up, but find
// another number. If three quick changes take 4, 5 and 6, the first two waits end without effect
// and the third applies.
void ReleaseSourceClients::restart(Quiet& quiet)
{
    (void)applyAfterQuiet(quiet, ++quiet.generation);
}

QCoro::Task<> ReleaseSourceClients::applyAfterQuiet(Quiet& quiet, quint64 generation)
{
    // This object may be destroyed during the sleep. The guard is tested before `quiet` is read,
    // since that reference is to a member of the same object and would dangle with it.
    const QPointer self(this);
    co_await m_clock.sleep(QuietPeriod);
    // A later change restarted the wait; only the last of a burst applies, with the newest values.
    if (!self || generation != quiet.generation)
        co_return;
    (this->*quiet.apply)();
}

void ReleaseSourceClients::applyPublicIndex()
{
    // Both settings are read now, not when they changed, so a new address and a new site set
    // within one quiet period give a single client holding both.
    m_publicIndex = publicIndexClient(m_settings.publicIndexURL(), m_settings.publicIndexSite(), m_network);
    Q_EMIT publicIndexChanged();
}

void ReleaseSourceClients::applyFrenchTrackers()
{
    // The whole list is replaced, so the clients of unchanged sites are new objects too.
    m_frenchTrackers = frenchTrackerClients(m_settings.frenchTrackers(), m_miroirs, m_resolver, m_network);
    Q_EMIT frenchTrackersChanged();
}

void ReleaseSourceClients::applyPirateBay()
{
    m_pirateBay = addressed<PirateBayClient>(m_settings.pirateBayURL(), m_network);
    Q_EMIT pirateBayChanged();
}

void ReleaseSourceClients::applyTorrentsCsv()
{
    m_torrentsCsv = addressed<TorrentsCsvClient>(m_settings.torrentsCsvURL(), m_network);
    Q_EMIT torrentsCsvChanged();
}

void ReleaseSourceClients::applyNyaa()
{
    // When the address is now blank this drops the previous client, and the signal is still
    // emitted, so a listener must check that there is a client.
    m_nyaa = addressed<NyaaClient>(m_settings.nyaaURL(), m_network);
    Q_EMIT nyaaChanged();
}
