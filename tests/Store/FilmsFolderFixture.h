#pragma once

#include "LibraryStoreFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

/// A library store over a films folder of its own, scanned by the program's own scan; the films'
/// files are sparse.
class FilmsFolderFixture : public LibraryStoreFixture
{
protected:
    static constexpr qint64 MiB = 1024 * 1024;

    /// Makes the films folder and the folder `below` it where `put` lays files, then opens the store.
    void openOn(const QString& below = {})
    {
        films = tree.filePath(QStringLiteral("Films"));
        folder = below.isEmpty() ? films : films + u'/' + below;
        ASSERT_TRUE(QDir().mkpath(folder));
        settings->setMoviesFolder(QUrl::fromLocalFile(films));
        open();
    }

    /// A file of `mib` MiB named `name` in the folder, made or resized.
    void put(const QString& name, qint64 mib) const
    {
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(mib * MiB));
    }

    void scan() { run(store->scan(LibraryStore::ScanReason::manual)); }

    QTemporaryDir tree;
    QString films;
    QString folder; ///< where `put` lays files
};
