#pragma once

#include "MetadataClientTestSupport.h"
#include "Services/Metadata/TMDBClient.h"

#include <algorithm>

namespace MetadataClientTest {

inline const QString TMDBRelayPath = QStringLiteral("/functions/v1/tmdb");
inline const QString TMDBUserKey = QStringLiteral("cle-perso-tmdb");

/// A TMDB client for the user's key, none, or the relay, against the fake service and backend.
class TMDBClientTest : public MetadataClientTest::Environment
{
protected:
    [[nodiscard]] TMDBClient client(const QString& key = TMDBUserKey)
    {
        return TMDBClient { .http = &http,
            .apiKey = key,
            .relay = backendRelay(),
            .apiBase = service.baseUrl().toString(),
            .relaySwitch = &relaySwitch };
    }

    [[nodiscard]] TMDBClient client(Mode mode)
    {
        if (mode == Mode::switchedToRelay)
            relaySwitch.turnOn();
        return client(mode == Mode::noKey ? QString() : TMDBUserKey);
    }

    /// The fake host a request of `mode` reaches, and the path it asks there.
    [[nodiscard]] std::pair<FakeHttpServer*, QString> target(Mode mode, const QString& tmdbPath)
    {
        if (mode == Mode::direct)
            return { &service, tmdbPath };
        return { &backend, TMDBRelayPath + tmdbPath };
    }

    /// The request's query holds exactly `items`, "language", and the user's key when direct,
    /// sorted by name.
    void expectQuery(const RecordedRequest& request, Items items, Mode mode, const QString& language = "fr-FR")
    {
        if (std::none_of(items.begin(), items.end(), [](const auto& item) { return item.first == "language"; }))
            items.append({ QStringLiteral("language"), language });
        if (mode == Mode::direct)
            items.append({ QStringLiteral("api_key"), TMDBUserKey });
        std::sort(items.begin(), items.end());
        EXPECT_EQ(request.query.queryItems(QUrl::FullyDecoded), items);
    }

    void expectHeaders(const RecordedRequest& request, Mode mode)
    {
        if (mode == Mode::direct) {
            EXPECT_TRUE(request.header("apikey").isEmpty());
            EXPECT_TRUE(request.header("authorization").isEmpty());
        } else {
            expectRelayHeaders(request);
        }
    }
};

} // namespace MetadataClientTest
