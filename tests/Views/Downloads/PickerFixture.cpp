/*
 * Builds the services a release picker needs and the fakes behind them: two indexers sharing one
 * HTTP server, told apart by path, and a fake Transmission daemon. A test first sets what the
 * indexers answer, then makes a picker and runs its coroutines through drive(), which moves the
 * test clock while real network replies come in. The engine is built but not started; a test that
 * adds a release calls startEngine() itself.
 */
#include "PickerFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

PickerFixture::PickerFixture()
{
    open();
    films = sandbox.path(QStringLiteral("Films"));
    series = sandbox.path(QStringLiteral("Séries"));
    QDir().mkpath(films);
    QDir().mkpath(series);
    // The counted sources are exactly the two indexers.
    settings->setFrenchTrackers({});
    // With the French trackers emptied above, blanking these four addresses leaves no built-in
    // source to be counted. Texts such as "Interrogation de 2 sources…" depend on it.
    for (auto setter : { &AppSettings::setPirateBayURL, &AppSettings::setPublicIndexURL,
             &AppSettings::setTorrentsCsvURL, &AppSettings::setNyaaURL })
        (settings.get()->*setter)(QString());
    const QList<TorznabSource> indexers {
        TorznabSource { QUuid::createUuid(), QStringLiteral("Index A"), torznab.baseUrl().toString() + "/a", true, {} },
        TorznabSource { QUuid::createUuid(), QStringLiteral("Index B"), torznab.baseUrl().toString() + "/b", true, {} },
    };
    availability = std::make_unique<ReleaseAvailability>(
        throttle, network, ranking, clock, sandbox.path(QStringLiteral("availability.json")));
    availability->update(indexers);
    search = std::make_unique<ReleaseSearchEngine>(*defaults, QStringLiteral("http://127.0.0.1:1"));
    search->setSources(indexers);
    appState = std::make_unique<AppState>(*defaults);
    DownloadEngineSettings engineSettings;
    const int port = fake.port();
    // The settings are functions called when the engine needs a value. The port is a copy, while
    // the folders and `testsPorts` are read through `this`, so a test can still change them after
    // construction.
    engineSettings.transmissionPort = [port] { return port; };
    engineSettings.moviesFolder = [this] { return std::optional<QString>(films); };
    engineSettings.seriesFolder = [this] { return std::optional<QString>(series); };
    engineSettings.portTests = [this] { return testsPorts; };
    engine = std::make_unique<DownloadEngine>(engineSettings, clock);
    engine->setDaemonLocator([] { return std::optional<QString>(QStringLiteral("/usr/bin/transmission-daemon")); });
    // Both indexers answer with an empty feed by default, so a test sets only the path it cares
    // about and the other still counts as having answered.
    indexerAnswers(QStringLiteral("/a"), {});
    indexerAnswers(QStringLiteral("/b"), {});
}

// The engine goes before the members are destroyed: its settings read this fixture, and
// `appState`, declared after it, would otherwise go first.
PickerFixture::~PickerFixture()
{
    engine.reset();
}

// Names and links are put in the XML unescaped, so a caller whose text holds markup must escape it
// first. An empty list gives a valid feed without items.
QByteArray PickerFixture::torznabFeed(const QList<Release>& releases)
{
    QByteArray items;
    int id = 1;
    for (const Release& release : releases) {
        // The hash is the release's position padded on the left with 'a' to 40 characters: the
        // first ends in "a1", the tenth in "10". Each release in a feed thus gets a link of its
        // own.
        const QByteArray link = release.link.isEmpty()
            ? "magnet:?xt=urn:btih:" + QByteArray::number(id).rightJustified(40, 'a')
            : release.link.toUtf8();
        ++id;
        items += "<item><title>" + release.name.toUtf8() + "</title><link>" + link + "</link><size>"
            + QByteArray::number(release.size) + "</size><torznab:attr name=\"seeders\" value=\""
            + QByteArray::number(release.seeders) + "\"/></item>";
    }
    return R"(<?xml version="1.0" encoding="UTF-8"?><rss version="2.0" xmlns:torznab="http://torznab.com/schemas/2015/feed"><channel><title>I</title>)"
        + items + "</channel></rss>";
}

// The route keeps its own copy of `answers`. A text absent from the table gets an empty feed,
// which counts as an answer and not as a failure.
void PickerFixture::indexerAnswers(const QString& path, Answers answers, std::chrono::milliseconds delay)
{
    torznab.route("GET", path, [answers, delay](const RecordedRequest& request) {
        FakeResponse response = FakeResponse::text(torznabFeed(answers.value(request.query.queryItemValue("q"))));
        response.delay = delay;
        return response;
    });
}

void PickerFixture::indexerFails(const QString& path)
{
    torznab.route("GET", path, FakeResponse::text("panne", 500));
}

void PickerFixture::indexerHolds(const QString& path)
{
    // The route must go first, since the fallback receives only requests that no route takes.
    torznab.unroute("GET", path);
    torznab.fallbackDeferred([this](const RecordedRequest& request, FakeHttpServer::Reply reply) {
        heldSearches.append({ request.query.queryItemValue("q"), std::move(reply) });
    });
}

void PickerFixture::answerHeld(const Answers& answers)
{
    // The list is emptied before replies go out, so a search that arrives meanwhile waits for the
    // next call and does not disturb this loop.
    for (const auto& [text, reply] : std::exchange(heldSearches, {}))
        reply(FakeResponse::text(torznabFeed(answers.value(text))));
}

void PickerFixture::drive(QCoro::Task<> task)
{
    bool done = false;
    // Keeps the wrapped coroutine alive until the loop ends; it sets `done` when the task
    // finishes.
    auto runner = TestTasks::markDone(std::move(task), done);
    QElapsedTimer timer;
    timer.start();
    // Gives up after 30 seconds of real time, so a task that hangs fails the test instead of
    // blocking it.
    while (!done && timer.elapsed() < 30'000) {
        QTest::qWait(10);
        // Checked again after the wait, so the clock does not move once the task is over.
        if (!done)
            clock.advance(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(done);
}

bool PickerFixture::startEngine()
{
    // The daemon must be on record before the start, which is when the engine looks for one to
    // adopt.
    fake.recordAsOurDaemon(sandbox.root());
    QCoro::waitFor(engine->start());
    return engine->isRunning();
}

std::unique_ptr<ReleasePicker> PickerFixture::picker(const PendingDownload& request)
{
    auto made = std::make_unique<ReleasePicker>();
    made->setServices(
        { availability.get(), &reputation, engine.get(), store.get(), settings.get(), search.get(), appState.get() },
        request);
    return made;
}

QStringList PickerFixture::titles(const ReleaseListModel& model)
{
    QStringList names;
    for (const ReleaseRowData& row : model.rows())
        names.append(row.title);
    return names;
}
