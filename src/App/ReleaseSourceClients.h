#pragma once

#include "Models/FrenchTrackerSource.h"
#include "Services/Download/FrenchTrackerClient.h"
#include "Services/Download/NyaaClient.h"
#include "Services/Download/PirateBayClient.h"
#include "Services/Download/PublicIndexClient.h"
#include "Services/Download/SourceProbe.h"
#include "Services/Download/TorrentsCsvClient.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

class AppSettings;
class BaseResolver;
class Clock;
class MiroirsConnus;
class QNetworkAccessManager;

/// The release search's site and index clients as the settings describe them, kept current. The
/// Torrents-CSV and Nyaa addresses apply at once; the French tracker list, the Pirate Bay address
/// and the public index (address with site) once they have stayed unchanged for `QuietPeriod`, so
/// that typing an address does not rebuild a client at every key. Each application announces its
/// client, even an equal one; release availability takes them from here. A blank address (spaces
/// and tabs) disables its source. Made once by the composition root; lives on the GUI thread.
class ReleaseSourceClients : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds QuietPeriod { 1 };
    /// What a French tracker site without a name is shown and searched as.
    static inline const QString UnnamedSite = QStringLiteral("Site francophone");

    /// Every client is built at once from the current settings.
    ReleaseSourceClients(AppSettings& settings, QNetworkAccessManager& network, MiroirsConnus& miroirs,
        BaseResolver& resolver, Clock& clock, QObject* parent = nullptr);

    ReleaseSourceClients(const ReleaseSourceClients&) = delete;
    ReleaseSourceClients& operator=(const ReleaseSourceClients&) = delete;

    [[nodiscard]] const std::optional<PublicIndexClient>& publicIndex() const { return m_publicIndex; }
    [[nodiscard]] const QList<FrenchTrackerClient>& frenchTrackers() const { return m_frenchTrackers; }
    [[nodiscard]] const std::optional<PirateBayClient>& pirateBay() const { return m_pirateBay; }
    [[nodiscard]] const std::optional<TorrentsCsvClient>& torrentsCsv() const { return m_torrentsCsv; }
    [[nodiscard]] const std::optional<NyaaClient>& nyaa() const { return m_nyaa; }

    /// None for a blank address; otherwise a client with the address trimmed of spaces and tabs.
    template <typename Client>
    [[nodiscard]] static std::optional<Client> addressed(const QString& address, QNetworkAccessManager& network);
    /// The same for the public index, with the site unchanged.
    [[nodiscard]] static std::optional<PublicIndexClient> publicIndexClient(
        const QString& address, const QString& site, QNetworkAccessManager& network);
    /// One client per enabled site whose address is not blank, in order, with the trimmed address,
    /// `UnnamedSite` for an empty name, and the usual magnet limit.
    [[nodiscard]] static QList<FrenchTrackerClient> frenchTrackerClients(const QList<FrenchTrackerSource>& sites,
        MiroirsConnus& miroirs, BaseResolver& resolver, QNetworkAccessManager& network);

    /// Tests one site as the settings show it, enabled or not, through the addresses and the
    /// resolver the searches share: a test meets the mirror a search would use.
    [[nodiscard]] QCoro::Task<SourceProbe::Verdict> probe(FrenchTrackerSource site) const;

Q_SIGNALS:
    void publicIndexChanged();
    void frenchTrackersChanged();
    void pirateBayChanged();
    void torrentsCsvChanged();
    void nyaaChanged();

private:
    /// One source whose changes wait for quiet: counts the changes so that only the last of a
    /// burst applies.
    struct Quiet
    {
        quint64 generation = 0;
        void (ReleaseSourceClients::*apply)() = nullptr;
    };

    void applyPublicIndex();
    void applyFrenchTrackers();
    void applyPirateBay();
    void applyTorrentsCsv();
    void applyNyaa();
    void follow();
    void restart(Quiet& quiet);
    [[nodiscard]] QCoro::Task<> applyAfterQuiet(Quiet& quiet, quint64 generation);

    AppSettings& m_settings;
    QNetworkAccessManager& m_network;
    MiroirsConnus& m_miroirs;
    BaseResolver& m_resolver;
    Clock& m_clock;

    std::optional<PublicIndexClient> m_publicIndex;
    QList<FrenchTrackerClient> m_frenchTrackers;
    std::optional<PirateBayClient> m_pirateBay;
    std::optional<TorrentsCsvClient> m_torrentsCsv;
    std::optional<NyaaClient> m_nyaa;

    Quiet m_publicIndexQuiet { 0, &ReleaseSourceClients::applyPublicIndex };
    Quiet m_frenchTrackersQuiet { 0, &ReleaseSourceClients::applyFrenchTrackers };
    Quiet m_pirateBayQuiet { 0, &ReleaseSourceClients::applyPirateBay };
};
