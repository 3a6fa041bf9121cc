#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUuid>

/// A transient message for the user. Each one posted is new (a fresh id), so the same text posted
/// twice is shown twice. It may carry a button that opens a page of the settings window.
class BannerMessage
{
    Q_GADGET
    Q_PROPERTY(QUuid id READ id CONSTANT FINAL)
    Q_PROPERTY(Kind kind READ kind CONSTANT FINAL)
    Q_PROPERTY(QString text READ text CONSTANT FINAL)
    Q_PROPERTY(QString actionTitle READ actionTitle CONSTANT FINAL)
    Q_PROPERTY(QString settingsPage READ settingsPage CONSTANT FINAL)

public:
    enum class Kind { info, success, warning, error };
    Q_ENUM(Kind)

    BannerMessage() = default;
    /// A new message with a fresh random id.
    BannerMessage(Kind kind, QString text)
        : m_id(QUuid::createUuid())
        , m_kind(kind)
        , m_text(std::move(text))
    {
    }
    /// A new message whose button, titled `actionTitle`, opens the settings page `settingsPage`.
    BannerMessage(Kind kind, QString text, QString actionTitle, QString settingsPage)
        : BannerMessage(kind, std::move(text))
    {
        m_actionTitle = std::move(actionTitle);
        m_settingsPage = std::move(settingsPage);
    }

    [[nodiscard]] QUuid id() const { return m_id; }
    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] QString text() const { return m_text; }
    /// Empty for a message without a button.
    [[nodiscard]] QString actionTitle() const { return m_actionTitle; }
    /// The settings page identifier the button opens ("metadonnees").
    [[nodiscard]] QString settingsPage() const { return m_settingsPage; }
    /// A message with a button asks the user to mend something: it waits for them.
    [[nodiscard]] bool waitsForUser() const { return !m_actionTitle.isEmpty(); }

    bool operator==(const BannerMessage&) const = default;

private:
    QUuid m_id;
    Kind m_kind = Kind::info;
    QString m_text;
    QString m_actionTitle;
    QString m_settingsPage;
};

Q_DECLARE_METATYPE(BannerMessage)
