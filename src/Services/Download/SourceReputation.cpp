/*
 * Keeps a failure count and a last-failure date per source in memory, backed by a JSON file. The
 * methods that record or query take the mutex, then call loadIfNeeded(), which reads the file
 * once. A change edits m_records and ends in refresh(), which drops expired records, rebuilds
 * m_troubled and writes the file. loadIfNeeded(), refresh() and dropExpired() do not lock, so
 * their caller must hold the mutex.
 */
#include "Services/Download/SourceReputation.h"

#include "Models/JsonDate.h"
#include "Platform/AppPaths.h"
#include "Platform/Clock.h"
#include "Platform/PrivateFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <cmath>
#include <limits>
#include <optional>

namespace {

std::optional<SourceReputation::Record> recordFromJson(const QJsonValue& value)
{
    const QJsonValue failures = value.toObject().value(u"failures");
    const std::optional<QDateTime> last = JsonDate::fromJson(value.toObject().value(u"last"));
    // A value that is not a number becomes -1. The count must be whole and within int's range
    // before the cast below, as converting a double outside that range is undefined: 2 passes, 2.5
    // does not.
    const double count = failures.toDouble(-1);
    if (!value.isObject() || !failures.isDouble() || !last || std::trunc(count) != count || count < 0
        || count > std::numeric_limits<int>::max())
        return std::nullopt;
    return SourceReputation::Record { int(count), *last };
}

/// The records of the file; none when it cannot be read or is not an object of records.
std::optional<QHash<QString, SourceReputation::Record>> readRecords(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return std::nullopt;
    QHash<QString, SourceReputation::Record> records;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::optional<SourceReputation::Record> record = recordFromJson(it.value());
        // One malformed record rejects the whole file, so the caller starts from nothing rather
        // than from a partial set.
        if (!record)
            return std::nullopt;
        records.insert(it.key(), *record);
    }
    return records;
}

QByteArray sourceReputationEncoded(const QHash<QString, SourceReputation::Record>& records)
{
    QJsonObject object;
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        object.insert(it.key(),
            QJsonObject {
                { QStringLiteral("failures"), it->failures }, { QStringLiteral("last"), JsonDate::toJson(it->last) } });
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

SourceReputation::SourceReputation(Clock& clock, QString filePath)
    : m_clock(clock)
    , m_filePath(std::move(filePath))
{
}

QString SourceReputation::defaultFilePath()
{
    return AppPaths::supportDirectory() + QStringLiteral("/source-reputation.json");
}

void SourceReputation::recordFailure(const QString& source)
{
    const QMutexLocker locker(&m_lock);
    loadIfNeeded();
    Record& record = m_records[source];
    // The count stops at int's maximum, since going past it would be signed overflow.
    if (record.failures < std::numeric_limits<int>::max())
        ++record.failures;
    // A source seen for the first time has no date yet, so it must be set before refresh()
    // compares it with the cut-off.
    record.last = m_clock.now();
    refresh();
}

void SourceReputation::recordSuccess(const QString& source)
{
    const QMutexLocker locker(&m_lock);
    loadIfNeeded();
    if (m_records.remove(source) > 0)
        refresh();
}

void SourceReputation::forgive(const QString& source)
{
    const QMutexLocker locker(&m_lock);
    loadIfNeeded();
    m_records.remove(source);
    refresh();
}

void SourceReputation::reset()
{
    const QMutexLocker locker(&m_lock);
    loadIfNeeded();
    m_records.clear();
    refresh();
}

int SourceReputation::failures(const QString& source) const
{
    const QMutexLocker locker(&m_lock);
    loadIfNeeded();
    // value() returns a default record for an unknown source, so the answer is 0 and nothing is
    // inserted.
    return m_records.value(source).failures;
}

bool SourceReputation::isBlocked(const QString& source) const
{
    // Takes no lock here because failures() takes it, and QMutex is not recursive. Two failures
    // are still tolerated; the third blocks.
    return failures(source) > BlockedAbove;
}

QSet<QString> SourceReputation::troubled() const
{
    const QMutexLocker locker(&m_lock);
    loadIfNeeded();
    return m_troubled;
}

void SourceReputation::loadIfNeeded() const
{
    if (m_loaded)
        return;
    // Set before the read, so a file that cannot be read is not tried again at each call.
    m_loaded = true;
    // A missing or malformed file counts as empty; it stays on disk until the next change.
    m_records = readRecords(m_filePath).value_or(QHash<QString, Record>());
    dropExpired(m_records);
    m_troubled = QSet<QString>(m_records.keyBegin(), m_records.keyEnd());
}

void SourceReputation::refresh()
{
    dropExpired(m_records);
    m_troubled = QSet<QString>(m_records.keyBegin(), m_records.keyEnd());
    // A failed write leaves the state in memory standing for the rest of the run.
    (void)PrivateFile::write(m_filePath, sourceReputationEncoded(m_records));
}

void SourceReputation::dropExpired(QHash<QString, Record>& records) const
{
    const QDateTime cutOff = m_clock.now().addSecs(-Memory.count());
    // A record exactly 604800 seconds old is dropped; one a second younger stays.
    records.removeIf([&](const QHash<QString, Record>::iterator it) { return it->last <= cutOff; });
}
