#pragma once

#include "Persistence/VimboDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <gtest/gtest.h>

/// "En Cours" (2021), identified, whose one file at `path` was watched to the end long ago:
/// the title a live transfer's file belongs to in the files-in-use tests.
inline Media storeWatchedFilm(VimboDatabase& database, const QString& path, qint64 size)
{
    Media media;
    media.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    media.kind = MediaKind::movie;
    media.libraryKey = path;
    media.title = QStringLiteral("En Cours");
    media.sortTitle = Media::sortKey(media.title);
    media.year = 2021;
    media.tmdbID = 2021;
    media.metadataState = MetadataState::matched;
    media.addedAt = media.updatedAt = QDateTime::currentDateTimeUtc().addDays(-90);
    EXPECT_TRUE(database.upsert(media));
    VideoFile file;
    file.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    file.mediaID = media.id;
    file.filename = QFileInfo(path).fileName();
    file.path = path;
    file.size = size;
    file.addedAt = media.addedAt;
    EXPECT_TRUE(database.upsert(file));
    EXPECT_TRUE(database.save(
        PlaybackProgress { file.id, media.id, 100, 100, true, 1, QDateTime::currentDateTimeUtc().addDays(-60) }));
    return media;
}

/// `size` zero bytes at `path`, last written three days ago: what an unfinished transfer leaves.
inline void writeStaleFile(const QString& path, qint64 size)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, '\0')) == size);
    file.flush();
    EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-3), QFileDevice::FileModificationTime));
}
