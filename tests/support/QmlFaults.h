#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

/// QML's run-time faults: a component that fails to load, a missing module or type, a
/// ReferenceError or TypeError, a binding loop, a value of the wrong type given to a property, a font
/// size bound to something still 0. A screen that breaks this way still draws something, so these
/// warnings are turned into failures of the running test.
namespace QmlFaults {

/// True when `message` reports one of those faults.
[[nodiscard]] bool isFault(const QString& message);

/// The lines of a program's log that report one.
[[nodiscard]] QStringList in(const QString& log);

/// Fails the current GoogleTest when `message`, a warning, reports a fault. Message handlers call it.
void check(QtMsgType type, const QString& message);

/// Installs the test program's message handler: every line is printed as usual and checked.
void install();

} // namespace QmlFaults
