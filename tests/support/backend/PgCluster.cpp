/*
 * Runs a throwaway PostgreSQL server in a temporary folder and fills databases in it from SQL
 * files. start() creates the data folder, launches the server and sets a watchdog; the destructor
 * stops both. The client commands and connectionInfo() reach the server through the socket in that
 * same folder, so they work only while the cluster object lives. When the process is root, the
 * server's own commands run as the postgres account.
 */
#include "PgCluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace {

constexpr int CommandTimeoutMs = 120'000;

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

} // namespace

PgCluster::PgCluster()
    : m_folder(QStringLiteral("/tmp/vimbo-pg-XXXXXX"))
{
}

QString PgCluster::binaries()
{
    // An empty result means the server isn't installed; start() tests for it before anything is
    // created.
    const QString folder = QStringLiteral(VIMBO_PG_BINDIR);
    return QFileInfo(folder + QStringLiteral("/initdb")).isExecutable() ? folder : QString();
}

std::unique_ptr<PgCluster> PgCluster::start(QString& error)
{
    if (binaries().isEmpty()) {
        error = QStringLiteral("PostgreSQL 15 introuvable dans « %1 » : lancez scripts/setup.").arg(VIMBO_PG_BINDIR);
        return nullptr;
    }
    std::unique_ptr<PgCluster> cluster(new PgCluster);
    if (!cluster->m_folder.isValid()) {
        error = QStringLiteral("dossier temporaire impossible");
        return nullptr;
    }
    // PostgreSQL refuses to run as root, so its commands switch to the postgres account, which
    // must own the folder before initdb can write there.
    if (runningAsRoot()) {
        const passwd* account = ::getpwnam("postgres");
        if (!account
            || ::chown(QFile::encodeName(cluster->m_folder.path()).constData(), account->pw_uid, account->pw_gid)
                != 0) {
            error = QStringLiteral("le compte postgres manque ou ne peut pas recevoir le dossier du serveur");
            return nullptr;
        }
    }
    const QString folder = cluster->m_folder.path();
    QString output;
    const QStringList initdb { QStringLiteral("-D"), folder + QStringLiteral("/data"), QStringLiteral("-U"),
        QStringLiteral("postgres"), QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("--no-sync"),
        QStringLiteral("--no-instructions"), QStringLiteral("-E"), QStringLiteral("UTF8"),
        QStringLiteral("--locale=C.UTF-8") };
    // The server listens on no TCP port, only on a socket in its own folder, so several clusters
    // can run side by side. The last three settings trade crash recovery for speed, since the data
    // is thrown away.
    const QString options = QStringLiteral("-c listen_addresses='' -c unix_socket_directories=%1 -c fsync=off "
                                           "-c synchronous_commit=off -c full_page_writes=off")
                                .arg(folder);
    const QStringList pgctl { QStringLiteral("-D"), folder + QStringLiteral("/data"), QStringLiteral("-l"),
        folder + QStringLiteral("/log"), QStringLiteral("-w"), QStringLiteral("-o"), options, QStringLiteral("start") };
    if (!cluster->run(binaries() + QStringLiteral("/initdb"), initdb, output, true)
        || !cluster->run(binaries() + QStringLiteral("/pg_ctl"), pgctl, output, true)) {
        error = output;
        return nullptr;
    }
    // Set only once the server is up: on the earlier returns the destructor has no server to stop.
    cluster->m_started = true;
    cluster->watchThisProcess();
    return cluster;
}

PgCluster::~PgCluster()
{
    if (!m_started)
        return;
    // The server is stopped first, so the watchdog still covers this process dying meanwhile. The
    // test on the pid matters: kill() with 0 or a negative number signals whole groups of
    // processes.
    QString output;
    (void)run(binaries() + QStringLiteral("/pg_ctl"), stopArguments(), output, true);
    if (m_watchdog > 0)
        ::kill(pid_t(m_watchdog), SIGTERM);
}

