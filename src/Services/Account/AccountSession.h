#pragma once

#include <QDateTime>
#include <QString>

/// The signed-in user's session as the backend's token answer gives it. The client keeps none:
/// every call made for the user receives one.
struct AccountSession
{
    QString accessToken;
    QString refreshToken;
    QDateTime expiresAt;
    QString userID;
    QString email; ///< empty when the backend gave none

    bool operator==(const AccountSession&) const = default;
};
