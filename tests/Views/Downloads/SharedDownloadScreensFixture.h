#pragma once

#include "HomeNetwork.h"
#include "Services/Automation/NetworkWatch.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/MagnetLink.h"
#include "Services/Download/SharedDownloadService.h"
#include "SocialScreensFixture.h"

#include <QJsonDocument>

/// Account "a" (@anna) with two friends, @bob and @chloe, its shared-download service on the fake
/// social tables over an engine that is never started, on the test clock.
class SharedDownloadScreensFixture : public SocialScreensFixture
{
protected:
    static inline const QString SharedRows = u"/rest/v1/vimbo_shared_downloads"_s;
    static inline const QString Magnet = u"magnet:?xt=urn:btih:c9e15763f722f23e98a29decdfae341b98d53056&dn=Dune"_s;

    void SetUp() override
    {
        plantProfile(u"a"_s, u"anna"_s, u"Anna Karina"_s);
        plantFriend(u"b"_s, u"bob"_s, u"Bob Lefèvre"_s);
        plantFriend(u"c"_s, u"chloe"_s);
        signIn();
        (void)social->refresh();
        ASSERT_TRUE(settled());
        ASSERT_TRUE(HomeNetwork::write(sandbox.path(u"net"_s)));
        network = std::make_unique<NetworkWatch>(clock, HomeNetwork::sources(sandbox.path(u"net"_s)));
        engine = std::make_unique<DownloadEngine>(DownloadEngineSettings {}, clock);
        shared = std::make_unique<SharedDownloadService>(*account, *social, *engine, *settings, *network, *defaults, clock,
            MagnetLink::trackers());
    }

    /// A row as the backend holds it, its start `minutes` from the test clock's now.
    [[nodiscard]] QJsonObject planted(const QString& id, const QString& host, const QString& guest,
        const QString& title, const QString& state, int minutes) const
    {
        return { { u"id"_s, id }, { u"host_id"_s, host }, { u"guest_id"_s, guest }, { u"media_key"_s, u"movie:tmdb:438631"_s },
            { u"title"_s, title }, { u"magnet"_s, Magnet }, { u"source"_s, u"Nyaa"_s },
            { u"starts_at"_s, clock.now().addSecs(minutes * 60).toString(Qt::ISODate) }, { u"state"_s, state } };
    }
    [[nodiscard]] static QString stamp(const QDateTime& moment) { return moment.toString(Qt::ISODate); }

    /// One refresh of the service, run to its end.
    void refreshShared() { run(shared->refresh()); }

    /// The bodies of the PATCH requests on the table, in order.
    [[nodiscard]] QList<QJsonObject> patches() const
    {
        QList<QJsonObject> bodies;
        for (const RecordedRequest& request : socialServer.requests()) {
            if (request.method == "PATCH" && request.path == SharedRows)
                bodies.append(QJsonDocument::fromJson(request.body).object());
        }
        return bodies;
    }

    std::unique_ptr<NetworkWatch> network;
    std::unique_ptr<DownloadEngine> engine;
    std::unique_ptr<SharedDownloadService> shared;
};
