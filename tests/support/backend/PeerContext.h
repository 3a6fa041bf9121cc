#pragma once

// Shared by the peer's files only.

#include "BackendPeer.h"
#include "EdgeFunctions.h"
#include "PeerDatabase.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <httplib.h>
#include <mutex>
#include <optional>

/// What the catalog says of one table: its columns with their types, its primary key.
struct PeerTable
{
    QHash<QString, QString> columnTypes;
    QStringList key;
};

/// A procedure's arguments, with their types, and whether it returns a set of rows.
struct PeerFunction
{
    QHash<QString, QString> argumentTypes;
    bool returnsSet = false;
};

/// Who calls: anon (the publishable key alone), a signed-in account with its verified claims, or
/// the service role (a function holding the secret key).
struct PeerCaller
{
    bool signedIn = false;
    QJsonObject claims;
    bool serviceRole = false;

    [[nodiscard]] bool anonymous() const { return !signedIn && !serviceRole; }
};

struct PeerContext
{
    PeerDatabase database;
    std::mutex lock; ///< one request at a time on the one connection
    BackendPeer::Options options;
    QByteArray secret;
    QString serviceKey; ///< the secret key of the service role, made per peer, given to the functions only
    QString baseUrl;
    QHash<QString, PeerTable> tables;
    QHash<QString, PeerFunction> functions;
    EdgeFunctions edgeFunctions;

    explicit PeerContext(const QByteArray& connectionInfo)
        : database(connectionInfo)
    {
    }
};

void reply(httplib::Response& response, int status, const QJsonValue& body);
/// A refusal in the REST layer's error shape: {code, message, details, hint}.
void refuseRequest(httplib::Response& response, int status, const QString& code, const QString& message,
    const QJsonValue& details = QJsonValue::Null, const QJsonValue& hint = QJsonValue::Null);
/// The refusal of an SQL error, with the status the REST layer gives its code (42501: 401 for anon).
void replyError(httplib::Response& response, const PeerDatabase::Outcome& outcome, bool anonymous);
/// The request's key (the publishable one, or the service role's) checked; false after answering
/// 401 when it is missing or wrong.
[[nodiscard]] bool keyAccepted(const PeerContext& peer, const httplib::Request& request, httplib::Response& response);
using PeerHandler = void (*)(PeerContext&, const httplib::Request&, httplib::Response&);
/// The handler under the peer's lock (one request at a time), after the key check unless `needsKey` is false.
[[nodiscard]] httplib::Server::Handler guarded(PeerContext& peer, PeerHandler handler, bool needsKey = true);
/// Runs `sql` in one transaction with the caller's role and claims.
[[nodiscard]] PeerDatabase::Outcome inCallerTransaction(PeerContext& peer, const PeerCaller& caller,
    const QByteArray& sql, const QList<std::optional<QByteArray>>& parameters);

void installAuth(httplib::Server& server, PeerContext& peer);
void installRest(httplib::Server& server, PeerContext& peer);
void installFunctions(httplib::Server& server, PeerContext& peer);
[[nodiscard]] bool loadCatalog(PeerContext& peer, QString& error);

/// The caller of a request whose key was accepted; none after answering 401 for a bad or expired token.
[[nodiscard]] std::optional<PeerCaller> callerOf(
    const httplib::Request& request, PeerContext& peer, httplib::Response& response);
/// A JSON object body; none for anything else.
[[nodiscard]] std::optional<QJsonObject> objectBody(const httplib::Request& request);
