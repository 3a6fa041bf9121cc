/*
 * Each factory takes references to services and returns a closure, so nothing it describes runs
 * until the callback fires. Closures that hold a QPointer see null once the service is destroyed.
 * Those over the database and the reputation hold a plain reference, so these two must outlive the
 * returned callbacks. Work that has to wait goes to the two coroutines, which get their own copy
 * of the QPointer.
 */
#include "App/ServiceCallbacks.h"

#include "Models/GraphemeText.h"
#include "Persistence/AppSettings.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/DesktopNotifier.h"
#include "Services/Automation/StorageJanitor.h"
#include "Services/Download/SafePath.h"
#include "Services/Download/SourceReputation.h"
#include "Services/Library/FilenameParser.h"
#include "Services/Metadata/MetadataService.h"
#include "Store/LibraryStore.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace {

// Reports already saved are found under this exact key; under another one, `load` would no longer
// find them.
const QString ReportedCompletionsKey = QStringLiteral("reportedCompletions");

// Parameters by value: the coroutine outlives the lambda that started it.
QCoro::Task<std::optional<Artwork>> resolveArtwork(QPointer<LibraryStore> store, QString name, MediaKind kind)
{
    if (!store)
        co_return std::nullopt;
    const ParsedName parsed
        = kind == MediaKind::series ? FilenameParser::parseSeriesFolder(name) : FilenameParser::parse(name);
    if (GraphemeText::lengthOf(parsed.title) < 2)
        co_return std::nullopt;
    // An unknown year stays empty instead of becoming a number such as 0, which would be searched
    // as a real year.
    const std::optional<qint64> year = parsed.year ? std::optional<qint64>(*parsed.year) : std::nullopt;
    auto identified = store->metadata().identify(parsed.title, year, kind);
    // The store may be destroyed during this wait. The lines after it read only the candidate, so
    // they need no second test; code added here that uses the store would.
    const std::optional<MetadataCandidate> candidate = co_await identified;
    if (!candidate)
        co_return std::nullopt;
    co_return Artwork { candidate->title, candidate->posterURL };
}

// The caller must have checked `store`, since the first step uses it untested. Pruning comes after
// the awaited scan so that it sees the scan's result.
QCoro::Task<> scanForNewFiles(QPointer<LibraryStore> store)
{
    auto scan = store->scan(LibraryStore::ScanReason::automatic);
    co_await scan;
    if (store)
        store->pruneWishlist();
}

} // namespace

namespace ServiceCallbacks {

DownloadEngine::ArtworkResolver transferArtwork(LibraryStore& store)
{
    return [store = QPointer(&store)](
               QString name, MediaKind kind) { return resolveArtwork(store, std::move(name), kind); };
}

DownloadEngine::CompletionHandler downloadCompleted(
    LibraryStore& store, AppSettings& settings, DownloadEngine& engine, DesktopNotifier& notifier)
{
    return [store = QPointer(&store), settings = QPointer(&settings), engine = QPointer(&engine),
               notifier = QPointer(&notifier)](const Torrent& torrent) {
        // The banner and the scan need these two; the engine and the notifier are optional, and
        // without the engine the torrent's raw name serves as title.
        if (!store || !settings)
            return;
        const QString title = engine ? engine->label(torrent) : torrent.name;
        store->postBanner(BannerMessage::Kind::success, QStringLiteral("Téléchargement terminé — ") + title);
        if (notifier)
            notifier->post(QStringLiteral("Téléchargement terminé"), title);
        // The setting is read at each completion, so a change counts from the next one. Dropping
        // the task does not cancel it: a QCoro coroutine runs on, and its end is not reported
        // here.
        if (settings->scanAfterDownload())
            (void)scanForNewFiles(store);
    };
}

DownloadEngine::CompletionRecord completionRecord(VimboDatabase& database)
{
    // A missing value or text that is not a JSON array gives an empty array, hence an empty set;
    // entries that are not strings are skipped.
    auto load = [&database] {
        QSet<QString> hashes;
        const QJsonDocument document
            = QJsonDocument::fromJson(database.value(ReportedCompletionsKey).value_or(QString()).toUtf8());
        for (const QJsonValue& hash : document.array()) {
            if (hash.isString())
                hashes.insert(hash.toString());
        }
        return hashes;
    };
    // A QSet has no fixed order, so sorting makes equal sets give equal text: "b" and "a" are
    // stored as ["a","b"]. The text replaces the whole stored value, so the caller passes the full
    // set.
    auto save = [&database](const QSet<QString>& hashes) {
        QStringList sorted(hashes.begin(), hashes.end());
        sorted.sort();
        const QByteArray text = QJsonDocument(QJsonArray::fromStringList(sorted)).toJson(QJsonDocument::Compact);
        database.setValue(QString::fromUtf8(text), ReportedCompletionsKey);
    };
    return { load, save };
}

DownloadEngine::CompletionHandler rememberDownloads(StorageJanitor& janitor)
{
    return [janitor = QPointer(&janitor)](const Torrent& torrent) {
        for (const TorrentFile& file : torrent.files) {
            // Only the part after the last dot counts, in lower case: "Film.2020.MKV" gives "mkv".
            const QString extension = QFileInfo(file.name).suffix().toLower();
            const std::optional<QString> path = SafePath::inside(torrent.downloadDir, file.name);
            if (janitor && path && FilenameParser::videoExtensions().contains(extension))
                janitor->remember(*path);
        }
    };
}

std::function<void(const QString&, bool)> sourceHealth(LibraryStore& store)
{
    return [store = QPointer(&store)](const QString& source, bool healthy) {
        // Queued, so the banner is posted later from the event loop of the store's thread,
        // whichever thread reports. `source` is captured by copy because the caller's reference
        // may have ended by then.
        QMetaObject::invokeMethod(
            store,
            [store, source, healthy] {
                if (!store)
                    return;
                if (healthy)
                    store->postBanner(BannerMessage::Kind::success, source + QStringLiteral(" répond de nouveau."));
                else
                    store->postBanner(BannerMessage::Kind::warning,
                        source
                            + QStringLiteral(" est injoignable. Vos recherches se feront sans cette source tant "
                                             "qu'elle ne revient pas."));
            },
            Qt::QueuedConnection);
    };
}

DownloadEngine::LibraryFilenames libraryFilenames(LibraryStore& store)
{
    return [store = QPointer(&store)] {
        QSet<QString> names;
        if (!store)
            return names;
        for (const LibraryItem& item : store->items()) {
            for (const VideoFile& file : item.files)
                names.insert(file.filename);
        }
        return names;
    };
}

std::function<HeldFiles()> heldFiles(DownloadEngine& engine)
{
    return [engine = QPointer(&engine)] { return engine ? engine->heldFiles() : HeldFiles(); };
}

DownloadEngine::SourceReports sourceReports(SourceReputation& reputation)
{
    // The order matters: failure, success, reset. The first two have the same signature, so
    // swapping them would compile and count failures as successes.
    return { [&reputation](const QString& source) { reputation.recordFailure(source); },
        [&reputation](const QString& source) { reputation.recordSuccess(source); },
        [&reputation] { reputation.reset(); } };
}

} // namespace ServiceCallbacks
