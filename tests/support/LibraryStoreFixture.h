#pragma once

#include "Models/LibraryItem.h"
#include "Persistence/AppSettings.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/UserDefaults.h"
#include "Store/LibraryStore.h"
#include "TestClock.h"
#include "TestSandbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

/// A library store on a real database file and real settings inside a private sandbox, with
/// helpers to put titles, files and progress straight into the database.
class LibraryStoreFixture : public ::testing::Test
{
protected:
    LibraryStoreFixture();
    ~LibraryStoreFixture() override;

    /// Makes the store and waits for its first load.
    LibraryStore& open();
    /// Makes the store, whose first load then runs.
    LibraryStore& start();
    /// Reloads and waits.
    void reload();
    void run(QCoro::Task<> task);
    /// The first banner the store posts once `action` has run, waited for: the work it starts may
    /// end later, off the interface thread.
    [[nodiscard]] std::optional<BannerMessage> firstBannerOf(const std::function<void()>& action);

    Media addMedia(const QString& title, MediaKind kind = MediaKind::movie, std::optional<qint64> tmdbID = std::nullopt);
    VideoFile addFile(const Media& media, const QString& name, std::optional<qint64> season = std::nullopt,
                      std::optional<qint64> episode = std::nullopt);
    void addProgress(const PlaybackProgress& progress);
    void exec(const QString& sql, const QList<SQLValue>& parameters = {});

    /// The stored progress of a file, read from the database.
    [[nodiscard]] std::optional<PlaybackProgress> storedProgress(const QString& fileID);
    [[nodiscard]] qint64 historyRows(const QString& event);
    [[nodiscard]] LibraryItem itemOf(const Media& media);
    [[nodiscard]] QStringList titles(const QList<LibraryItem>& items) const;

    TestSandbox sandbox;
    TestClock clock;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<VimboDatabase> database;
    std::unique_ptr<LibraryStore> store;
    int userDataChanges = 0;
    std::optional<LibraryStore::UserDataChange> lastUserDataChange;

private:
    int m_files = 0;
};
