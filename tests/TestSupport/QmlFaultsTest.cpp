#include "QmlFaults.h"

#include <gtest/gtest.h>

// A screen that breaks at run time still draws something: the warnings that tell it must fail the
// tests, and the ordinary ones must not.

namespace {

TEST(QmlFaults, TellsTheWarningsOfABrokenScreenFromOrdinaryOnes)
{
    const std::pair<const char*, bool> messages[] = {
        { "qrc:/qt/qml/Vimbo/Home/HeroBanner.qml:25:9: Unable to assign [undefined] to NativePlayer*", true },
        { "qrc:/qt/qml/Vimbo/Main.qml:3:1: module \"Vimbo\" is not installed", true },
        { "qrc:/qt/qml/Vimbo/RootView.qml:112: TypeError: Cannot read property 'fileID' of null", true },
        { "qrc:/qt/qml/Vimbo/Home/HomeView.qml:60:5: QML ListView: Binding loop detected for property \"height\"",
            true },
        { "qrc:/qt/qml/Vimbo/Components/RemoteImage.qml:30: ReferenceError: store is not defined", true },
        { "QFont::setPointSizeF: Point size <= 0 (0.000000), must be greater than 0", true },
        { "QFont::setPixelSize: Pixel size <= 0 (0)", true },
        { "QQuickWindow: la fenêtre s'ouvre hors de l'écran", false },
        { "Lecture impossible : fichier introuvable", false },
    };
    for (const auto& [message, fault] : messages)
        EXPECT_EQ(QmlFaults::isFault(QString::fromUtf8(message)), fault) << message;
}

} // namespace
