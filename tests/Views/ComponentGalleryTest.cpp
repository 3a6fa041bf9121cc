// Renders the shared components with realistic data into PNG files (tests/data/screens in the build
// folder) and checks a few pixels of each.
#include "ArtworkFixtures.h"
#include "Design/AppIconPainter.h"
#include "Design/DockProgress.h"
#include "FakeHttpServer.h"
#include "QmlScene.h"
#include "Services/Network/ImageCache.h"
#include "TestPaths.h"
#include "TestSandbox.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ComponentGalleryTest : public ::testing::Test
{
protected:
    QString address(const QString& path) const { return m_server.baseUrl().toString() + path; }

    TestSandbox m_sandbox;
    FakeHttpServer m_server;
    ImageCache m_cache;
};

TEST_F(ComponentGalleryTest, CanvasHeadersBadgesAndGlass)
{
    QmlScene scene(&m_cache, QSize(900, 560));
    scene.show(R"(
VimboCanvas {
    width: 900; height: 560
    Column {
        x: Theme.sectionPadding; y: 34; width: parent.width - 2 * Theme.sectionPadding; spacing: 22
        Text { text: "Bonsoir"; font: Fonts.hero; color: Theme.primaryText }
        SectionHeader {
            width: parent.width; title: "Reprendre la lecture"; subtitle: "3 titres en cours"
            actionTitle: "Tout voir"; action: function() {}
        }
        Row {
            spacing: 8
            Badge { text: "Nouveau"; tint: Theme.accent }
            Badge { text: "4K HDR"; tint: Theme.surfaceStrong }
            Badge { text: "Épisode 3"; tint: Theme.gold; foreground: "#1a1a1a" }
        }
        Row {
            spacing: 8
            Text { text: "2024"; font: Fonts.caption; color: Theme.secondaryText }
            Dot { anchors.verticalCenter: parent.verticalCenter }
            Text { text: Format.runtime(166); font: Fonts.caption; color: Theme.secondaryText }
            Dot { anchors.verticalCenter: parent.verticalCenter }
            Text { text: "Science-fiction"; font: Fonts.caption; color: Theme.secondaryText }
            Dot { anchors.verticalCenter: parent.verticalCenter }
            Text { text: Format.airDate("2024-02-28"); font: Fonts.caption; color: Theme.secondaryText }
        }
        Row {
            spacing: 16
            GlassPanel {
                width: 360; height: 92; radius: 14
                Column {
                    x: 16; anchors.verticalCenter: parent.verticalCenter; spacing: 4
                    Text { text: "Dune : Deuxième partie"; font: Fonts.cardTitle; color: Theme.primaryText }
                    Text { text: Format.duration(5423) + " · " + Format.remaining(4560); font: Fonts.body; color: Theme.secondaryText }
                    Text { text: "Vu " + Format.relative(new Date(Date.now() - 3 * 86400000)); font: Fonts.caption; color: Theme.tertiaryText }
                }
            }
            GlassPanel {
                width: 300; height: 92; radius: 14; tint: Theme.accent
                Text { anchors.centerIn: parent; text: "Panneau teinté"; font: Fonts.section; color: Theme.primaryText }
            }
        }
        Text { text: "Titre de page"; font: Fonts.title; color: Theme.primaryText }
    }
})");
    const QImage image = scene.save(QStringLiteral("decor"));
    // The accent glows above the top-left corner; the bottom-left stays near black.
    const QColor topLeft = image.pixelColor(120, 4);
    const QColor bottomLeft = image.pixelColor(4, 555);
    EXPECT_GT(topLeft.lightness(), bottomLeft.lightness() + 6);
    EXPECT_GT(topLeft.blue(), topLeft.green()) << "violet glow";
}

