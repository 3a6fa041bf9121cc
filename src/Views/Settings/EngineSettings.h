#pragma once

#include "Persistence/AppSettings.h"
#include "Services/Download/DownloadEngine.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

/// The download engine's settings rows: its status and start/stop, the ports (kept to 1–65535),
/// the daemon's speed limits and seed ratio, the login item and the pickers' choices. Settings are
/// changed through `AppSettings`, the daemon's values through the engine's operations.
class EngineSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppSettings* settings READ settings WRITE setSettings NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(DownloadEngine* engine READ engine WRITE setEngine NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(bool daemonMissing READ daemonMissing NOTIFY engineChanged FINAL)
    /// "warning", "running" or "stopped": the status symbol and its colour.
    Q_PROPERTY(QString statusState READ statusState NOTIFY engineChanged FINAL)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY engineChanged FINAL)
    Q_PROPERTY(QString statusDetail READ statusDetail NOTIFY engineChanged FINAL)
    /// "actif sur N" while the running daemon listens elsewhere than the chosen port; empty otherwise.
    Q_PROPERTY(QString activePortText READ activePortText NOTIFY engineChanged FINAL)
    /// "actif sur N" while the running daemon's peer port is not the chosen one; empty otherwise.
    Q_PROPERTY(QString activePeerPortText READ activePeerPortText NOTIFY engineChanged FINAL)
    Q_PROPERTY(QString ratioLabel READ ratioLabel NOTIFY engineChanged FINAL)
    /// The limits in force, in KB/s; undefined while the daemon applies none (the field then reads
    /// « illimité »), whatever value it keeps stored.
    Q_PROPERTY(QVariant downloadLimit READ downloadLimit NOTIFY engineChanged FINAL)
    Q_PROPERTY(QVariant uploadLimit READ uploadLimit NOTIFY engineChanged FINAL)
    /// Under the limits while the speed profile is on: it lifts them at each start of the engine.
    Q_PROPERTY(QString limitsNote READ limitsNote NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(QString seedNote READ seedNote NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(QVariantList cleanupChoices READ cleanupChoices CONSTANT FINAL)
    Q_PROPERTY(QVariantList delayChoices READ delayChoices CONSTANT FINAL)
    Q_PROPERTY(QVariantList resolutionChoices READ resolutionChoices CONSTANT FINAL)
    Q_PROPERTY(QVariantList siteChoices READ siteChoices CONSTANT FINAL)

public:
    using DaemonLookup = std::function<std::optional<QString>()>;
    static inline const QString PortError = QStringLiteral("Un port est un nombre entier entre 1 et 65535.");
    static inline const QString LimitError = QStringLiteral("Indiquez un nombre entier de Ko/s, 0 pour illimité.");

    explicit EngineSettings(QObject* parent = nullptr);

    [[nodiscard]] AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);
    [[nodiscard]] DownloadEngine* engine() const { return m_engine; }
    void setEngine(DownloadEngine* engine);
    /// Where the daemon executable is found; the engine's own search unless a test says otherwise.
    void setDaemonLookup(DaemonLookup lookup);

    [[nodiscard]] bool daemonMissing() const { return !m_daemonLookup(); }
    [[nodiscard]] QString statusState() const;
    [[nodiscard]] QString statusTitle() const;
    [[nodiscard]] QString statusDetail() const;
    [[nodiscard]] QString activePortText() const;
    [[nodiscard]] QString activePeerPortText() const;
    [[nodiscard]] QString ratioLabel() const;
    [[nodiscard]] QVariant downloadLimit() const;
    [[nodiscard]] QVariant uploadLimit() const;
    [[nodiscard]] QString limitsNote() const;
    [[nodiscard]] QString seedNote() const;

    [[nodiscard]] static QVariantList cleanupChoices();
    [[nodiscard]] static QVariantList delayChoices();
    [[nodiscard]] static QVariantList resolutionChoices();
    [[nodiscard]] static QVariantList siteChoices();

    /// The port a field's text stands for, when it is a whole number from 1 to 65535.
    [[nodiscard]] static std::optional<int> portFrom(const QString& text);
    /// Saves the port typed; returns the French message to show, empty when it was saved.
    Q_INVOKABLE QString commitTransmissionPort(const QString& text);
    Q_INVOKABLE QString commitPeerPort(const QString& text);
    /// Sends a speed limit typed in KB/s to the daemon (an empty field for none); returns the
    /// message to show, empty when sent.
    Q_INVOKABLE QString commitDownloadLimit(const QString& text);
    Q_INVOKABLE QString commitUploadLimit(const QString& text);

    /// When the page is shown: a running engine reads the daemon's limits and ratio again; a stopped
    /// one is asked nothing.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    /// "Arrêter le partage au ratio": the current limit, switched on or off.
    Q_INVOKABLE void setSeedRatioEnabled(bool enabled);
    /// The slider's value once released, to a tenth within 0.5–5. While one is being sent only the
    /// latest value waits, so a burst of values costs at most two requests.
    Q_INVOKABLE void commitSeedRatio(double ratio);
    /// Registers or removes the login item; the setting ends equal to what was really done.
    Q_INVOKABLE void setLaunchAtLogin(bool enabled);

    /// The ratio sends under way, for tests that await their end.
    [[nodiscard]] QCoro::Task<> sendRatio(double ratio, bool enabled);

Q_SIGNALS:
    void sourcesChanged();
    void engineChanged();

private:
    [[nodiscard]] QString usedInstead(int port, qint64 chosen) const;
    QString commitPort(const QString& text, void (AppSettings::*setter)(qint64));
    QString commitLimit(const QString& text, QCoro::Task<> (DownloadEngine::*setter)(int));

    QPointer<AppSettings> m_settings;
    QPointer<DownloadEngine> m_engine;
    DaemonLookup m_daemonLookup = [] { return DownloadEngine::daemonPath(); };
    bool m_ratioInFlight = false;
    std::optional<double> m_pendingRatio;
};
