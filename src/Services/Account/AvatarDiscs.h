#pragma once

#include "Services/Account/AvatarImage.h"

#include <QByteArray>
#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

/// The avatars of the profiles the program shows (friends', and the own one as the backend holds
/// it) as discs ready to draw, by account. A text is known by its digest, made off the interface
/// thread: the interface thread never hashes nor compares one. Each is decoded once, off the
/// interface thread under a reading's budget (`AvatarImage::disc`), and its disc kept while a
/// profile still carries it: reading a disc never decodes, and a refresh that brings the same texts
/// decodes nothing. The texts handed over at once are settled together: once every disc they need
/// is made, the accounts' discs change at one time, told by one `made()`.
class AvatarDiscs : public QObject
{
    Q_OBJECT

public:
    /// What a text is known by; called on a pool thread only.
    using Digest = QByteArray (*)(const QString& text);

    explicit AvatarDiscs(Digest digest = &AvatarImage::digest, QObject* parent = nullptr);
    ~AvatarDiscs() override;

    AvatarDiscs(const AvatarDiscs&) = delete;
    AvatarDiscs& operator=(const AvatarDiscs&) = delete;

    /// The disc of the avatar `user` carried when the texts last settled, as an image source;
    /// empty before, and for a text that makes no picture.
    [[nodiscard]] QUrl source(const QString& user) const;
    /// Keeps the discs of `avatars` (each account's text) and, once they are all made, forgets the
    /// others. Texts handed over before the last ones settled are settled no more. Done once they
    /// are settled or no longer the last; nobody needs to wait for it.
    QCoro::Task<> keep(const QHash<QString, QString>& avatars);

Q_SIGNALS:
    /// The texts settled, and an account's disc changed.
    void made();

private:
    using Making = QFuture<std::optional<std::optional<QUrl>>>;
    struct Held
    {
        QString text; ///< shared with the profile's, never compared
        QByteArray digest;
    };

    QCoro::Task<> settling(quint64 batch, QHash<QString, QString> avatars);
    /// The digest of each account's text: taken from the held one where the profile still shares
    /// its text, made on a pool thread for the others.
    QCoro::Task<QHash<QString, QByteArray>> digests(QHash<QString, QString> avatars) const;
    /// The decodings of the digests without a disc, those already under way joined.
    QHash<QByteArray, Making> decodings(
        const QHash<QString, QString>& avatars, const QHash<QString, QByteArray>& digests);
    /// Takes the batch's digests as the accounts' discs; whether one changed.
    bool settle(const QHash<QString, QString>& avatars, const QHash<QString, QByteArray>& digests);

    const Digest m_digest;
    quint64 m_batch = 0; ///< the last handed over
    QHash<QString, Held> m_held; ///< by account, as the last settled texts left them
    QHash<QByteArray, QUrl> m_discs; ///< by digest; an empty address for a text that makes no picture
    QHash<QByteArray, Making> m_making; ///< by digest
};
