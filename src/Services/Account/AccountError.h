#pragma once

#include <QString>

/// Why a call to the hosted backend failed, with the French text the screens show.
struct AccountError
{
    enum class Kind {
        invalidCredentials, ///< the auth server refused: `message` is already readable
        network, ///< no answer: `message` says why
        server, ///< a data request refused with `status`; `message` is the answer's body, never shown
        notConfigured, ///< no backend address: nothing was sent
        notSignedIn,
        invalidData, ///< a row that cannot be written as JSON, an answer that is not the rows asked for or too large
    };

    Kind kind = Kind::notConfigured;
    int status = 0;
    QString message;

    [[nodiscard]] static AccountError invalidCredentials(QString message);
    [[nodiscard]] static AccountError network(QString message);
    [[nodiscard]] static AccountError server(int status, QString message);
    [[nodiscard]] static AccountError notConfigured();
    [[nodiscard]] static AccountError notSignedIn();
    [[nodiscard]] static AccountError invalidData(QString message);
    /// An answer whose reading ran out of its work budget.
    [[nodiscard]] static AccountError overBudget();
    /// An answer stopped as it passed the size any answer may have: the server's doing, not the
    /// network's.
    [[nodiscard]] static AccountError oversized();

    [[nodiscard]] QString description() const;

    bool operator==(const AccountError&) const = default;
};
