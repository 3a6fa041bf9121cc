#pragma once

#include "FakeHttpServer.h"
#include "LibraryStoreFixture.h"
#include "Services/Metadata/RelaySwitch.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace Qt::StringLiterals;

/// A library store whose metadata service talks to fake TMDB, OMDb and relay servers on 127.0.0.1.
class LibraryStoreMetadataFixture : public LibraryStoreFixture
{
protected:
    LibraryStoreMetadataFixture()
    {
        settings->setTmdbKey(u"cle-tmdb"_s);
        settings->setOmdbKey(u"cle-omdb"_s);
        omdbHost.route("GET", "/", FakeResponse::json(R"({"Response": "False", "Error": "Movie not found!"})"));
    }

    /// The store over the fake servers; without the backend's relay when `relayed` is false.
    LibraryStore& openWithServers(bool relayed = true)
    {
        MetadataEndpoints endpoints;
        endpoints.tmdbApiBase = tmdbHost.baseUrl().toString();
        endpoints.tmdbImageBase = tmdbImageBase;
        endpoints.omdbApiBase = omdbHost.baseUrl().toString();
        if (relayed)
            endpoints.relay.baseUrl = backend.baseUrl().toString();
        endpoints.tmdbRelaySwitch = &tmdbSwitch;
        endpoints.omdbRelaySwitch = &omdbSwitch;
        store = std::make_unique<LibraryStore>(*database, *settings, clock, endpoints);
        run(store->waitForLoad());
        return *store;
    }

    /// Runs a task to its end, moving the test clock over the HTTP client's spacing waits.
    template <typename T> T drive(QCoro::Task<T> task)
    {
        std::optional<T> result;
        auto runner
            = [](QCoro::Task<T> inner, std::optional<T>& out) -> QCoro::Task<> { out = co_await std::move(inner); };
        QCoro::Task<> running = runner(std::move(task), result);
        while (!result)
            step();
        return std::move(*result);
    }

    void drive(QCoro::Task<> task)
    {
        bool done = false;
        auto runner = [](QCoro::Task<> inner, bool& out) -> QCoro::Task<> {
            co_await std::move(inner);
            out = true;
        };
        QCoro::Task<> running = runner(std::move(task), done);
        while (!done)
            step();
    }

    /// A TMDB film detail answer.
    static FakeResponse movie(qint64 id, const QString& title, const QStringList& genres = {})
    {
        QByteArray genreList;
        for (qsizetype index = 0; index < genres.size(); ++index)
            genreList += (index ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(index + 1) + R"(,"name":")"
                + genres[index].toUtf8() + "\"}";
        return FakeResponse::json(R"({"id":)" + QByteArray::number(id) + R"(,"title":")" + title.toUtf8()
            + R"(","release_date":"2001-05-06","overview":"Résumé.","genres":[)" + genreList + "]}");
    }

    /// Moves the test clock and the event loop until `done` holds; false after 20 s of real time.
    template <typename Done> bool until(Done done)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() > 20'000)
                return false;
            if (clock.pendingSleepers() > 0)
                clock.advanceToNextDeadline();
            else
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    /// Where poster addresses point; a test that draws them serves them itself.
    QString tmdbImageBase = u"https://image.tmdb.org/t/p/"_s;
    FakeHttpServer tmdbHost;
    FakeHttpServer omdbHost;
    FakeHttpServer backend;
    RelaySwitch tmdbSwitch;
    RelaySwitch omdbSwitch;

private:
    void step()
    {
        if (clock.pendingSleepers() > 0)
            clock.advanceToNextDeadline();
        else
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};
