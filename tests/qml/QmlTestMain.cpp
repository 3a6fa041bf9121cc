#include "QmlFaults.h"

#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(VimboPlugin)

// A screen that breaks at run time (a ReferenceError, a binding loop, a component that fails to
// load) fails the test function during which the engine reports it.
class FaultsFailTests : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        connect(engine, &QQmlEngine::warnings, this, [](const QList<QQmlError>& warnings) {
            for (const QQmlError& warning : warnings) {
                if (QmlFaults::isFault(warning.toString()))
                    QTest::qFail(qPrintable(warning.toString()), qPrintable(warning.url().toString()), warning.line());
            }
        });
    }
};

QUICK_TEST_MAIN_WITH_SETUP(vimbo, FaultsFailTests)

#include "QmlTestMain.moc"
