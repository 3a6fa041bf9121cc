#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "Services/Account/UpdateService.h"

/// The update banner's logic: shown while the update service offers a release and "Plus tard" was
/// not pressed; its title, the status line of the service's state, the release notes while idle,
/// and which actions the state allows. A copy that cannot replace itself says why in place of the
/// idle line and offers no installation.
class UpdateBannerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(UpdateService* updates READ updates WRITE setUpdates NOTIFY updatesChanged FINAL)
    Q_PROPERTY(bool shown READ shown NOTIFY changed FINAL)
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed FINAL)
    /// The trimmed notes, only while idle; empty otherwise.
    Q_PROPERTY(QString notes READ notes NOTIFY changed FINAL)
    /// "Plus tard" and, where the copy may replace itself, "Installer maintenant".
    Q_PROPERTY(bool idle READ idle NOTIFY changed FINAL)
    Q_PROPERTY(bool canInstall READ canInstall NOTIFY changed FINAL)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY changed FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY changed FINAL)

public:
    static inline const QString IdleText = QStringLiteral(
        "Elle s'installera au prochain lancement. Vous pouvez aussi le faire maintenant — Vimbo redémarre en quelques secondes.");

    /// What the banner shows of one state of the service.
    struct Look
    {
        QString status;
        bool idle = false;
        bool canInstall = false;
        bool canRetry = false;
        bool busy = false;

        bool operator==(const Look&) const = default;
    };
    /// `failure`: the failed state's message; `refusal`: why this copy cannot replace itself.
    [[nodiscard]] static Look lookFor(UpdateService::State state, const QString& failure,
        const std::optional<QString>& refusal);

    explicit UpdateBannerModel(QObject* parent = nullptr);

    [[nodiscard]] UpdateService* updates() const { return m_updates; }
    void setUpdates(UpdateService* updates);

    [[nodiscard]] bool shown() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString statusLine() const;
    [[nodiscard]] QString notes() const;
    [[nodiscard]] bool idle() const;
    [[nodiscard]] bool canInstall() const;
    [[nodiscard]] bool canRetry() const;
    [[nodiscard]] bool busy() const;

    /// "Plus tard": hides the banner for as long as this model lives; the release stays offered.
    Q_INVOKABLE void later();
    /// "Installer maintenant" and "Réessayer"; the banner follows the service's state.
    Q_INVOKABLE void install();

Q_SIGNALS:
    void updatesChanged();
    void changed();

private:
    [[nodiscard]] Look look() const;

    QPointer<UpdateService> m_updates;
    bool m_dismissed = false;
};
