// The trailer sheet without a web view: the browser route, the error card, and its picture.
#include "Player/TrailerPlayer.h"
#include "QmlScene.h"
#include "TestWait.h"

#include <QDesktopServices>
#include <QTest>
#include <gtest/gtest.h>

namespace {

/// Stands in for the desktop's browser.
class BrowserSpy : public QObject
{
    Q_OBJECT
public:
    // Sends https addresses opened through QDesktopServices to the slot named "open", so no real
    // browser starts. The slot is looked up by name, which requires Q_OBJECT and the moc file
    // included at the end.
    BrowserSpy() { QDesktopServices::setUrlHandler("https", this, "open"); }
    // Without this the handler would still name a destroyed object for later tests.
    ~BrowserSpy() override { QDesktopServices::unsetUrlHandler("https"); }

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

TEST(TrailerPlayer, TheBrowserGetsTheWatchPageOfACheckedIdentifierOnly)
{
    BrowserSpy browser;
    TrailerPlayer trailer;
    trailer.setYoutubeUrl("https://youtu.be/dQw4w9WgXcQ");
    trailer.openInBrowser();
    // Decoded, this identifier holds a quote and an equals sign, so it is refused and nothing
    // opens.
    trailer.setYoutubeUrl("https://www.youtube.com/watch?v=%22onerror%3D");
    trailer.openInBrowser();
    // A bad address must also not reopen the earlier valid one; the list would then hold more than
    // one entry.
    trailer.setYoutubeUrl("pas une adresse");
    trailer.openInBrowser();

    EXPECT_EQ(browser.opened, QList<QUrl> { QUrl("https://www.youtube.com/watch?v=dQw4w9WgXcQ") });
}

TEST(TrailerPlayer, WhatThePagePostsBecomesTheCardsMessage)
{
    TrailerPlayer trailer;
    EXPECT_TRUE(trailer.failure().isEmpty());
    trailer.reportFailure(150);
    EXPECT_EQ(trailer.failure(), "L'ayant droit n'autorise pas la lecture hors de YouTube.");
    // A code may arrive as a floating-point number and must read like the integer.
    trailer.reportFailure(2.0);
    EXPECT_EQ(trailer.failure(), "Le lien de cette bande‑annonce est invalide.") << "later codes replace it";
    // Something that is not a number is reported as error -1.
    trailer.reportFailure(QStringLiteral("boum"));
    EXPECT_EQ(trailer.failure(), "YouTube n'a pas pu jouer cette bande‑annonce (erreur -1).");
}

TEST(TrailerSheet, WithoutTheWebViewATrailerOpensInTheBrowserAndTheCardReadsWell)
{
    // The rest holds only where trailers cannot be embedded, so another build stops here.
    ASSERT_FALSE(TrailerPlayer::canEmbed()) << "this build plays trailers inside; the browser route is not taken";
    BrowserSpy browser;
    QmlScene scene(nullptr, QSize(1000, 640));
    // The alias lets the test reach the sheet as a property of the root.
    QQuickItem* root = scene.show("Item { width: 1000; height: 640\n"
                                  "  property alias sheet: sheet\n"
                                  "  TrailerSheet { id: sheet } }");
    ASSERT_TRUE(root);
    auto* sheet = qvariant_cast<QObject*>(root->property("sheet"));
    QMetaObject::invokeMethod(sheet, "play", Q_ARG(QVariant, QStringLiteral("Le Comte de Monte-Cristo")),
        Q_ARG(QVariant, QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ")));
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_FALSE(sheet->property("visible").toBool());

    // The sheet as a build with the web view shows it once YouTube refused the video.
    auto* trailer = qvariant_cast<QObject*>(sheet->property("trailer"));
    // Reports the refusal directly on the sheet's trailer, so the error card can be shown without
    // a web view.
    QMetaObject::invokeMethod(trailer, "reportFailure", Q_ARG(QVariant, 150));
    QMetaObject::invokeMethod(sheet, "open");
    EXPECT_TRUE(TestWait::until([&] { return sheet->property("visible").toBool(); }));
    scene.save("trailer-sheet-refused");
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window())) << "Escape reaches the sheet of the active window";
    QTest::keyClick(&scene.window(), Qt::Key_Escape);
    EXPECT_TRUE(TestWait::until([&] { return !sheet->property("visible").toBool(); })) << "Escape closes the sheet";
}

#include "TrailerSheetTest.moc"
