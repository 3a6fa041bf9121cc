#pragma once

#include "ArtworkFixtures.h"
#include "FakeHttpServer.h"
#include "FakeSocialBackend.h"
#include "Persistence/SecretStore.h"
#include "QmlScene.h"
#include "QuickTree.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"
#include "Services/Account/SupabaseClient.h"
#include "ServicesFixture.h"
#include "TestWait.h"

#include <QImage>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

/// A library on fake TMDB servers and the social services of account "a" on a fake of the
/// backend's social tables, all on 127.0.0.1, as the social screens reach them.
class SocialScreensFixture : public ServicesOver<LibraryStoreMetadataFixture>
{
protected:
    static inline const QString Favorites = u"/rest/v1/rpc/vimbo_friend_favorites"_s;

    SocialScreensFixture()
    {
        artwork.fallback([](const RecordedRequest& request) {
            const QString name = request.path.section(u'/', -1).section(u'.', 0, 0);
            return posterResponse(name.left(11).toUpper(), QColor(40 + qHash(name) % 120, 70, 120), QColor(20, 18, 24));
        });
    }

    /// Signed in as "a" (signed out when `signedIn` is false), with fresh services.
    void signIn(bool signedIn = true)
    {
        const AccountSession session { u"jeton-a"_s, u"renouvellement-a"_s,
            QDateTime(QDate(2030, 1, 1), QTime(12, 0), Qt::UTC), u"a"_s, u"anna@example.org"_s };
        if (signedIn)
            EXPECT_TRUE(SecretStore::set(QString::fromUtf8(AccountService::encoded(session)), AccountService::SessionSecret).ok());
        else
            (void)SecretStore::set(std::nullopt, AccountService::SessionSecret);
        backend.signIn(u"jeton-a"_s, u"a"_s);
        social.reset();
        account = std::make_unique<AccountService>(client, clock);
        social = std::make_unique<SocialService>(*account, *defaults, clock, u"2.4.0"_s);
    }

    void plantProfile(const QString& userID, const QString& handle, const std::optional<QString>& displayName = {},
        const std::optional<QString>& avatar = {})
    {
        QJsonObject row { { u"user_id"_s, userID }, { u"handle"_s, handle } };
        if (displayName)
            row.insert(u"display_name"_s, *displayName);
        if (avatar)
            row.insert(u"avatar"_s, *avatar);
        backend.addProfile(row);
    }

    /// A friend of "a" who added "a" back, with favourite titles by key ("movie:tmdb:603").
    void plantFriend(const QString& userID, const QString& handle, const std::optional<QString>& displayName = {},
        const QStringList& favorites = {}, bool pinned = false, const std::optional<QString>& avatar = {})
    {
        plantProfile(userID, handle, displayName, avatar);
        backend.link(u"a"_s, userID, pinned);
        backend.link(userID, u"a"_s, pinned);
        for (const QString& key : favorites)
            backend.addFavorite(userID, key);
    }

    [[nodiscard]] qsizetype requestsTo(const QByteArray& method, const QString& path) const
    {
        qsizetype count = 0;
        for (const RecordedRequest& request : socialServer.requests())
            count += request.method == method && request.path == path ? 1 : 0;
        return count;
    }

    /// Until the social service's operation under way has ended.
    bool settled()
    {
        return until([this] { return !social->isWorking(); });
    }

    [[nodiscard]] LibraryActions::Services socialServices()
    {
        LibraryActions::Services made = services();
        made.social = social.get();
        made.account = account.get();
        return made;
    }

    /// Shows `screen` (a QML element with its properties) on the canvas of a window of `size`.
    QQuickItem* show(QSize size, const QString& screen)
    {
        scene = std::make_unique<QmlScene>(&images, size);
        LibraryActions::install(scene->engine(), socialServices());
        QQuickItem* canvas = scene->show(
            u"VimboCanvas { width: %1; height: %2\n%3 }"_s.arg(size.width()).arg(size.height()).arg(screen).toUtf8());
        return canvas && !canvas->childItems().isEmpty() ? canvas->childItems().last() : nullptr;
    }

    /// Lets the network and the posters arrive, then writes the window to `png`.
    void snapshot(const QString& png)
    {
        settled();
        QTest::qWait(1200);
        scene->save(png);
    }

    static QQuickItem* find(QQuickItem* root, const char* name)
    {
        const QList<QQuickItem*> found = QuickTree::named(root, QString::fromLatin1(name));
        return found.isEmpty() ? nullptr : found.first();
    }

    static QString base64Jpeg(QColor colour)
    {
        QImage image(128, 128, QImage::Format_RGB32);
        image.fill(colour);
        return *SocialService::thumbnail(image, SocialService::AvatarSide);
    }

    FakeHttpServer artwork;
    FakeHttpServer socialServer;
    FakeSocialBackend backend { socialServer };
    SupabaseClient client { socialServer.baseUrl().toString(), u"sb_publishable_0123456789abcdefghijklmnopqrstu"_s,
        clock };
    std::unique_ptr<AccountService> account;
    std::unique_ptr<SocialService> social;
    std::unique_ptr<QmlScene> scene;
};
