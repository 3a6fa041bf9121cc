#pragma once

#include "Models/Result.h"
#include "Services/Download/TorznabError.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;

/// One indexer as Prowlarr lists it.
struct ProwlarrIndexer
{
    qint64 id = 0; ///< Prowlarr's number for the indexer
    QString name;
    bool isEnabled = true;

    bool operator==(const ProwlarrIndexer&) const = default;
};

/// Stateless steps of the Prowlarr import: liveness, the indexer list, the key in Prowlarr's own
/// configuration file, and the Torznab address of each indexer. Run on the network object's thread.
namespace ProwlarrImporter {

/// Scheme, host and port of the address ("http://" put in front when it has no scheme); path,
/// query, fragment and user information dropped. None when blank, without a host, or not http(s).
[[nodiscard]] std::optional<QUrl> normalizedRoot(const QString& address);

/// Whether the root is this machine ("localhost" or a loopback address).
[[nodiscard]] bool isOnThisMachine(const QUrl& root);

/// The Torznab address of an indexer: root + "/" + id + "/api".
[[nodiscard]] QString endpoint(const QUrl& root, qint64 id);

/// Whether a Prowlarr answers "ping" with a status from 200 to 499 (a 401 asking for a key counts).
[[nodiscard]] QCoro::Task<bool> isReachable(QNetworkAccessManager& network, QString baseURL);

/// Prowlarr's indexers sorted by name (locale order, case ignored; equal names keep Prowlarr's
/// order), the list read on the thread pool. Elements without an integer "id" or a text "name" are
/// skipped; a missing "enable" means enabled.
[[nodiscard]] QCoro::Task<Result<QList<ProwlarrIndexer>, TorznabError>> fetchIndexers(
    QNetworkAccessManager& network, QString baseURL, QString apiKey);

/// The indexers of Prowlarr's list, sorted as `fetchIndexers` gives them; none when the body is not
/// a JSON array of objects. Any thread.
[[nodiscard]] std::optional<QList<ProwlarrIndexer>> indexers(const QByteArray& body);

/// The most of Prowlarr's configuration file that is read: its own is about a kilobyte.
constexpr qsizetype ConfigBytes = 64 * 1024;

/// The key between "<ApiKey>" and "</ApiKey>" in Prowlarr's configuration file under the home
/// folder ("Library/Application Support/Prowlarr/config.xml", then ".config/Prowlarr/config.xml");
/// a file without a non-blank key is passed over. Read on a pool thread, each file only when it is a
/// regular file of at most `ConfigBytes`: when no place gives a key and a file there was not read (a
/// named pipe, a device, a folder, a larger file), its French message.
[[nodiscard]] QCoro::Task<Result<std::optional<QString>, TorznabError>> localAPIKey();

} // namespace ProwlarrImporter
