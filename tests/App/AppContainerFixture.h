#pragma once

#include "App/AppContainer.h"
#include "FakeHttpServer.h"
#include "TestSandbox.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

class AppSettings;
class UserDefaults;

/// A composition root in a private HOME: preferences written before it reads them, metadata sent
/// to a fake server, fallback databases in the sandbox and, unless a test says otherwise, no
/// download daemon to be found.
class AppContainerFixture : public testing::Test
{
protected:
    AppContainerFixture();

    /// Changes the preferences the next container will read.
    void prefer(const std::function<void(AppSettings&, UserDefaults&)>& change);
    /// Films and series folders that exist, chosen in the preferences.
    void useLibraryFolders();
    /// A user who signed in and claimed a handle on an earlier run: the stored session and the
    /// profile's local copy. With a server set, the root gate opens the library for them only.
    void signInWithProfile();
    /// Creates the container; a failure fails the test.
    AppContainer& make();

    TestSandbox sandbox;
    FakeHttpServer metadata;
    AppContainer::Options options;
    std::unique_ptr<AppContainer> container;
    int daemonLookups = 0;
    bool hasLibraryFolders = false;
};
