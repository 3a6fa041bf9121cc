#pragma once

#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "Services/Metadata/BackendRelay.h"
#include "Services/Metadata/RelaySwitch.h"
#include "Services/Network/HTTPClient.h"
#include "TestClock.h"
#include "TestPaths.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

// What the TMDB and OMDb client tests share: a service host and a backend, each a fake server, an
// HTTP client on a test clock, and a relay switch of the test's own (the process-wide one stays off).
namespace MetadataClientTest {

inline const QString PublishableKey = QStringLiteral("sb_publishable_cle-du-backend-0123456789");

using TestTasks::drive;
using TestTasks::store;

inline QByteArray fixture(const QString& name)
{
    QFile file(TestPaths::fixture(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "fixture missing: " << name.toStdString();
    return file.readAll();
}

/// The names of a request's query items in the order they were sent.
inline QStringList itemNames(const RecordedRequest& request)
{
    QStringList names;
    for (const auto& item : request.query.queryItems())
        names.append(item.first);
    return names;
}

enum class Mode { direct, noKey, switchedToRelay };

inline std::string modeName(Mode mode)
{
    switch (mode) {
    case Mode::direct:
        return "Direct";
    case Mode::noKey:
        return "NoKey";
    case Mode::switchedToRelay:
        return "SwitchedToRelay";
    }
    return {};
}

inline void PrintTo(Mode mode, std::ostream* out)
{
    *out << modeName(mode);
}

/// The test name of a table case crossed with a mode ("movieNoKey").
inline const auto caseAndModeName
    = [](const auto& info) { return std::string(std::get<0>(info.param).name) + modeName(std::get<1>(info.param)); };

/// Cases of the tables print as their names.
template <typename Case>
requires requires(const Case& c)
{
    c.name;
}
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

/// A typed key tested against the service itself.
struct KeyTestCase
{
    const char* name;
    QString key;
    bool switchOn;
    int status;
    QString answer; ///< a fixture of the service's answers
    std::optional<HTTPError::Kind> failure; ///< none: the key is valid
    int requests; ///< sent to the service itself; the relay is never asked
};

class Environment : public ::testing::Test
{
protected:
    /// The key is accepted, or refused as the case expects, without asking the relay.
    void expectKeyVerdict(const Result<bool, HTTPError>& result, const KeyTestCase& c) const
    {
        if (c.failure) {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error().kind, *c.failure);
        } else {
            ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
            EXPECT_TRUE(*result);
        }
        EXPECT_EQ(backend.requests().size(), 0);
    }

    [[nodiscard]] BackendRelay backendRelay() const
    {
        return BackendRelay { backend.baseUrl().toString(), PublishableKey };
    }

    /// No backend address configured: the relay's requests must fail before anything is sent.
    [[nodiscard]] static BackendRelay relayWithoutServer() { return BackendRelay { QString(), PublishableKey }; }

    /// Every request either host received.
    [[nodiscard]] qsizetype requestCount() const { return service.requests().size() + backend.requests().size(); }

    /// The relay must hear the backend's key, and the service host must never hear it.
    void expectRelayHeaders(const RecordedRequest& request) const
    {
        EXPECT_EQ(request.header("apikey"), PublishableKey.toUtf8());
        EXPECT_EQ(request.header("authorization"), "Bearer " + PublishableKey.toUtf8());
    }

    void expectNoBackendKeyAtService() const
    {
        for (const RecordedRequest& request : service.requests()) {
            EXPECT_TRUE(request.header("apikey").isEmpty()) << request.path.toStdString();
            EXPECT_TRUE(request.header("authorization").isEmpty()) << request.path.toStdString();
        }
    }

    FakeHttpServer service;
    FakeHttpServer backend;
    TestClock clock;
    HTTPClient http { clock };
    RelaySwitch relaySwitch;
};

} // namespace MetadataClientTest
