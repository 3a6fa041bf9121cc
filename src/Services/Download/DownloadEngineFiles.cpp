// The engine's memory between runs: labels, delayed starts, rescued hashes and the daemon record.
#include "Platform/AppPaths.h"
#include "Platform/PrivateFile.h"
#include "Platform/ProcessTable.h"
#include "Services/Download/DaemonSetup.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/JsonRead.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

namespace {

// Stores what the engine must find again at its next run: labels, delayed starts and rescued
// hashes in the support folder, the daemon's pid and port and the daemons told to end in the
// daemon's config folder. Each save replaces its whole file, and a file that is missing or does
// not parse reads as empty, without an error. A recorded pid proves nothing by itself, so the list
// of ending daemons is checked against the process table whenever it is used, and the main record
// before it is cleared.
const QString LabelsFile = QStringLiteral("download-labels.json");
const QString StartsFile = QStringLiteral("download-starts.json");
const QString RescuedFile = QStringLiteral("seeding-rescued.json");
const QString StateFile = QStringLiteral("daemon.state");
const QString StoppingFile = QStringLiteral("daemon.stopping");

// The JSON files keep dates as seconds since 1 January 2001, UTC.
const QDateTime& referenceDate()
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}

QString supportFile(const QString& name)
{
    return AppPaths::supportDirectory() + QLatin1Char('/') + name;
}
QString stateFile()
{
    return DaemonSetup::configFolder() + QLatin1Char('/') + StateFile;
}

QString stoppingFile()
{
    return DaemonSetup::configFolder() + QLatin1Char('/') + StoppingFile;
}

// A missing or malformed file gives a null document, whose object() and array() are empty, so most
// callers need no error path of their own.
QJsonDocument readDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll());
}

// Whole, atomic and readable by the user alone; a failure leaves the previous file in place and is
// not reported.
void writeDocument(const QString& path, const QJsonDocument& document)
{
    (void)PrivateFile::write(path, document.toJson(QJsonDocument::Compact));
}

// A daemon asked to end, named by its pid and its start: a pid given later to another process
// comes with another start, so it is never taken for a daemon on its way out.
struct StoppingDaemon
{
    pid_t pid = 0;
    qint64 startTime = 0;

    [[nodiscard]] bool stillRuns() const
    {
        const std::optional<ProcessInfo> process = ProcessTable::read(pid);
        // A zombie has already ended and only waits to be reaped, so it counts as gone, as does a
        // pid the process table does not know.
        return process && !process->zombie && qint64(process->startTime) == startTime;
    }
};

QList<StoppingDaemon> readStopping()
{
    QList<StoppingDaemon> daemons;
    for (const QJsonValue& value : readDocument(stoppingFile()).array()) {
        const std::optional<qint64> pid = JsonRead::integer(value.toObject(), QLatin1String("pid"));
        const std::optional<qint64> start = JsonRead::integer(value.toObject(), QLatin1String("start"));
        // The range is tested before the cast: where pid_t has 32 bits, 4294967297 would be cut
        // down to pid 1. An entry that fails is skipped alone; the others are kept.
        if (pid && start && *pid > 0 && *pid <= std::numeric_limits<pid_t>::max())
            daemons.append({ pid_t(*pid), *start });
    }
    return daemons;
}

