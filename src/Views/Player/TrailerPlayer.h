#pragma once

#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

/// The trailer sheet's state: the page around the YouTube player, the message of the first error
/// the page reports, and the way out to the user's browser. Without the web view (built only with
/// VIMBO_WEB_TRAILERS), a trailer opens in the browser at once.
class TrailerPlayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY trailerChanged FINAL)
    /// The trailer's address, as the metadata gave it (a YouTube watch address).
    Q_PROPERTY(QString youtubeUrl READ youtubeUrl WRITE setYoutubeUrl NOTIFY trailerChanged FINAL)
    Q_PROPERTY(QString page READ page NOTIFY trailerChanged FINAL)
    Q_PROPERTY(QUrl baseUrl READ baseUrl CONSTANT FINAL)
    /// The error card's message; empty while the page reported nothing.
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged FINAL)
    Q_PROPERTY(bool canEmbed READ canEmbed CONSTANT FINAL)

public:
    explicit TrailerPlayer(QObject* parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString& title);
    [[nodiscard]] QString youtubeUrl() const { return m_youtubeUrl; }
    void setYoutubeUrl(const QString& address);
    [[nodiscard]] QString page() const;
    [[nodiscard]] static QUrl baseUrl();
    [[nodiscard]] QString failure() const { return m_failure; }
    [[nodiscard]] static bool canEmbed();

    /// What the page posted: a YouTube error code, or anything else (code −1).
    Q_INVOKABLE void reportFailure(const QVariant& body);
    /// Opens the trailer's watch page in the user's browser; nothing without a valid identifier.
    Q_INVOKABLE void openInBrowser() const;

Q_SIGNALS:
    void trailerChanged();
    void failureChanged();

private:
    QString m_title;
    QString m_youtubeUrl;
    QString m_failure;
};
