#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppSettings;

/// Whether the welcome sheet asks for the library folders: always while none is set; once it has
/// asked, until both are set or the user says the one set is enough, so that it asks for the
/// series folder its card promises once the films folder is chosen.
class FolderQuestion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppSettings* settings READ settings WRITE setSettings NOTIFY askingChanged FINAL)
    Q_PROPERTY(bool asking READ asking NOTIFY askingChanged FINAL)

public:
    using QObject::QObject;

    [[nodiscard]] AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);
    [[nodiscard]] bool asking() const { return m_asking; }

    /// The user is done with the folders: the sheet goes once one is set.
    Q_INVOKABLE void finish();

Q_SIGNALS:
    void askingChanged();

private:
    void follow();
    void setAsking(bool asking);

    QPointer<AppSettings> m_settings;
    bool m_asking = false;
};
