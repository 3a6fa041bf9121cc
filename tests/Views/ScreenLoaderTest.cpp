// The loader of the main window's screens makes its screen once when it is made with one, then anew
// at each change of the screen's identity: a screen made twice loaded its data twice.
#include "QmlScene.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ScreenLoader, AScreenIsMadeOnceThenAnewAtEachChangeOfIdentity)
{
    QmlScene scene;
    QQuickItem* loader = scene.show("ScreenLoader { property int made: 0; onLoaded: made++; "
                                    "screen: ({ source: 'qrc:/qt-project.org/imports/Vimbo/PlaceholderScreen.qml', "
                                    "arguments: { title: 'Séance' }, identity: 'seance' }) }");
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->property("made").toInt(), 1);

    const QUrl placeholder(u"qrc:/qt-project.org/imports/Vimbo/PlaceholderScreen.qml"_s);
    loader->setProperty("screen",
        QVariantMap { { u"source"_s, placeholder }, { u"arguments"_s, QVariantMap { { u"title"_s, u"Amis"_s } } },
            { u"identity"_s, u"amis"_s } });
    EXPECT_EQ(loader->property("made").toInt(), 2);
    const auto* screen = loader->property("item").value<QObject*>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->property("title").toString(), u"Amis"_s);

    loader->setProperty("screen",
        QVariantMap { { u"source"_s, placeholder }, { u"arguments"_s, QVariantMap { { u"title"_s, u"Autre"_s } } },
            { u"identity"_s, u"amis"_s } });
    EXPECT_EQ(loader->property("made").toInt(), 2) << "the same identity keeps its screen";
}

} // namespace
