#pragma once

#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "Models/Result.h"
#include "Services/Download/ReleaseResult.h"
#include "Services/Network/HTTPError.h"

#include <QNetworkAccessManager>
#include <gtest/gtest.h>

/// A public index client of one request (`Client(baseURL, network)`) against a fake server.
template <typename Client> class IndexClientFixture : public ::testing::Test
{
protected:
    Result<QList<ReleaseResult>, NetworkFailure> search(const QString& query, const QString& base)
    {
        return TestTasks::finish(Client(base, network).search(query));
    }
    /// The releases of a search for "Film" that `path` answers with `response`; a failure fails the
    /// test.
    QList<ReleaseResult> answer(const QString& path, const FakeResponse& response)
    {
        server.route("GET", path, response);
        const auto result = search("Film", server.baseUrl().toString());
        EXPECT_TRUE(result.ok());
        return result.ok() ? *result : QList<ReleaseResult>();
    }

    FakeHttpServer server;
    QNetworkAccessManager network;
};
