// The "Obtenir une clé" links beside the API keys: Tab reaches them as it reaches the buttons, and
// Return or Space opens the key's page.
#include "QmlScene.h"

#include <QDesktopServices>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

/// Takes the addresses the program would hand to the browser.
class OpenedPages : public QObject
{
    Q_OBJECT

public:
    // While this object lives, https addresses given to QDesktopServices go to the slot named here
    // and no browser opens. The slot is found by name, so renaming open() means changing this
    // string too.
    OpenedPages() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    // The handler is registered for the whole process, so it has to be removed before the object
    // it points to is gone.
    ~OpenedPages() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    QList<QUrl> pages;

public Q_SLOTS:
    void open(const QUrl& page) { pages.append(page); }
};

// One row for each place that shows the link. Each body starts with a field named "before", from
// which the test starts tabbing.
const struct
{
    // Names the case in failure messages and in the image's file name.
    const char* where;
    const char* body;
    const char* page;
} KeyLinkCases[] {
    { "welcome sheet", R"qml(Column {
          TextField { objectName: "before"; width: 200 }
          WelcomeKeyField { width: 400; title: "Clé API TMDB (v3)"; link: "https://www.themoviedb.org/settings/api" } })qml",
        "https://www.themoviedb.org/settings/api" },
    { "getting-started card", R"qml(Column {
          TextField { objectName: "before"; width: 200 }
          StepCard { width: 400; step: ({ "title": "Clé TMDB", "buttonTitle": "Saisir la clé",
                                          "link": "https://www.omdbapi.com/apikey.aspx" }) } })qml",
        "https://www.omdbapi.com/apikey.aspx" },
    { "settings row", R"qml(Column {
          TextField { objectName: "before"; width: 200 }
          SettingsKeyRow { width: 560; label: "Clé TMDB"; keyPage: "https://www.themoviedb.org/settings/api" } })qml",
        "https://www.themoviedb.org/settings/api" },
};

TEST(KeyLinks, TabReachesTheLinkAndTheKeyboardOpensIt)
{
    for (const auto& each : KeyLinkCases) {
        for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Space }) {
            // A new recorder and a new scene for each key keep one key's opened page out of the
            // other's list.
            OpenedPages opened;
            QmlScene scene(nullptr, QSize(500, 300));
            QQuickItem* root = scene.show(QByteArray("import QtQuick.Controls\n") + each.body);
            ASSERT_TRUE(root) << each.where;
            scene.window().requestActivate();
            // Key events and active focus depend on the window being active, so the test waits for
            // that before giving the field focus.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window()));
            root->findChild<QQuickItem*>(QStringLiteral("before"))->forceActiveFocus();

            // The link comes after the field, behind the card's button or the row's own field.
            QQuickItem* focused = nullptr;
            // The number of stops before the link differs by place, so up to three presses are
            // tried. If none reaches it, the last focused item stays in hand and the text check
            // below fails.
            for (int press = 0; press < 3; ++press) {
                QTest::keyClick(&scene.window(), Qt::Key_Tab);
                focused = scene.window().activeFocusItem();
                if (focused && focused->property("text").toString().startsWith(QStringLiteral("Obtenir une clé")))
                    break;
            }
            ASSERT_TRUE(focused) << each.where;
            EXPECT_TRUE(focused->property("text").toString().startsWith(QStringLiteral("Obtenir une clé"))) << each.where;
            // One image per case is enough, taken before the key is pressed so that it shows the
            // focused link: "welcome sheet" gives key-link-focused-welcome-sheet.
            if (key == Qt::Key_Return)
                scene.save(QStringLiteral("key-link-focused-") + QString::fromLatin1(each.where).replace(u' ', u'-'));
            QTest::keyClick(&scene.window(), key);
            // Comparing the whole list also catches a key press that opens the page twice.
            EXPECT_EQ(opened.pages, QList<QUrl> { QUrl(QString::fromLatin1(each.page)) }) << each.where;
        }
    }
}

} // namespace

#include "KeyLinksTest.moc"
