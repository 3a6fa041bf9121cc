#pragma once

// The request and answer forms shared by the client's files; not for other users.

#include "Services/Account/SupabaseClient.h"

#include <QNetworkReply>

struct SupabaseClient::Request
{
    QByteArray method;
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;
    std::chrono::milliseconds timeout { 0 };
    /// For a GET without body: the time-out counts from when it goes out, not while it waits for a
    /// connection.
    bool timedFromSending = false;
};

struct SupabaseClient::Exchange
{
    bool answered = false; ///< an HTTP status came back, with its whole body
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError failure = QNetworkReply::NoError;
    bool tooLarge = false; ///< stopped as it passed the answers' size cap

    [[nodiscard]] bool succeeded() const { return status >= 200 && status <= 299; }
    /// Why there is no answer, in French.
    [[nodiscard]] QString failureText() const;
    /// The failure of an exchange without an answer: the network's, or an answer too large.
    [[nodiscard]] AccountError unanswered() const;
};

/// Query items percent-encoded so that the REST layer reads back exactly the names and values
/// given: "+", "&", "=" and "#" inside a value are escaped; the filter syntax's ".,()*:" are not.
[[nodiscard]] QString encodedQuery(const SupabaseClient::Query& query);
