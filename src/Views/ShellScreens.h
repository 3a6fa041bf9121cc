#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// The screens the shell hosts outside the detail column (TV mode, onboarding, settings, sheets),
/// by the file that draws each, with a placeholder while that file is not part of the program yet.
class ShellScreens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// { source, arguments, identity } of the screen drawn by `file` ("TV/TVModeView.qml"), its
    /// identity the file.
    Q_INVOKABLE static QVariantMap screen(const QString& file);
    /// Whether the program carries `file` (a shared component or a screen).
    Q_INVOKABLE static bool available(const QString& file);
};
