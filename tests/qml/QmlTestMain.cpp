#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(VimboPlugin)

QUICK_TEST_MAIN(vimbo)
