/*
 * Keeps a trailer's title and address and derives the rest from the address on demand: the
 * embedded page and the watch address for the browser. Errors posted by the page become a message
 * that stays until a different one replaces it.
 */
#include "Player/TrailerPlayer.h"

#include "Services/Playback/Trailer.h"

#include <QDesktopServices>

TrailerPlayer::TrailerPlayer(QObject* parent)
    : QObject(parent)
{
}

void TrailerPlayer::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT trailerChanged();
}

void TrailerPlayer::setYoutubeUrl(const QString& address)
{
    if (m_youtubeUrl == address)
        return;
    m_youtubeUrl = address;
    Q_EMIT trailerChanged();
}

QString TrailerPlayer::page() const
{
    return Trailer::page(m_youtubeUrl);
}

QUrl TrailerPlayer::baseUrl()
{
    return QUrl(Trailer::WebOrigin);
}

bool TrailerPlayer::canEmbed()
{
#ifdef VIMBO_WEB_TRAILERS
    return true;
#else
    return false;
#endif
}

void TrailerPlayer::reportFailure(const QVariant& body)
{
    bool isNumber = false;
    const double number = body.toDouble(&isNumber);
    const bool numeric = isNumber && body.typeId() != QMetaType::QString;
    const QString message = Trailer::failureMessage(numeric ? int(number) : -1);
    // A repeated error with the same message emits nothing.
    if (m_failure == message)
        return;
    m_failure = message;
    Q_EMIT failureChanged();
}

void TrailerPlayer::openInBrowser() const
{
    // Rebuilt from the checked identifier: the metadata's address itself never reaches the desktop.
    if (const auto address = Trailer::watchAddress(m_youtubeUrl))
        QDesktopServices::openUrl(*address);
}