TEST_F(ComponentGalleryTest, RatingViews)
{
    QmlScene scene(&m_cache, QSize(760, 330));
    QQuickItem* root = scene.show(R"(
VimboCanvas {
    width: 760; height: 330
    Column {
        x: 34; y: 30; spacing: 22
        RatingRow {
            objectName: "full"
            media: ({ imdbRating: 8.5, imdbVotes: "612,345", rottenTomatoes: 92, tmdbRating: 8.2, tmdbVotes: 5230, metascore: 79 })
        }
        RatingRow {
            compact: true
            media: ({ imdbRating: 5.4, imdbVotes: "48,210", rottenTomatoes: 41, tmdbRating: 5.9, tmdbVotes: 812, metascore: 35 })
        }
        Row {
            spacing: 24
            StarRating { halfStars: 7; size: 22 }
            StarRating { halfStars: 0; size: 22 }
            StarRating { halfStars: 10; size: 16; interactive: false }
            MyRatingBadge { halfStars: 7; anchors.verticalCenter: parent.verticalCenter }
        }
    }
})");
    const QImage image = scene.save(QStringLiteral("notes"));
    auto* full = root->findChild<QQuickItem*>(QStringLiteral("full"));
    ASSERT_NE(full, nullptr);
    // The first pill's dot (6 points, 11 from the pill's left edge) is gold.
    const QPointF dot = full->mapToScene(QPointF(14, full->height() / 2));
    const QColor colour = image.pixelColor(dot.toPoint());
    EXPECT_GT(colour.red(), 200);
    EXPECT_GT(colour.green(), 160);
    EXPECT_LT(colour.blue(), 140);
}

TEST_F(ComponentGalleryTest, ArtworkLoadedMissingAndLoading)
{
    m_server.route("GET", "/t/p/w500/dune.png", posterResponse("DUNE", QColor(196, 120, 60), QColor(40, 20, 16)));
    m_server.route("GET", "/t/p/w500/fond.png", posterResponse("", QColor(220, 140, 60), QColor(60, 30, 90)));
    m_server.route("GET", "/t/p/w500/lent.png", FakeResponse { .stall = true });
    QmlScene scene(&m_cache, QSize(900, 420));
    const QString qml = QStringLiteral(R"(
VimboCanvas {
    width: 900; height: 420
    AmbientBackdrop { anchors.fill: parent; url: "%1/t/p/w500/fond.png" }
    Row {
        x: 34; y: 40; spacing: 20
        RemoteImage { objectName: "loaded"; width: 180; height: 270; url: "%1/t/p/w500/dune.png"; symbol: "film"; title: "Dune" }
        RemoteImage { width: 180; height: 270; url: ""; symbol: "film"; title: "Le Seigneur des anneaux : La Communauté de l'anneau" }
        RemoteImage { width: 180; height: 270; url: "%1/t/p/w500/absent.png"; symbol: "tv" }
        RemoteImage { width: 180; height: 270; url: "%1/t/p/w500/lent.png" }
    }
})")
                            .arg(m_server.baseUrl().toString());
    QQuickItem* root = scene.show(qml.toUtf8());
    auto* loaded = root->findChild<QQuickItem*>(QStringLiteral("loaded"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded->property("status").toInt() == 1; }, 10000));
    // The stalled picture shows its loading face for good.
    const QImage image = scene.save(QStringLiteral("images"), SceneSettle::Loads::mayRun);
    const QColor top = image.pixelColor(loaded->mapToScene(QPointF(90, 10)).toPoint());
    EXPECT_GT(top.red(), 150) << "the poster's warm top";
}

TEST(IconGallery, ThemedIconsAndTheDockBar)
{
    const QString folder = TestPaths::data(QStringLiteral("screens"));
    QDir().mkpath(folder);
    QImage sheet(6 * 256, 2 * 256, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(60, 60, 66));
    QPainter painter(&sheet);
    int column = 0;
    for (const AppTheme theme : AppThemes::all()) {
        const QImage icon = AppIconPainter::render(theme);
        painter.drawImage(QRect(column * 256, 0, 256, 256), icon);
        const QImage barred = DockProgress::draw(icon, 17 * (column + 1) - 17, AppThemes::accent(theme));
        painter.drawImage(QRect(column * 256, 256, 256, 256), barred);
        ++column;
    }
    painter.end();
    EXPECT_TRUE(sheet.save(folder + QStringLiteral("/icone.png")));
}

} // namespace
