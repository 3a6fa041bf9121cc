#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

/// The avatars of the profiles the program shows (friends', and the own one as the backend holds
/// it) as discs ready to draw. Each text is decoded once, off the interface thread under a reading's
/// budget (`AvatarImage::disc`), and its disc kept while a profile still carries it: reading a disc
/// never decodes, and a refresh that brings the same texts decodes nothing.
class AvatarDiscs : public QObject
{
    Q_OBJECT

public:
    explicit AvatarDiscs(QObject* parent = nullptr);
    ~AvatarDiscs() override;

    AvatarDiscs(const AvatarDiscs&) = delete;
    AvatarDiscs& operator=(const AvatarDiscs&) = delete;

    /// The disc of `avatar` as an image source; empty while it is being made, and for a text that
    /// makes no picture.
    [[nodiscard]] QUrl source(const QString& avatar) const;
    /// Keeps the discs of `avatars` and forgets the others; starts making those it lacks.
    void keep(const QSet<QString>& avatars);

Q_SIGNALS:
    /// A disc was made, or a text found to make none.
    void made();

private:
    QCoro::Task<> making(QString avatar);

    QSet<QString> m_kept;
    QSet<QString> m_underWay;
    QHash<QString, QUrl> m_discs; ///< by text; an empty address for a text that makes no picture
};
