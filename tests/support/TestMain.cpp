#include "QmlFaults.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// Every test process gets a GUI application (images, fonts, offscreen windows) and a French locale,
// and fails the test during which QML reports a run-time fault.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vimbo"));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    ::testing::InitGoogleTest(&argc, argv);
    QmlFaults::install();
    return RUN_ALL_TESTS();
}