void writeStopping(const QList<StoppingDaemon>& daemons)
{
    // No file and an empty list mean the same to readStopping().
    if (daemons.isEmpty()) {
        QFile::remove(stoppingFile());
        return;
    }
    QJsonArray array;
    for (const StoppingDaemon& daemon : daemons)
        array.append(QJsonObject {
            { QStringLiteral("pid"), qint64(daemon.pid) }, { QStringLiteral("start"), daemon.startTime } });
    (void)PrivateFile::write(stoppingFile(), QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QList<StoppingDaemon> stillStopping()
{
    const QList<StoppingDaemon> recorded = readStopping();
    QList<StoppingDaemon> running;
    std::copy_if(recorded.begin(), recorded.end(), std::back_inserter(running),
        [](const StoppingDaemon& daemon) { return daemon.stillRuns(); });
    // Filtering can only shorten the list, so comparing sizes is enough to see a change. The file
    // is rewritten only when a daemon has ended.
    if (running.size() != recorded.size())
        writeStopping(running);
    return running;
}

// The title must be a string. The other members may be absent or null, but one of the wrong type
// rejects the whole label: a source of null reads as no source, a source of 3 gives nothing.
std::optional<DownloadInfo> labelFromJson(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue title = object.value(QLatin1String("title"));
    if (!title.isString())
        return std::nullopt;
    DownloadInfo info { title.toString() };
    // Two levels: the outer optional is empty when the member has the wrong type, the inner one
    // when the member is absent or null.
    auto optionalString = [&](QLatin1String key) -> std::optional<std::optional<QString>> {
        const QJsonValue member = object.value(key);
        if (member.isUndefined() || member.isNull())
            return std::optional<QString>();
        if (!member.isString())
            return std::nullopt;
        return std::optional<QString>(member.toString());
    };
    const auto poster = optionalString(QLatin1String("posterURL"));
    const auto source = optionalString(QLatin1String("source"));
    const QJsonValue isPublic = object.value(QLatin1String("isPublicSource"));
    if (!poster || !source || !(isPublic.isUndefined() || isPublic.isNull() || isPublic.isBool()))
        return std::nullopt;
    info.posterURL = *poster;
    info.source = *source;
    // Left unset otherwise, which isFromPublicSource() takes as not public.
    if (isPublic.isBool())
        info.isPublicSource = isPublic.toBool();
    return info;
}

// Unset members are left out instead of written as null; labelFromJson() reads both alike, so a
// label comes back as it was saved.
QJsonObject labelToJson(const DownloadInfo& info)
{
    QJsonObject object { { QStringLiteral("title"), info.title } };
    if (info.posterURL)
        object.insert(QStringLiteral("posterURL"), *info.posterURL);
    if (info.source)
        object.insert(QStringLiteral("source"), *info.source);
    if (info.isPublicSource)
        object.insert(QStringLiteral("isPublicSource"), *info.isPublicSource);
    return object;
}

// The current form (hash → label object); nothing when one entry does not read.
std::optional<QHash<QString, DownloadInfo>> labelsFromObjects(const QJsonObject& object)
{
    QHash<QString, DownloadInfo> labels;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::optional<DownloadInfo> label = labelFromJson(it.value());
        if (!label)
            return std::nullopt;
        labels.insert(it.key(), *label);
    }
    return labels;
}

// The older form: hash → title.
std::optional<QHash<QString, DownloadInfo>> labelsFromTitles(const QJsonObject& object)
{
    QHash<QString, DownloadInfo> labels;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        labels.insert(it.key(), DownloadInfo { it.value().toString() });
    }
    return labels;
}

} // namespace

QHash<QString, DownloadInfo> DownloadEngine::loadLabels()
{
    const QJsonDocument document = readDocument(supportFile(LabelsFile));
    if (!document.isObject())
        return {};
    // A file in the older form fails here at its first entry: toObject() on a string is empty and
    // so has no title. An empty object passes as no labels.
    if (auto labels = labelsFromObjects(document.object()))
        return *labels;
    // Values that fit neither form throughout, a mixture of the two included, give no labels.
    // Titles read from the older form are written in the current one at the next saveLabels().
    return labelsFromTitles(document.object()).value_or(QHash<QString, DownloadInfo>());
}

// The map replaces the file, so it must hold every label, not only the changed ones.
void DownloadEngine::saveLabels(const QHash<QString, DownloadInfo>& labels)
{
    QJsonObject object;
    for (auto it = labels.begin(); it != labels.end(); ++it)
        object.insert(it.key(), labelToJson(it.value()));
    writeDocument(supportFile(LabelsFile), QJsonDocument(object));
}

