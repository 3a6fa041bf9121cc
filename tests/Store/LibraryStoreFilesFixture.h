#pragma once

#include "LibraryStoreFixture.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

/// A library store over titles whose files really exist, inside the sandbox's library folders.
class LibraryStoreFilesFixture : public LibraryStoreFixture
{
protected:
    LibraryStoreFilesFixture()
    {
        QDir().mkpath(films());
        QDir().mkpath(series());
        settings->setMoviesFolderPath(films());
        settings->setSeriesFolderPath(series());
    }

    QString films() const { return sandbox.root() + u"/Films"_s; }
    QString series() const { return sandbox.root() + u"/Séries"_s; }

    /// A matched title keyed by `libraryKey`.
    Media addTitle(const QString& title, MediaKind kind, const QString& libraryKey, std::optional<qint64> year = {})
    {
        Media media = addMedia(title, kind, 1);
        media.libraryKey = libraryKey;
        media.year = year;
        media.metadataState = MetadataState::matched;
        EXPECT_TRUE(database->upsert(media));
        return media;
    }

    /// A file on disk, last written an hour before the test clock's now; no row (a subtitle file).
    void placeFile(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile disk(path);
        EXPECT_TRUE(disk.open(QIODevice::WriteOnly));
        disk.write("video");
        disk.flush(); // else the buffered write, landing at close, stamps the file with the real time
        EXPECT_TRUE(disk.setFileTime(clock.now().addSecs(-3600), QFileDevice::FileModificationTime));
    }

    /// A file on disk, last written an hour before the test clock's now, and its row.
    VideoFile addFileAt(const Media& media, const QString& path, std::optional<qint64> season = {},
        std::optional<qint64> episode = {}, std::optional<QString> episodeTitle = {})
    {
        placeFile(path);
        VideoFile file = addFile(media, QFileInfo(path).fileName(), season, episode);
        file.path = path;
        file.episodeTitle = episodeTitle;
        EXPECT_TRUE(database->upsert(file));
        return file;
    }

    std::optional<Media> storedMedia(const QString& id)
    {
        const auto all = database->allMedia();
        for (const Media& media : all.value())
            if (media.id == id)
                return media;
        return std::nullopt;
    }

    std::optional<VideoFile> storedFile(const QString& id) { return database->file(id).value(); }
};
