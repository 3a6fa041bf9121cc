#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>

/// A stand-in for the hosted backend, for tests and local runs only: the auth server's subset the
/// program uses, the REST layer over the tables and procedures of backend/ in a real PostgreSQL
/// database, each request one transaction in the caller's role with the caller's verified claims, so
/// that the real row-level security decides, and the gateway of backend/'s edge functions, which run
/// under Deno. Listens on 127.0.0.1 only. Its behaviour table is README.md beside this file.
class BackendPeer
{
public:
    struct Options
    {
        bool confirmEmail = false; ///< a sign-up must be confirmed through the mailed link first
        std::chrono::seconds accessLifetime { 3600 };
        /// Where the relays send, with the keys below: loopback fakes of TMDB and OMDb. Left empty,
        /// a relay answers that its service does not answer (the functions reach only 127.0.0.1).
        QString tmdbApiBase;
        QString omdbApiBase;
    };

    /// The operator's keys the relays hold, which no program ever sends.
    static inline const QString TmdbRelayKey = QStringLiteral("cle-tmdb-du-relais");
    static inline const QString OmdbRelayKey = QStringLiteral("cle-omdb-du-relais");

    /// `connectionInfo`: libpq text for a database loaded with backend/ and peer-auth.sql.
    BackendPeer(QByteArray connectionInfo, Options options);
    ~BackendPeer();

    BackendPeer(const BackendPeer&) = delete;
    BackendPeer& operator=(const BackendPeer&) = delete;

    /// Reads the catalog, starts the edge functions and listens on a free loopback port.
    [[nodiscard]] bool start(QString& error);
    /// "http://127.0.0.1:PORT".
    [[nodiscard]] QString baseUrl() const;
    /// The publishable key every request must carry.
    [[nodiscard]] static QString apiKey();
    /// The service role's key, made per peer: for a test that runs functions of its own against it.
    [[nodiscard]] QString serviceKey() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