QStringList PgCluster::stopArguments() const
{
    return { QStringLiteral("-D"), m_folder.path() + QStringLiteral("/data"), QStringLiteral("-m"),
        QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop") };
}

// Detached, outside this process's tree: a kill of the whole tree spares it, and it outlives us.
// It waits for this process to end (tail polls it once a second), then stops the server and
// removes its folder; the destructor ends it after doing the same itself.
void PgCluster::watchThisProcess()
{
    // $1 is the process to watch, $2 the folder, and what follows the shift is the stop command.
    // tail runs in the background because a shell handles a signal during `wait` at once, but not
    // during a foreground command. On TERM it exits without any cleanup.
    const QString script = QStringLiteral(R"(trap 'kill "$watcher"; exit 0' TERM
tail --pid="$1" -f /dev/null & watcher=$!
wait "$watcher"
folder=$2
shift 2
"$@" >/dev/null 2>&1
rm -rf "$folder")");
    const QStringList stop = commandLine(binaries() + QStringLiteral("/pg_ctl"), stopArguments(), true);
    (void)QProcess::startDetached(QStringLiteral("sh"),
        QStringList { QStringLiteral("-c"), script, QStringLiteral("vimbo-pg-watchdog"),
            QString::number(QCoreApplication::applicationPid()), m_folder.path() }
            + stop,
        QString(), &m_watchdog);
}

// A host that starts with a slash is read by libpq as the folder of a Unix socket.
QString PgCluster::connectionInfo(const QString& database) const
{
    return QStringLiteral("host=%1 user=postgres dbname=%2").arg(m_folder.path(), database);
}

bool PgCluster::run(const QString& program, const QStringList& arguments, QString& output, bool asServerAccount) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(m_folder.path());
    const QStringList command = commandLine(program, arguments, asServerAccount);
    process.start(command.first(), command.mid(1));
    const bool finished = process.waitForFinished(CommandTimeoutMs);
    output = QString::fromUtf8(process.readAll());
    if (!finished) {
        process.kill();
        // Waits for the killed process to be gone before the QProcess is destroyed.
        process.waitForFinished();
        output += QStringLiteral("\n%1 : délai dépassé").arg(program);
        return false;
    }
    // Both tests are needed, as the exit code means nothing after a crash.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QStringList PgCluster::commandLine(const QString& program, const QStringList& arguments, bool asServerAccount)
{
    if (asServerAccount && runningAsRoot())
        return QStringList { QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("postgres"),
            QStringLiteral("--"), program }
        + arguments;
    return QStringList { program } + arguments;
}

bool PgCluster::runFiles(const QString& database, const QStringList& files, QString& output) const
{
    // ON_ERROR_STOP makes psql end with a failure at the first SQL error; by default it would go
    // on and report success. -X keeps the user's own psqlrc out.
    QStringList arguments { QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
        QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), m_folder.path(), QStringLiteral("-U"),
        QStringLiteral("postgres"), QStringLiteral("-d"), database };
    for (const QString& file : files)
        arguments << QStringLiteral("-f") << file;
    return run(binaries() + QStringLiteral("/psql"), arguments, output, false);
}

bool PgCluster::createDatabase(const QString& database, const QString& templateDatabase, QString& error) const
{
    QStringList arguments { QStringLiteral("-h"), m_folder.path(), QStringLiteral("-U"), QStringLiteral("postgres") };
    // Without a template, createdb copies the server's default one.
    if (!templateDatabase.isEmpty())
        arguments << QStringLiteral("-T") << templateDatabase;
    arguments << database;
    return run(binaries() + QStringLiteral("/createdb"), arguments, error, false);
}

QString PgCluster::backendFile(const QString& name)
{
    return QStringLiteral(VIMBO_BACKEND_SQL "/") + name;
}

bool PgCluster::createBackendDatabase(const QString& database, bool withPeerAuth, QString& error) const
{
    // The files run in this order in one psql session, so a later one can build on what an earlier
    // one creates. If one fails, the database stays behind, partly filled.
    QStringList files { backendFile(QStringLiteral("platform.sql")), backendFile(QStringLiteral("schema.sql")) };
    if (withPeerAuth)
        files << QStringLiteral(VIMBO_PEER_SQL) + QStringLiteral("/peer-auth.sql");
    return createDatabase(database, {}, error) && runFiles(database, files, error);
}
