#pragma once

#include "Models/LibraryItem.h"
#include "Persistence/AppSettings.h"
#include "Persistence/VimboDatabase.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SyncService.h"
#include "Store/LibraryStore.h"

#include <memory>

class Clock;
class SupabaseClient;

/// One computer of an account for the sync tests: its own library database and store, with an
/// account service and the sync service wired to the store as the program wires them. Needs a
/// test sandbox (settings and the credentials file).
class SyncMachine
{
public:
    /// The database goes to `databasePath`; the store has loaded it when this returns.
    SyncMachine(const QString& databasePath, SupabaseClient& client, Clock& clock, AppSettings& settings);
    ~SyncMachine();

    /// Writes the title, its files and their progress into the database and reloads the store.
    void plant(const LibraryItem& item);
    /// The store's current title of that name; fails the test when there is none.
    [[nodiscard]] LibraryItem item(const QString& title) const;
    /// Runs one sync to its end.
    void syncNow();

    std::unique_ptr<VimboDatabase> database;
    std::unique_ptr<LibraryStore> store;
    std::unique_ptr<AccountService> account;
    std::unique_ptr<SyncService> sync;
};
