#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUuid>

/// A transient message for the user. Each one posted is new (a fresh id), so the same text posted
/// twice is shown twice.
class BannerMessage
{
    Q_GADGET
    Q_PROPERTY(QUuid id READ id CONSTANT FINAL)
    Q_PROPERTY(Kind kind READ kind CONSTANT FINAL)
    Q_PROPERTY(QString text READ text CONSTANT FINAL)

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

    [[nodiscard]] QUuid id() const { return m_id; }
    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] QString text() const { return m_text; }

    bool operator==(const BannerMessage&) const = default;

private:
    QUuid m_id;
    Kind m_kind = Kind::info;
    QString m_text;
};

Q_DECLARE_METATYPE(BannerMessage)
