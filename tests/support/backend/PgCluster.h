#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

/// A private PostgreSQL 15 cluster in a temporary folder, reached only through a Unix socket in that
/// folder (no TCP port, so test programs run side by side). Under root it runs as the postgres
/// account, since initdb refuses root. Stopped and removed with the object, or by its watchdog when
/// the process dies without destroying it (a crash, a kill by ctest).
class PgCluster
{
public:
    /// A started cluster, or none with `error` saying why (a missing server is an error, never a skip).
    [[nodiscard]] static std::unique_ptr<PgCluster> start(QString& error);
    ~PgCluster();

    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    [[nodiscard]] QString socketDirectory() const { return m_folder.path(); }
    /// libpq connection text for `database` as the superuser.
    [[nodiscard]] QString connectionInfo(const QString& database) const;

    /// Runs psql on `files` in `database`, stopping at the first error; its output in `output`.
    [[nodiscard]] bool runFiles(const QString& database, const QStringList& files, QString& output) const;
    /// Creates `database`, a copy of `templateDatabase` when one is given.
    [[nodiscard]] bool createDatabase(const QString& database, const QString& templateDatabase, QString& error) const;
    /// A database loaded with the backend's SQL (and the test peer's auth tables when `withPeerAuth`).
    [[nodiscard]] bool createBackendDatabase(const QString& database, bool withPeerAuth, QString& error) const;

    /// Where the server's programs are; empty when PostgreSQL 15 is not installed.
    [[nodiscard]] static QString binaries();
    /// The file `name` of the checkout's backend/ folder.
    [[nodiscard]] static QString backendFile(const QString& name);

private:
    PgCluster();
    [[nodiscard]] bool run(
        const QString& program, const QStringList& arguments, QString& output, bool asServerAccount) const;
    /// `program` with its arguments, as the server account under root.
    [[nodiscard]] static QStringList commandLine(
        const QString& program, const QStringList& arguments, bool asServerAccount);
    [[nodiscard]] QStringList stopArguments() const;
    /// Starts a watchdog that stops the cluster and removes its folder once this process is gone.
    void watchThisProcess();

    /// Under /tmp: the server account must reach it through every parent, and a socket path is short.
    QTemporaryDir m_folder;
    bool m_started = false;
    qint64 m_watchdog = 0;
};
