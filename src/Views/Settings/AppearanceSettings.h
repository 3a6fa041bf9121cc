#pragma once

#include "Persistence/AppSettings.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/// The "Apparence" page: poster size, the order a section opens with and the accent theme, each
/// offered in its enumeration's order under its French name. The switches bind to the settings.
class AppearanceSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppSettings* settings READ settings WRITE setSettings NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(QStringList densityNames READ densityNames CONSTANT FINAL)
    Q_PROPERTY(QStringList sortNames READ sortNames CONSTANT FINAL)
    Q_PROPERTY(int densityIndex READ densityIndex WRITE setDensityIndex NOTIFY changed FINAL)
    Q_PROPERTY(int sortIndex READ sortIndex WRITE setSortIndex NOTIFY changed FINAL)
    /// The place of the current theme among `Theme.themes`.
    Q_PROPERTY(int themeIndex READ themeIndex WRITE setThemeIndex NOTIFY changed FINAL)

public:
    explicit AppearanceSettings(QObject* parent = nullptr);

    [[nodiscard]] AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);

    [[nodiscard]] static QString densityName(AppSettings::PosterDensity density);
    /// The names the library's sort menus show too ("Titre (A → Z)").
    [[nodiscard]] static QString sortName(AppSettings::LibrarySort sort);
    [[nodiscard]] static QStringList densityNames();
    [[nodiscard]] static QStringList sortNames();

    [[nodiscard]] int densityIndex() const;
    void setDensityIndex(int index);
    [[nodiscard]] int sortIndex() const;
    void setSortIndex(int index);
    [[nodiscard]] int themeIndex() const;
    void setThemeIndex(int index);

Q_SIGNALS:
    void sourcesChanged();
    void changed();

private:
    QPointer<AppSettings> m_settings;
};
