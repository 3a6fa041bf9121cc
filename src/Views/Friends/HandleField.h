#pragma once

#include "Services/Account/SocialService.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The field where a friend is added by handle: it only ever holds a normalised handle, its button
/// waits for three characters and an idle service, and a successful add empties it.
class HandleField : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SocialService* social READ social WRITE setSocial NOTIFY socialChanged FINAL)
    /// Set with whatever was typed or pasted; read back normalised.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY canAddChanged FINAL)

public:
    explicit HandleField(QObject* parent = nullptr);

    [[nodiscard]] SocialService* social() const { return m_social; }
    void setSocial(SocialService* social);
    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString& text);
    [[nodiscard]] bool canAdd() const;

    /// Adds the handle held now, whatever the button's state (Return submits even when it is off);
    /// the field empties when that add succeeds, whatever was typed meanwhile.
    Q_INVOKABLE void add();

Q_SIGNALS:
    void socialChanged();
    void textChanged();
    void canAddChanged();

private:
    QPointer<SocialService> m_social;
    QString m_text;
};
