/*
 * Plays the daemon's RPC side from memory, next to a shell process that gives the engine a live
 * pid to find. Each post goes through respond(), which checks the session header, records the
 * call, settles the result and, on success, takes the arguments from a test's handler or from
 * defaultAnswer(). The default methods read and change the public `torrents` and `session`, so
 * what a test plants and what the engine changes by RPC are one state. A test that wants the
 * endpoint adopted calls recordAsOurDaemon() before it starts the engine.
 */
#include "FakeTransmission.h"

#include "Services/Download/DaemonSetup.h"
#include "Services/Download/DownloadEngine.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSet>

namespace {

const QByteArray SessionHeader = "X-Transmission-Session-Id";
// Fixed for the whole run: a client that learned it from one 409 stays accepted.
const QByteArray SessionId = "fake-session";

} // namespace

FakeTransmission::FakeTransmission(QObject* parent)
    : QObject(parent)
{
    session = { { "config-dir", DaemonSetup::configFolder() }, { "speed-limit-down", 0 }, { "speed-limit-up", 0 } };
    m_http.route("POST", "/transmission/rpc", [this](const RecordedRequest& request) { return respond(request); });
}

FakeTransmission::~FakeTransmission()
{
    // kill() does not wait for the end; waitForFinished() does, for 5 s at most.
    if (m_standIn.state() != QProcess::NotRunning) {
        m_standIn.kill();
        m_standIn.waitForFinished(5000);
    }
}

