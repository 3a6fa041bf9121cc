#pragma once

#include "App/AppState.h"
#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "FakeTransmission.h"
#include "LibraryStoreFixture.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/IndexerThrottle.h"
#include "Services/Download/ReleaseAvailability.h"
#include "Services/Download/ReleaseRanking.h"
#include "Services/Download/ReleaseSearchEngine.h"
#include "Services/Download/SourceReputation.h"
#include "Views/Downloads/ReleasePicker.h"

#include <QNetworkAccessManager>
#include <QUrlQuery>
#include <memory>

/// The release picker over real services: a library store, two Torznab indexers on a fake server
/// (each answers per search text from its own table), release availability, the source
/// reputation, and a download engine that adopts a fake daemon.
class PickerFixture : public LibraryStoreFixture
{
public:
    struct Release
    {
        QString name;
        int seeders = 10;
        qint64 size = 2'000'000'000;
        QString link = {}; ///< a magnet link of its own when empty
    };
    /// A Torznab answer listing `releases`; other screens' tests serve it too.
    [[nodiscard]] static QByteArray torznabFeed(const QList<Release>& releases);

protected:
    /// Search text → releases, per indexer path.
    using Answers = QHash<QString, QList<Release>>;

    PickerFixture();
    ~PickerFixture() override;

    /// The indexer at `path` ("/a" or "/b") answers each search text from `answers`, after `delay`.
    void indexerAnswers(const QString& path, Answers answers, std::chrono::milliseconds delay = {});
    /// The indexer at `path` fails every search.
    void indexerFails(const QString& path);
    /// The indexer at `path` keeps its searches waiting until `answerHeld`.
    void indexerHolds(const QString& path);
    /// Answers each search kept waiting from `answers`, by its text.
    void answerHeld(const Answers& answers);
    /// Starts the engine over the fake daemon; false when it did not come up.
    bool startEngine();
    /// A picker for `request`, on these services.
    std::unique_ptr<ReleasePicker> picker(const PendingDownload& request);
    /// Runs `task` to its end, the test clock moving 100 ms for every 10 ms of real time: answers
    /// of the fake servers arrive long before a search round's time limit, and waits of seconds
    /// (the indexers' spacing) still end.
    void drive(QCoro::Task<> task);

    [[nodiscard]] static PendingDownload film(const QString& title, std::optional<int> year = std::nullopt)
    {
        return PendingDownload::make(ReleaseQuery { .title = title, .year = year, .kind = MediaKind::movie });
    }
    [[nodiscard]] static QStringList titles(const ReleaseListModel& model);

    FakeHttpServer torznab;
    QList<std::pair<QString, FakeHttpServer::Reply>> heldSearches; ///< search text, and its answer
    FakeTransmission fake;
    QNetworkAccessManager network;
    IndexerThrottle throttle { clock };
    SourceReputation reputation { clock, sandbox.path(QStringLiteral("source-reputation.json")) };
    ReleaseRanking ranking { reputation };
    std::unique_ptr<ReleaseAvailability> availability;
    std::unique_ptr<ReleaseSearchEngine> search;
    std::unique_ptr<DownloadEngine> engine;
    std::unique_ptr<AppState> appState;
    QString films;
    QString series;
    /// Whether the engine asks its daemon if the peer port is reachable.
    bool testsPorts = false;
};
