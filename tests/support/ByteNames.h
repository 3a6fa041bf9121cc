#pragma once

// Files and folders whose names are no valid UTF-8 (written by another system in Latin-1): made and
// removed by their bytes, which Qt's own file classes cannot name.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ByteNames {

/// A sparse file of `size` bytes at `path`, in a folder that is there.
inline void file(const QByteArray& path, qint64 size = 0)
{
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(descriptor, 0) << path.constData();
    EXPECT_EQ(::ftruncate(descriptor, size), 0);
    ::close(descriptor);
}

inline void folder(const QByteArray& path)
{
    ASSERT_EQ(::mkdir(path.constData(), 0755), 0) << path.constData();
}

/// Removes `folder` and everything below it, which a QTemporaryDir could not do.
inline void removeTree(const QString& folder)
{
    const auto remove = [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); };
    ::nftw(QFile::encodeName(folder).constData(), remove, 16, FTW_DEPTH | FTW_PHYS);
}

} // namespace ByteNames