// After the "-c" script the shell takes the next word as its own name and the rest as parameters
// the script ignores. The process thus shows a daemon's command line, config folder and port
// included, while it only runs `read`.
qint64 FakeTransmission::recordAsOurDaemon(const QString& sandboxRoot)
{
    // A stand-in of an earlier start, which the engine's stop ended, is replaced.
    if (m_standIn.state() != QProcess::NotRunning) {
        // QProcess refuses to start while its process still runs, so the earlier one must have
        // ended before start() below.
        m_standIn.kill();
        m_standIn.waitForFinished(5000);
    }
    const QString bin = sandboxRoot + QStringLiteral("/stand-in/transmission-daemon");
    QDir().mkpath(QFileInfo(bin).path());
    // QFile::copy never overwrites: a copy left by an earlier call has to go first.
    QFile::remove(bin);
    // A copy rather than a link, so that the running executable's own path ends in
    // transmission-daemon.
    QFile::copy(QFileInfo(QStringLiteral("/bin/sh")).canonicalFilePath(), bin);
    QFile::setPermissions(bin, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // "read" waits on the open stdin pipe: no child, no CPU, until the test kills it.
    m_standIn.start(bin,
        { QStringLiteral("-c"), QStringLiteral("read line"), QStringLiteral("transmission-daemon"),
            QStringLiteral("--config-dir"), DaemonSetup::configFolder(), QStringLiteral("--port"),
            QString::number(port()) });
    // The pid is 0 until the process has started, so the wait comes before the state is written.
    m_standIn.waitForStarted(5000);
    DownloadEngine::writeState(pid_t(m_standIn.processId()), port());
    return m_standIn.processId();
}

QList<FakeTransmission::Call> FakeTransmission::calls(const QString& method) const
{
    QList<Call> found;
    for (const Call& call : m_calls) {
        if (call.method == method)
            found.append(call);
    }
    return found;
}

// `percentDone` is a fraction: 0.25 gives 250,000,000 bytes downloaded of 1,000,000,000. Only
// status 4, the one "torrent-start" sets, shows a download rate.
QJsonObject FakeTransmission::transfer(
    int id, const QString& hash, int status, double percentDone, const QString& downloadDir)
{
    return { { "id", id }, { "hashString", hash }, { "name", QStringLiteral("Transfert %1").arg(id) },
        { "status", status }, { "totalSize", 1'000'000'000 }, { "downloadedEver", qint64(percentDone * 1e9) },
        { "uploadedEver", 0 }, { "percentDone", percentDone }, { "rateDownload", status == 4 ? 50'000 : 0 },
        { "rateUpload", 0 }, { "peersConnected", 0 }, { "peersSendingToUs", 0 }, { "eta", -1 }, { "errorString", "" },
        { "downloadDir", downloadDir }, { "queuePosition", id } };
}

FakeResponse FakeTransmission::respond(const RecordedRequest& request)
{
    // Refused before anything is recorded: the first try of the handshake does not appear in
    // calls(), only the repeat that bears the id.
    if (request.header(SessionHeader) != SessionId)
        return FakeResponse::text("<h1>409: Conflict</h1>", 409).withHeader(SessionHeader, SessionId);
    // A body that is not a JSON object gives an empty method and empty arguments, recorded like
    // any other call.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QString method = body.value("method").toString();
    const QJsonObject arguments = body.value("arguments").toObject();
    m_calls.append({ method, arguments, request.receivedAt });
    // A picked failure wins over a plain one. With fail("torrent-add", "a") and failWhen() picking
    // paused adds for "b", a paused add gets "b" and the others "a".
    QString result = m_failures.value(method, QStringLiteral("success"));
    if (const auto picked = m_pickedFailures.constFind(method);
        picked != m_pickedFailures.cend() && picked->first(arguments))
        result = picked->second;
    // On failure neither the handler nor defaultAnswer() runs: the reply has no "arguments" and
    // the transfers stay as they were.
    QJsonObject reply { { "result", result } };
    if (result == QLatin1String("success"))
        reply.insert("arguments",
            m_handlers.contains(method) ? m_handlers[method](arguments) : defaultAnswer(method, arguments));
    FakeResponse response = FakeResponse::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    // Set for failures too. Only the answer is held back: the call is already recorded and its
    // effects are made.
    response.delay = m_delays.value(method, std::chrono::milliseconds(0));
    return response;
}

QJsonObject FakeTransmission::defaultAnswer(const QString& method, const QJsonObject& arguments)
{
    if (method == "session-get")
        return session;
    if (method == "session-set") {
        // Merged key by key, so the values a call does not name are kept.
        for (auto it = arguments.begin(); it != arguments.end(); ++it)
            session.insert(it.key(), it.value());
        return {};
    }
    if (method == "torrent-get")
        return torrentGet(arguments);
    if (method == "torrent-add")
        return torrentAdd(arguments);
    if (method == "free-space")
        return { { "path", arguments.value("path") }, { "size-bytes", freeBytes } };
    // This method and the next two change `torrents`, then fall through to the empty answer, which
    // methods unknown here get as well.
    if (method == "torrent-start")
        setStatus(arguments, 4);
    if (method == "torrent-stop")
        setStatus(arguments, 0);
    if (method == "torrent-remove")
        removeTransfers(arguments);
    return {};
}

QJsonObject FakeTransmission::torrentGet(const QJsonObject& arguments) const
{
    QSet<qint64> ids;
    for (const QJsonValue& id : arguments.value("ids").toArray())
        ids.insert(id.toInteger());
    const QJsonArray fields = arguments.value("fields").toArray();
    QJsonArray chosen;
    for (const QJsonValue& entry : torrents) {
        // Without "ids" every transfer is answered; with an empty list, none is.
        if (arguments.contains("ids") && !ids.contains(entry.toObject().value("id").toInteger()))
            continue;
        if (!onlyFieldsAsked) {
            chosen.append(entry);
            continue;
        }
        QJsonObject asked;
        for (const QJsonValue& field : fields) {
            // A field the entry lacks is left out of the answer, not given as null.
            if (entry.toObject().contains(field.toString()))
                asked.insert(field.toString(), entry.toObject().value(field.toString()));
        }
        chosen.append(asked);
    }
    return { { "torrents", chosen } };
}

// The hash is made from the link, so that the same link added twice is a duplicate.
QJsonObject FakeTransmission::torrentAdd(const QJsonObject& arguments)
{
    const QString link = arguments.value("filename").toString();
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(link.toUtf8(), QCryptographicHash::Sha1).toHex());
    // A duplicate answers with the id and name of the transfer already there and leaves its status
    // alone, whatever "paused" says this time.
    for (const QJsonValue& entry : std::as_const(torrents)) {
        if (entry.toObject().value("hashString") == hash)
            return { { "torrent-duplicate",
                QJsonObject { { "id", entry.toObject().value("id") }, { "hashString", hash },
                    { "name", entry.toObject().value("name") } } } };
    }
    const int id = int(torrents.size()) + 1;
    // Nothing is downloaded yet; a call without "paused" starts the transfer at once, with status
    // 4.
    QJsonObject added = transfer(
        id, hash, arguments.value("paused").toBool() ? 0 : 4, 0.0, arguments.value("download-dir").toString());
    torrents.append(added);
    return { { "torrent-added",
        QJsonObject { { "id", id }, { "hashString", hash }, { "name", added.value("name") } } } };
}

// Without "ids" nothing changes, unlike torrentGet(), which then takes all the transfers.
void FakeTransmission::setStatus(const QJsonObject& arguments, int status)
{
    const QJsonArray ids = arguments.value("ids").toArray();
    for (qsizetype i = 0; i < torrents.size(); ++i) {
        QJsonObject entry = torrents[i].toObject();
        if (ids.contains(entry.value("id"))) {
            entry.insert("status", status);
            // `entry` is a copy: the change reaches the list only when it is put back.
            torrents[i] = entry;
        }
    }
}

void FakeTransmission::removeTransfers(const QJsonObject& arguments)
{
    const QJsonArray ids = arguments.value("ids").toArray();
    // Goes from the end because removeAt() shifts what follows. Removing indexes 1 and 2 forwards
    // would skip the second, which had moved to 1.
    for (qsizetype i = torrents.size() - 1; i >= 0; --i) {
        if (ids.contains(torrents[i].toObject().value("id")))
            torrents.removeAt(i);
    }
}
