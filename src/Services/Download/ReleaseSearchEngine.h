#pragma once

#include "Models/Result.h"
#include "Models/TorznabSource.h"
#include "Services/Download/ProwlarrImporter.h"
#include "Services/Download/ReleaseResult.h"
#include "Services/Download/TorznabError.h"

#include <QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

class UserDefaults;

/// What an import from Prowlarr did.
struct ProwlarrImportCount
{
    int added = 0;
    int updated = 0;

    bool operator==(const ProwlarrImportCount&) const = default;
};

/// The registry of the user's Torznab indexers and of the Prowlarr connection; it searches nothing
/// itself. The list lives in "indexers.json" (without keys), each indexer's key in the credentials
/// file under "indexer.<id>", Prowlarr's address in the preferences and its key under "prowlarr".
/// Every change is saved at once. Made once by the composition root; lives on the GUI thread.
class ReleaseSearchEngine : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<TorznabSource> sources READ sources WRITE setSources NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(QList<TorznabSource> enabledSources READ enabledSources NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(QString prowlarrURL READ prowlarrURL WRITE setProwlarrURL NOTIFY prowlarrURLChanged FINAL)
    Q_PROPERTY(QString prowlarrKey READ prowlarrKey WRITE setProwlarrKey NOTIFY prowlarrKeyChanged FINAL)

public:
    /// Prowlarr on this machine at its usual port.
    static inline const QString DefaultProwlarrURL = QStringLiteral("http://localhost:9696");
    static inline const QString ProwlarrURLKey = QStringLiteral("downloads.prowlarrURL");

    /// Loads Prowlarr's address (`defaultProwlarrURL` when none is stored, not written back), its key
    /// and the saved list.
    explicit ReleaseSearchEngine(
        UserDefaults& defaults, QString defaultProwlarrURL = DefaultProwlarrURL, QObject* parent = nullptr);
    ~ReleaseSearchEngine() override;

    ReleaseSearchEngine(const ReleaseSearchEngine&) = delete;
    ReleaseSearchEngine& operator=(const ReleaseSearchEngine&) = delete;

    [[nodiscard]] QList<TorznabSource> sources() const { return m_sources; }
    /// Replaces the list (an edit of a source's fields included) and saves it with every key.
    void setSources(const QList<TorznabSource>& sources);
    [[nodiscard]] QList<TorznabSource> enabledSources() const;
    [[nodiscard]] QString prowlarrURL() const { return m_prowlarrURL; }
    void setProwlarrURL(const QString& url);
    [[nodiscard]] QString prowlarrKey() const { return m_prowlarrKey; }
    void setProwlarrKey(const QString& key);

    /// Appends an enabled source; the endpoint and key are trimmed of spaces and tabs, a nameless
    /// source is called "Indexeur N". Nothing happens when the endpoint is blank.
    Q_INVOKABLE void addSource(const QString& name, const QString& endpoint, const QString& apiKey);
    /// Removes every source with this id, and its key.
    Q_INVOKABLE void removeSource(const QUuid& id);
    /// Switches the first source with this id on or off.
    Q_INVOKABLE void toggleSource(const QUuid& id);

    /// Prowlarr's address when a Prowlarr answers (the configured one, else the local default) and a
    /// key is known, taking the key from Prowlarr's configuration file when none is set; nothing
    /// otherwise. The key of the file is taken only for a Prowlarr on this machine; a configuration
    /// file there that is not read (`ProwlarrImporter::localAPIKey`) gives its message.
    [[nodiscard]] QCoro::Task<Result<std::optional<QString>, TorznabError>> detectProwlarr();
    /// Adds each of Prowlarr's indexers as a source, or updates the source with its endpoint (name
    /// and key; its id and switch stay). Removes nothing. Fails, changing nothing, when the list
    /// cannot be fetched, or when the key read from this machine's Prowlarr would go elsewhere.
    [[nodiscard]] QCoro::Task<Result<ProwlarrImportCount, TorznabError>> importFromProwlarr();

    /// The releases without those already listed (same normalised name and same size), first kept.
    [[nodiscard]] static QList<ReleaseResult> dedupe(const QList<ReleaseResult>& releases);

    /// "indexers.json" in the support folder.
    [[nodiscard]] static QString filePath();
    [[nodiscard]] static QString secretAccount(const QUuid& id);

Q_SIGNALS:
    void sourcesChanged();
    void prowlarrURLChanged();
    void prowlarrKeyChanged();

private:
    void load();
    void save();
    void storeKeys() const;
    /// Merges the indexers fetched from `prowlarrURL` with `prowlarrKey` into the current list.
    [[nodiscard]] ProwlarrImportCount merge(
        const QList<ProwlarrIndexer>& indexers, const QString& prowlarrURL, const QString& prowlarrKey);

    UserDefaults& m_defaults;
    const QString m_defaultProwlarrURL;
    QNetworkAccessManager m_network;
    QList<TorznabSource> m_sources;
    QString m_prowlarrURL;
    QString m_prowlarrKey;
    bool m_isLoading = false;
    bool m_unreadableFile = false; ///< "indexers.json" exists but did not load: kept aside at the next save
};
