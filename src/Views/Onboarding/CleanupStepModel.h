#pragma once

#include "Persistence/AppSettings.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The first run's clean-up step: three delays after which what Vimbo downloaded and the user
/// watched goes to the Trash, the one in force marked. The choice lives in the settings alone, so
/// it is written at once and survives the wizard.
class CleanupStepModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppSettings* settings READ settings WRITE setSettings NOTIFY settingsChanged FINAL)
    /// One map per row: `days`, `text`, `tag` (empty for none), `selected`.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged FINAL)

public:
    /// The delays offered, in their order; 0 removes nothing.
    static constexpr int Choices[] = { 7, 30, 0 };
    static constexpr int Advised = 7;

    explicit CleanupStepModel(QObject* parent = nullptr);

    [[nodiscard]] AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);
    [[nodiscard]] QVariantList rows() const;

    /// "Ne rien effacer" for 0, else "Au bout de N jours".
    [[nodiscard]] static QString text(int days);
    /// Writes the delay to the settings, even when it is already the one in force.
    Q_INVOKABLE void choose(int days);

Q_SIGNALS:
    void settingsChanged();
    void rowsChanged();

private:
    QPointer<AppSettings> m_settings;
};
