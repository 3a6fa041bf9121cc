#pragma once

#include "LibraryStoreFixture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

/// A library whose files really lie in the sandbox: each record points at a file written with the
/// given first bytes, and records the given size (the disk may hold less: only the start matters).
/// `Base` is the library store fixture it extends.
template <typename Base = LibraryStoreFixture> class DiskLibraryFixture : public Base
{
protected:
    /// The first bytes of a Matroska file.
    static QByteArray matroska() { return QByteArray("\x1A\x45\xDF\xA3", 4) + QByteArray(60, 'v'); }
    /// Twelve zero bytes and more: allocated but never written.
    static QByteArray zeros() { return QByteArray(64, '\0'); }

    /// Writes `relative` in the sandbox with `content` and records it as a file of `media`.
    VideoFile addDiskFile(const Media& media, const QString& relative, const QByteArray& content,
        std::optional<qint64> recordedSize = std::nullopt)
    {
        const QString path = this->sandbox.path(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile disk(path);
        EXPECT_TRUE(disk.open(QIODevice::WriteOnly));
        disk.write(content);
        return record(media, path, recordedSize.value_or(content.size()));
    }

    /// Records a file of `media` at `path` without touching the disk.
    VideoFile record(const Media& media, const QString& path, qint64 size)
    {
        VideoFile file = this->addFile(media, QFileInfo(path).fileName());
        file.path = path;
        file.size = size;
        EXPECT_TRUE(this->database->upsert(file));
        return file;
    }
};
