/*
 * Sets up a library beside the fake download engine: a database in the sandbox, settings that
 * fetch and rename nothing on their own, and a LibraryStore opened on request. Titles go straight
 * to the database and the disk without passing through the store, so those meant for its initial
 * load have to be added before openLibrary.
 */
#include "EngineLibraryFixture.h"

#include <QDir>
#include <QFile>
#include <QUuid>

EngineLibraryFixture::EngineLibraryFixture()
{
    auto opened = VimboDatabase::open(m_sandbox.path("data/vimbo.sqlite"), libraryClock);
    EXPECT_TRUE(opened);
    // EXPECT does not stop the constructor, so a failed open must not be dereferenced here.
    if (opened)
        database = std::move(*opened);
    appSettings = std::make_unique<AppSettings>(defaults);
    appSettings->setAutoFetchMetadata(false);
    appSettings->setRenameAfterMatch(false);
}

// The store was built on the database and the settings, so it goes before the members are
// destroyed, whatever their order.
EngineLibraryFixture::~EngineLibraryFixture()
{
    store.reset();
}

void EngineLibraryFixture::openLibrary()
{
    ASSERT_TRUE(startQuiet());
    // Metadata requests fail locally instead of reaching the real services.
    const QString nowhere = "http://127.0.0.1:9"; // nothing listens there
    MetadataEndpoints endpoints;
    endpoints.tmdbApiBase = endpoints.tmdbImageBase = endpoints.omdbApiBase = endpoints.relay.baseUrl = nowhere;
    store = std::make_unique<LibraryStore>(*database, *appSettings, libraryClock, endpoints);
    QCoro::waitFor(store->waitForLoad());
}

LibraryItem EngineLibraryFixture::addTitle(
    const QString& title, MediaKind kind, qint64 size, std::optional<qint64> year, std::optional<qint64> tmdbID)
{
    LibraryItem item;
    item.media.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    item.media.kind = kind;
    item.media.title = title;
    item.media.sortTitle = Media::sortKey(title);
    item.media.year = year;
    item.media.tmdbID = tmdbID;
    item.media.metadataState = MetadataState::matched;
    item.media.addedAt = item.media.updatedAt = libraryClock.now();
    item.media.libraryKey = m_films + "/" + title;
    QDir().mkpath(item.media.libraryKey);
    VideoFile file;
    file.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    file.mediaID = item.media.id;
    file.filename = title + ".mkv";
    file.path = item.media.libraryKey + "/" + file.filename;
    // The size is only recorded: the file on disk holds four bytes whatever is passed.
    file.size = size;
    file.addedAt = libraryClock.now();
    QFile data(file.path);
    EXPECT_TRUE(data.open(QIODevice::WriteOnly));
    data.write("film");
    EXPECT_TRUE(database->upsert(item.media));
    EXPECT_TRUE(database->upsert(file));
    item.files = { file };
    return item;
}
