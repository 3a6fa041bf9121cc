/*
 * Gives the availability tests their sources, clock and files, so that a search runs from its
 * request to its ranking without leaving the machine. A test describes releases as Named values,
 * turns them into one source's answer format, registers that answer on a server, then declares the
 * source through update(). No source is declared at the start: a test that declares none searches
 * nothing. Health reports gather in one list, in the order they come.
 */
#pragma once

#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "Services/Download/IndexerThrottle.h"
#include "Services/Download/ReleaseAvailability.h"
#include "Services/Download/ReleaseRanking.h"
#include "Services/Download/SourceReputation.h"
#include "TestClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

/// Release availability over fake sources on 127.0.0.1: The Pirate Bay's JSON search and Torznab
/// indexers on their own servers, the known availability in a temporary folder, a test clock.
class ReleaseAvailabilityFixture : public ::testing::Test
{
protected:
    struct Named
    {
        QString name;
        int seeders = 1;
        qint64 size = 1'000'000'000;
    };
    using Reports = QList<std::pair<QString, bool>>;

    ReleaseAvailabilityFixture()
    {
        availability->setHealthReporter([this](const QString& source, bool healthy) {
            reports.append({ source, healthy });
        });
    }

    /// The Pirate Bay's answer listing these releases.
    static QByteArray pirateBayAnswer(const QList<Named>& releases)
    {
        QJsonArray entries;
        int id = 1;
        for (const Named& release : releases) {
            // Pads the id to 40 characters with "a", which is also a hexadecimal digit: id 1 gives
            // 39 times "a", then "1". Ids restart at 1 in each answer, so the first releases of
            // two answers share a hash.
            const QString hash = QStringLiteral("%1").arg(id, 40, 10, QLatin1Char('a'));
            entries.append(QJsonObject { { "id", QString::number(id++) }, { "name", release.name },
                { "info_hash", hash }, { "seeders", QString::number(release.seeders) }, { "leechers", "0" },
                { "size", QString::number(release.size) }, { "added", "1700000000" } });
        }
        return QJsonDocument(entries).toJson(QJsonDocument::Compact);
    }

    /// A Torznab feed listing these releases (no seeder count where it is negative).
    static QByteArray torznabFeed(const QList<Named>& releases)
    {
        QByteArray items;
        int id = 1;
        for (const Named& release : releases) {
            // The name goes into the XML unescaped, so it must hold no "&" or "<".
            items += "<item><title>" + release.name.toUtf8() + "</title><link>http://127.0.0.1/dl/"
                + QByteArray::number(id++) + "</link><size>" + QByteArray::number(release.size) + "</size>";
            if (release.seeders >= 0)
                items += R"(<torznab:attr name="seeders" value=")" + QByteArray::number(release.seeders) + R"("/>)";
            items += "</item>";
        }
        return R"(<?xml version="1.0" encoding="UTF-8"?><rss version="2.0" xmlns:torznab="http://torznab.com/schemas/2015/feed"><channel><title>I</title>)"
            + items + "</channel></rss>";
    }

    void usePirateBay()
    {
        availability->update(std::optional(PirateBayClient(pirateBay.baseUrl().toString(), network)));
    }

    [[nodiscard]] TorznabSource indexer(const QString& name, const QString& path) const
    {
        // Each call draws a new identifier, even for the same name and path.
        return TorznabSource { QUuid::createUuid(), name, torznab.baseUrl().toString() + path, true, QString() };
    }

    static QStringList titles(const QList<ReleaseResult>& releases)
    {
        QStringList names;
        for (const ReleaseResult& release : releases)
            names.append(release.title);
        return names;
    }

    // Passes the test clock to the driver along with the task, unlike TestTasks::finish, which
    // gets the task alone.
    template <typename T> T run(QCoro::Task<T> task) { return TestTasks::drive(std::move(task), clock); }

    // Members are built in this order and destroyed in reverse. The folder, clock and network must
    // stay above the objects built from them, and the ranking below the reputation it uses.
    QTemporaryDir folder;
    FakeHttpServer pirateBay;
    FakeHttpServer torznab;
    TestClock clock;
    QNetworkAccessManager network;
    IndexerThrottle throttle { clock };
    SourceReputation reputation { clock, folder.filePath("source-reputation.json") };
    ReleaseRanking ranking { reputation };
    std::unique_ptr<ReleaseAvailability> availability = std::make_unique<ReleaseAvailability>(
        throttle, network, ranking, clock, folder.filePath("availability.json"));
    Reports reports;
};
