#pragma once

#include "Services/Account/UpdateService.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QUrl;

/// The "À propos" page: the version and its build date, the author with the problem report, and
/// the outside projects and services the program relies on.
class AboutSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString version READ version CONSTANT FINAL)
    Q_PROPERTY(QString channel READ channel CONSTANT FINAL)
    /// "1.5.0 — Bêta 1.05".
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT FINAL)
    /// "Compilée le 12 décembre 2026".
    Q_PROPERTY(QString buildLine READ buildLine CONSTANT FINAL)
    Q_PROPERTY(QString author READ author CONSTANT FINAL)
    /// { name, detail, address }; an address that is no web address is left empty.
    Q_PROPERTY(QVariantList credits READ credits CONSTANT FINAL)
    Q_PROPERTY(UpdateService* updates READ updates WRITE setUpdates NOTIFY updatesChanged FINAL)
    /// The "Rechercher une mise à jour" row's second line: what the last check asked for found (or
    /// why none could be made), then the last failed installation's message.
    Q_PROPERTY(QString updateHelp READ updateHelp NOTIFY updateHelpChanged FINAL)

public:
    explicit AboutSettings(QObject* parent = nullptr);

    [[nodiscard]] static QString version();
    [[nodiscard]] static QString channel();
    [[nodiscard]] static QString versionLine();
    [[nodiscard]] static QString buildLine();
    [[nodiscard]] static QString author();
    [[nodiscard]] static QVariantList credits();
    /// The credit's link when `address` is a web address; empty otherwise.
    [[nodiscard]] static QString webAddress(const QString& address);

    /// How addresses are opened (the mail program for the report); the desktop's by default.
    void useUrlOpener(std::function<bool(const QUrl&)> opener) { m_openUrl = std::move(opener); }

    [[nodiscard]] UpdateService* updates() const { return m_updates; }
    void setUpdates(UpdateService* updates);
    [[nodiscard]] QString updateHelp() const;
    /// "Vérifier": a check the user asked for; its answer shows in the row, a newer release in the
    /// update banner too.
    Q_INVOKABLE void checkForUpdates() const;

    /// "Écrire": the problem report of the Help menu, in the user's mail program.
    Q_INVOKABLE void reportProblem() const;

Q_SIGNALS:
    void updatesChanged();
    void updateHelpChanged();

private:
    std::function<bool(const QUrl&)> m_openUrl;
    QPointer<UpdateService> m_updates;
};
