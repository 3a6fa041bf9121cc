#include "ArtworkFixtures.h"
#include "Components/QmlTheme.h"
#include "Design/AppTheme.h"
#include "FakeHttpServer.h"
#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "QmlScene.h"
#include "Services/Network/ImageCache.h"
#include "TestSandbox.h"

#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(DesignSystemTest, ThemeFollowsTheSettings)
{
    TestSandbox sandbox;
    UserDefaults defaults;
    defaults.setValue(QStringLiteral("appearance.theme"), QStringLiteral("cyan"));
    AppSettings settings(defaults);
    QmlScene scene;
    QmlTheme::follow(scene.engine(), settings);
    QQuickItem* probe = scene.show("Item { property color accent: Theme.accent; property color soft: Theme.accentSoft; "
                                   "property string name: Theme.current; property bool reduced: Theme.reduceEffects }");
    EXPECT_EQ(probe->property("name").toString(), "cyan");
    EXPECT_EQ(probe->property("accent").value<QColor>().rgb(), AppThemes::accent(AppTheme::cyan).rgb());

    settings.setTheme(AppTheme::emeraude);
    settings.setReduceEffects(true);
    EXPECT_EQ(probe->property("name").toString(), "emeraude");
    EXPECT_EQ(probe->property("accent").value<QColor>().rgb(), AppThemes::accent(AppTheme::emeraude).rgb());
    EXPECT_EQ(probe->property("soft").value<QColor>().rgb(), AppThemes::accentSoft(AppTheme::emeraude).rgb());
    EXPECT_TRUE(probe->property("reduced").toBool());
    QGuiApplication::setWindowIcon(QIcon());
}

TEST(DesignSystemTest, ThemeMadeBeforeTheSettingsCameFollowsThemToo)
{
    TestSandbox sandbox;
    UserDefaults defaults;
    defaults.setValue(QStringLiteral("appearance.theme"), QStringLiteral("ambre"));
    AppSettings settings(defaults);
    QmlScene scene;
    QQuickItem* probe = scene.show("Item { property string name: Theme.current }");
    EXPECT_EQ(probe->property("name").toString(), "violet");

    QmlTheme::follow(scene.engine(), settings);
    EXPECT_EQ(probe->property("name").toString(), "ambre");
}

TEST(DesignSystemTest, SectionHeaderShowsItsActionOnlyWithAFunction)
{
    QmlScene scene;
    const struct
    {
        const char* properties;
        bool button;
    } cases[] = {
        { "actionTitle: \"Tout voir\"; action: function() {}", true },
        { "actionTitle: \"Tout voir\"", false },
        { "action: function() {}", false },
    };
    for (const auto& c : cases) {
        QQuickItem* header
            = scene.show(QByteArray("SectionHeader { width: 600; title: \"Reprendre\"; ") + c.properties + " }");
        EXPECT_EQ(header->property("hasAction").toBool(), c.button) << c.properties;
    }
}

class AmbientBackdropTest : public ::testing::Test
{
protected:
    TestSandbox m_sandbox;
    FakeHttpServer m_server;
    ImageCache m_cache;
    QmlScene m_scene { &m_cache };
};

TEST_F(AmbientBackdropTest, BlurredArtworkFollowsTheReduceEffectsSettingWithoutReloading)
{
    m_server.route("GET", "/fond.png", pngResponse(QSize(600, 900), QColor(200, 60, 40)));

    QQuickItem* backdrop = m_scene.show(QStringLiteral("AmbientBackdrop { width: 800; height: 600; url: \"%1\" }")
                                            .arg(m_server.baseUrl().toString() + "/fond.png")
                                            .toUtf8());
    auto* artwork = backdrop->findChild<QQuickItem*>(QStringLiteral("artwork"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return artwork->property("status").toInt() == 1; }, 10000));
    // Reduced and blurred: the backdrop needs no detail.
    EXPECT_LE(artwork->property("sourceSize").toSize().height(), 160);
    EXPECT_TRUE(artwork->isVisible());

    auto* theme = m_scene.engine().singletonInstance<QmlTheme*>(qmlTypeId("Vimbo", 1, 0, "Theme"));
    theme->setReduceEffects(true);
    EXPECT_FALSE(artwork->isVisible());
    theme->setReduceEffects(false);
    EXPECT_TRUE(artwork->isVisible());
    EXPECT_EQ(m_server.requests().size(), 1);
}

} // namespace
