#pragma once

#include "FakeEngineFixture.h"
#include "Models/LibraryItem.h"
#include "Persistence/AppSettings.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/UserDefaults.h"
#include "Store/LibraryStore.h"
#include "TestClock.h"

#include <memory>

/// An engine over the fake daemon endpoint beside a library store on a real database, for the
/// services that read the library and drive the engine.
class EngineLibraryFixture : public FakeEngineFixture
{
protected:
    EngineLibraryFixture();
    ~EngineLibraryFixture() override;

    /// Starts the quiet engine and opens the store over what the database holds.
    void openLibrary();
    /// Puts a title whose one file lies in the films folder into the database.
    LibraryItem addTitle(const QString& title, MediaKind kind, qint64 size, std::optional<qint64> year = 2020,
        std::optional<qint64> tmdbID = std::nullopt);

    // Clocks of their own: the engine's stays the one the fixture drives, with its watchdog alone asleep.
    TestClock libraryClock;
    TestClock waits;
    UserDefaults defaults;
    std::unique_ptr<AppSettings> appSettings;
    std::unique_ptr<VimboDatabase> database;
    std::unique_ptr<LibraryStore> store;
};
