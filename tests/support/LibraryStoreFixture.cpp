/*
 * Gives a test a library store over a database file in its own sandbox, with its own settings and
 * clock. The constructor opens the database, and `open` or `start` then builds the store on it.
 * The add helpers write rows straight to the database, past the store, and `reload` makes the
 * store read them again. Failures are recorded as test expectations and do not stop the helper
 * that meets them.
 */
#include "LibraryStoreFixture.h"

#include "TestWait.h"

#include <QCoroTask>
#include <QUuid>

namespace {

/// Nothing listens there: the store's metadata service must never reach a real host from a test.
MetadataEndpoints localEndpoints()
{
    const QString nowhere = QStringLiteral("http://127.0.0.1:9");
    MetadataEndpoints endpoints;
    endpoints.tmdbApiBase = nowhere;
    endpoints.tmdbImageBase = nowhere;
    endpoints.omdbApiBase = nowhere;
    endpoints.relay.baseUrl = nowhere;
    return endpoints;
}

QString newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// `settings` is built from `*defaults`, so `defaults` has to be declared before it: members are
// initialised in declaration order.
LibraryStoreFixture::LibraryStoreFixture()
    : defaults(std::make_unique<UserDefaults>())
    , settings(std::make_unique<AppSettings>(*defaults))
{
    // A scan's metadata and renaming follow-up has tests of its own, against a fake TMDB.
    settings->setAutoFetchMetadata(false);
    settings->setRenameAfterMatch(false);
    auto opened = VimboDatabase::open(sandbox.path(QStringLiteral("data/vimbo.sqlite")), clock);
    EXPECT_TRUE(opened) << (opened ? std::string() : opened.error().description().toStdString());
    if (opened)
        database = std::move(*opened);
}

LibraryStoreFixture::~LibraryStoreFixture()
{
    // The store was given references to the database, settings and clock, and its callback
    // captures this fixture, so it goes while they all still exist.
    store.reset();
}

LibraryStore& LibraryStoreFixture::open()
{
    // Unlike `start` alone, returns only once the load has finished.
    start();
    run(store->waitForLoad());
    return *store;
}

LibraryStore& LibraryStoreFixture::start()
{
    // A second call replaces the store but keeps the database and the change count, much as a
    // restart of the application would.
    store = std::make_unique<LibraryStore>(*database, *settings, clock, localEndpoints());
    store->setOnUserDataChanged([this](LibraryStore::UserDataChange change) {
        ++userDataChanges;
        lastUserDataChange = change;
    });
    return *store;
}

void LibraryStoreFixture::reload()
{
    run(store->reloadFromDatabase());
}

void LibraryStoreFixture::run(QCoro::Task<> task)
{
    // Runs a nested event loop until the task ends, so timers and queued signals are still
    // delivered meanwhile.
    QCoro::waitFor(std::move(task));
}

std::optional<BannerMessage> LibraryStoreFixture::firstBannerOf(const std::function<void()>& action)
{
    std::optional<BannerMessage> first;
    // Connected before the action runs, so that a banner shown during it is caught too; later ones
    // do not overwrite the first.
    const QMetaObject::Connection watching = QObject::connect(store.get(), &LibraryStore::bannerChanged, [&] {
        if (!first)
            first = store->banner();
    });
    action();
    EXPECT_TRUE(TestWait::until([&] { return first.has_value(); }));
    // The handler refers to the local `first`, so it must not outlive this call.
    QObject::disconnect(watching);
    return first;
}

Media LibraryStoreFixture::addMedia(const QString& title, MediaKind kind, std::optional<qint64> tmdbID)
{
    Media media;
    media.id = newID();
    media.kind = kind;
    // Keyed by the new ID, so media with equal titles do not collide.
    media.libraryKey = QStringLiteral("/bibliotheque/") + media.id;
    media.title = title;
    media.sortTitle = Media::sortKey(title);
    media.tmdbID = tmdbID;
    media.addedAt = clock.now();
    media.updatedAt = clock.now();
    EXPECT_TRUE(database->upsert(media));
    return media;
}

VideoFile LibraryStoreFixture::addFile(const Media& media, const QString& name, std::optional<qint64> season,
                                       std::optional<qint64> episode)
{
    VideoFile file;
    file.id = newID();
    file.mediaID = media.id;
    // The running number keeps paths apart when names repeat: two files named a.mkv end in
    // /1-a.mkv and /2-a.mkv, while `filename` stays a.mkv.
    file.path = media.libraryKey + QStringLiteral("/%1-%2").arg(++m_files).arg(name);
    file.filename = name;
    file.size = 1'000'000;
    file.season = season;
    file.episode = episode;
    file.addedAt = clock.now();
    EXPECT_TRUE(database->upsert(file));
    return file;
}

void LibraryStoreFixture::addProgress(const PlaybackProgress& progress)
{
    EXPECT_TRUE(database->save(progress));
}

void LibraryStoreFixture::exec(const QString& sql, const QList<SQLValue>& parameters)
{
    const auto done = database->db().run(sql, parameters);
    EXPECT_TRUE(done) << (done ? std::string() : done.error().description().toStdString());
}

std::optional<PlaybackProgress> LibraryStoreFixture::storedProgress(const QString& fileID)
{
    const auto all = database->allProgress();
    EXPECT_TRUE(all);
    for (const PlaybackProgress& progress : *all) {
        if (progress.fileID == fileID)
            return progress;
    }
    return std::nullopt;
}

qint64 LibraryStoreFixture::historyRows(const QString& event)
{
    const auto rows = database->db().query(QStringLiteral("SELECT COUNT(*) AS n FROM history WHERE event = ?;"),
                                           {SQLValue::text(event)});
    EXPECT_TRUE(rows);
    // COUNT gives one row even when nothing matches, so 0 means no such event and -1 a failed
    // query or unreadable count.
    return rows ? rows->first().int64(QStringLiteral("n")).value_or(-1) : -1;
}

LibraryItem LibraryStoreFixture::itemOf(const Media& media)
{
    const std::optional<LibraryItem> found = store->item(media.id);
    EXPECT_TRUE(found) << media.title.toStdString();
    // A missing item fails the test but still yields a default one, so the caller can go on.
    return found.value_or(LibraryItem{});
}

QStringList LibraryStoreFixture::titles(const QList<LibraryItem>& items) const
{
    QStringList names;
    for (const LibraryItem& item : items)
        names.append(item.media.title);
    return names;
}