QHash<QString, QDateTime> DownloadEngine::loadScheduledStarts()
{
    const QJsonObject object = readDocument(supportFile(StartsFile)).object();
    QHash<QString, QDateTime> starts;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One value that is not a number discards all the dates, not just its own.
        if (!it.value().isDouble())
            return {};
        // The fraction carries the milliseconds: 86400.5 becomes 86400500 ms, that is 2 January
        // 2001 at 00:00:00.5 UTC.
        starts.insert(it.key(), referenceDate().addMSecs(qint64(it.value().toDouble() * 1000.0)));
    }
    return starts;
}

void DownloadEngine::saveScheduledStarts(const QHash<QString, QDateTime>& starts)
{
    QJsonObject object;
    // The reverse of the reading. msecsTo() compares instants, so the time zone a date is
    // expressed in does not alter the number.
    for (auto it = starts.begin(); it != starts.end(); ++it)
        object.insert(it.key(), double(referenceDate().msecsTo(it.value())) / 1000.0);
    writeDocument(supportFile(StartsFile), QJsonDocument(object));
}

QSet<QString> DownloadEngine::loadRescued()
{
    const QJsonDocument document = readDocument(supportFile(RescuedFile));
    QSet<QString> hashes;
    for (const QJsonValue& value : document.array()) {
        // All or nothing, as for the dates: one entry that is not a string gives an empty set.
        if (!value.isString())
            return {};
        hashes.insert(value.toString());
    }
    return hashes;
}

void DownloadEngine::saveRescued(const QSet<QString>& hashes)
{
    QJsonArray array;
    for (const QString& hash : hashes)
        array.append(hash);
    writeDocument(supportFile(RescuedFile), QJsonDocument(array));
}

// A pid or port out of range is no record: cut down to its type, it would name another process.
std::optional<EngineState> DownloadEngine::readState()
{
    // Tells what was recorded, not what runs: daemonIsAlive() and clearState() go on to ask
    // isOurDaemon() about the pid.
    const QJsonObject object = readDocument(stateFile()).object();
    const std::optional<qint64> pid = JsonRead::integer(object, QLatin1String("pid"));
    const std::optional<qint64> port = JsonRead::integer(object, QLatin1String("port"));
    if (!pid || !port || *pid <= 0 || *pid > std::numeric_limits<pid_t>::max() || *port < 1 || *port > 65535)
        return std::nullopt;
    return EngineState { pid_t(*pid), int(*port) };
}

// launch() calls it as soon as the process exists, before any answer, so that a daemon slow to
// answer can already be found by its record.
void DownloadEngine::writeState(pid_t pid, int port)
{
    writeDocument(stateFile(),
        QJsonDocument(QJsonObject { { QStringLiteral("pid"), qint64(pid) }, { QStringLiteral("port"), port } }));
}

void DownloadEngine::recordStopping(pid_t pid)
{
    // The start time can only be read while the process exists, so this must come before the
    // signal that ends it, as in letDaemonGo() and endDaemonInUse(). A process already gone or a
    // zombie is not recorded.
    const std::optional<ProcessInfo> process = ProcessTable::read(pid);
    if (!process || process->zombie)
        return;
    QList<StoppingDaemon> daemons = stillStopping();
    daemons.append({ pid, qint64(process->startTime) });
    writeStopping(daemons);
}

// More than a plain read: stillStopping() consults the process table on each call and may rewrite
// or remove the file.
QList<pid_t> DownloadEngine::stoppingDaemons()
{
    QList<pid_t> pids;
    for (const StoppingDaemon& daemon : stillStopping())
        pids.append(daemon.pid);
    return pids;
}

void DownloadEngine::clearState()
{
    // The record stays as long as its process is still a daemon of ours. One just told to end may
    // still pass this test, which is why the methods that end a daemon remove the file themselves.
    // An unreadable record is removed.
    const std::optional<EngineState> state = readState();
    if (state && isOurDaemon(state->pid))
        return;
    QFile::remove(stateFile());
}
