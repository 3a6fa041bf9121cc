// The loader of the main window's screens makes its screen once when it is made with an identity,
// then anew at each change of identity: a screen made twice loaded its data twice.
#include "QmlScene.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenLoader, AScreenIsMadeOnceThenAnewAtEachChangeOfIdentity)
{
    QmlScene scene;
    QQuickItem* loader = scene.show("ScreenLoader { property int made: 0; onLoaded: made++; "
                                    "screenSource: 'qrc:/qt-project.org/imports/Vimbo/PlaceholderScreen.qml'; "
                                    "screenArguments: ({ title: 'Séance' }); identity: 'seance' }");
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->property("made").toInt(), 1);

    loader->setProperty("identity", QStringLiteral("seance-2"));
    EXPECT_EQ(loader->property("made").toInt(), 2);
    loader->setProperty("identity", QStringLiteral("seance-2"));
    EXPECT_EQ(loader->property("made").toInt(), 2) << "the same identity keeps its screen";
}

} // namespace
