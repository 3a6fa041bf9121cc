/*
 * Holds the outcome of the last subtitle attempt for each file id in memory, and mirrors it to a
 * versioned JSON book. The book is read once, in the constructor; after that, lookups are answered
 * from the hash alone. Each change marks the ledger dirty and arms a timer, whose end hands a
 * snapshot of the entries to a single-threaded pool. Flushing, which the destructor also does,
 * skips the delay and waits for the pool.
 */
#include "Services/Subtitles/SubtitleLedger.h"

#include "Models/EnumText.h"
#include "Models/JsonDate.h"
#include "Models/StrictJson.h"
#include "Platform/Background.h"
#include "Platform/PrivateFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Entries = QHash<QString, SubtitleLedger::Entry>;

std::optional<SubtitleLedger::Entry> entryOf(const QJsonValue& value)
{
    // A value that is not an object converts to an empty one, so the lookups below simply find
    // nothing and the check further down rejects it.
    const QJsonObject object = value.toObject();
    const QJsonValue state = object.value(QLatin1String("state"));
    const auto parsed
        = state.isString() ? EnumText::fromRawValue<SubtitleLedger::State>(state.toString()) : std::nullopt;
    const auto date = JsonDate::fromJson(object.value(QLatin1String("date")));
    if (!value.isObject() || !parsed || !date)
        return std::nullopt;
    return SubtitleLedger::Entry { *parsed, *date };
}

/// The entries of a book of the current rule; none for anything else, a single bad entry included.
std::optional<Entries> readBook(const QByteArray& bytes)
{
    const auto root = StrictJson::parse(bytes);
    if (!root || !root->isObject())
        return std::nullopt;
    const QJsonObject book = root->toObject();
    const QJsonValue rule = book.value(QLatin1String("rule"));
    const QJsonValue entries = book.value(QLatin1String("entries"));
    if (!rule.isDouble() || rule.toDouble() != double(SubtitleLedger::Rule) || !entries.isObject())
        return std::nullopt;
    Entries result;
    const QJsonObject list = entries.toObject();
    for (auto it = list.constBegin(); it != list.constEnd(); ++it) {
        const auto entry = entryOf(it.value());
        if (!entry)
            return std::nullopt;
        result.insert(it.key(), *entry);
    }
    return result;
}

// Runs on the writer's thread, so it works on the entries it is given and on no member.
// QJsonObject sorts its keys: equal entries give equal bytes whatever the order of the hash.
QByteArray bookOf(const Entries& entries)
{
    QJsonObject list;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        list.insert(it.key(),
            QJsonObject { { QStringLiteral("state"), EnumText::rawValue(it->state) },
                { QStringLiteral("date"), JsonDate::toJson(it->date) } });
    }
    const QJsonObject book { { QStringLiteral("rule"), SubtitleLedger::Rule }, { QStringLiteral("entries"), list } };
    return QJsonDocument(book).toJson(QJsonDocument::Compact);
}

} // namespace

SubtitleLedger::SubtitleLedger(QString path, std::chrono::milliseconds saveDelay, QObject* parent)
    : QObject(parent)
    , m_path(std::move(path))
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelay);
    connect(&m_saveTimer, &QTimer::timeout, this, &SubtitleLedger::save);
    m_writer.setMaxThreadCount(1);
    QFile file(m_path);
    // Loading does not mark the ledger dirty: a rejected book stays on disk until the first change
    // replaces it.
    if (file.open(QIODevice::ReadOnly))
        m_entries = readBook(file.readAll()).value_or(Entries {});
}

SubtitleLedger::~SubtitleLedger()
{
    // The timer dies with the ledger, so changes still waiting for it must be written here.
    flush();
}

std::optional<SubtitleLedger::Entry> SubtitleLedger::entry(const QString& fileID) const
{
    const auto found = m_entries.constFind(fileID);
    return found == m_entries.cend() ? std::nullopt : std::optional(*found);
}

void SubtitleLedger::record(State state, const QString& fileID, const QDateTime& date)
{
    // Replaces any earlier entry of the file: just the latest attempt is remembered.
    m_entries.insert(fileID, Entry { state, date });
    changed();
}

void SubtitleLedger::forget(const QString& fileID)
{
    // An id without an entry still schedules a save.
    m_entries.remove(fileID);
    changed();
}

void SubtitleLedger::forgetAll()
{
    m_entries.clear();
    changed();
}

void SubtitleLedger::changed()
{
    // With the default delay, a record at 0 ms arms the timer and one at 1500 ms joins the same
    // write at 2000 ms.
    m_dirty = true;
    // Not restarted by later changes: a steady stream of records still saves every interval.
    if (!m_saveTimer.isActive())
        m_saveTimer.start();
}

void SubtitleLedger::save()
{
    // flush comes here too, before the timer has run out. Stopping it gives the next change a full
    // interval instead of the remainder of this one.
    m_saveTimer.stop();
    if (!m_dirty)
        return;
    // Cleared when the entries are handed over, not when they reach the disk: only flush tells
    // that the writes have ended. The writer gets copies of the path and the hash, so later
    // changes do not reach a write under way.
    m_dirty = false;
    // Which files have subtitles says what the library holds: readable by the user alone.
    Background::start(
        [path = m_path, entries = m_entries] { (void)PrivateFile::write(path, bookOf(entries)); }, m_writer);
}

void SubtitleLedger::flush()
{
    // The order matters: waiting first would return before the last snapshot was written.
    save();
    m_writer.waitForDone();
}
