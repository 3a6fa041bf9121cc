/*
 * Keeps the preferences in memory and rewrites one JSON file at each change. JSON values and raw
 * bytes live in separate maps, and a setter takes its key out of the other one. A typed read tries
 * the stored value, then the registered default, then settles for zero, false or none depending on
 * the type. Public methods take m_lock, while load() and save() leave that to their callers.
 */
#include "Platform/UserDefaults.h"

#include "Platform/AppPaths.h"
#include "Platform/LogCategories.h"
#include "Platform/PrivateFile.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <limits>

namespace {

// These name the two top-level objects of the file: with another name, load() would find an
// existing file's section empty.
const QString ValuesSection = QStringLiteral("values");
const QString DataSection = QStringLiteral("data");

// Text is compared without case or outer spaces: " Yes " is true, while "on" is neither and gives
// none, which sends the reader on to the default.
std::optional<bool> asBool(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    if (value.isString()) {
        const QString text = value.toString().trimmed().toLower();
        if (text == u"true" || text == u"yes" || text == u"1")
            return true;
        if (text == u"false" || text == u"no" || text == u"0")
            return false;
    }
    return std::nullopt;
}

std::optional<double> asDouble(const QJsonValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    if (value.isString()) {
        bool ok = false;
        // QString reads numbers in the C locale, whatever the user's: "1.5" is taken, "1,5" is
        // not.
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

std::optional<qint64> asInteger(const QJsonValue& value)
{
    // A whole number is taken exactly (no trip through a double); a fraction is truncated.
    constexpr qint64 NotWhole = std::numeric_limits<qint64>::min();
    // toInteger() gives back its argument when the number is not a whole one that fits, hence a
    // marker at the very end of the range. Text never comes this way: "12.9" goes through
    // asDouble() and gives 12.
    if (value.isDouble() && value.toInteger(NotWhole) != NotWhole)
        return value.toInteger();
    const std::optional<double> number = asDouble(value);
    // The bound lies just under 2^63 (about 9.223e18), past which converting a double to qint64 is
    // undefined. Infinities and NaN, which text can spell, are refused as well.
    if (!number || !std::isfinite(*number) || std::abs(*number) >= 9.2e18)
        return std::nullopt;
    return qint64(std::trunc(*number));
}

// No conversion here: a stored number is not turned into text, and counts as a value of the wrong
// kind.
std::optional<QString> asString(const QJsonValue& value)
{
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<QStringList> asStringList(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList texts;
    for (const QJsonValue& element : value.toArray()) {
        // One element of another kind refuses the whole list rather than shortening it. An empty
        // array is still a list, not none.
        if (!element.isString())
            return std::nullopt;
        texts.append(element.toString());
    }
    return texts;
}

std::optional<QJsonObject> asDictionary(const QJsonValue& value)
{
    return value.isObject() ? std::optional(value.toObject()) : std::nullopt;
}

} // namespace

UserDefaults::UserDefaults(QString filePath)
    : m_filePath(std::move(filePath))
{
    // No lock is needed yet: no other thread can know the object while it is being built.
    load();
}

QString UserDefaults::defaultFilePath()
{
    return AppPaths::configDirectory() + QStringLiteral("/preferences.json");
}

// Defaults stay in memory and are never saved, so a default changed in the program reaches whoever
// has not set the key. Registering a key again replaces its default.
void UserDefaults::registerDefaults(const QJsonObject& defaults)
{
    QMutexLocker locker(&m_lock);
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        m_registered.insert(it.key(), it.value());
}

// Tells whether a value was stored: a key that only has a registered default is not contained.
bool UserDefaults::contains(const QString& key) const
{
    QMutexLocker locker(&m_lock);
    return m_values.contains(key) || m_data.contains(key);
}

// A stored value that cannot be converted is passed over, not reported: with "abc" stored and 5
// registered, integerValue() gives 5. A key missing from the defaults yields an undefined value,
// which every converter turns into none.
template <typename T, typename Convert>
std::optional<T> UserDefaults::firstOfKind(const QString& key, Convert convert) const
{
    QMutexLocker locker(&m_lock);
    if (const auto stored = m_values.find(key); stored != m_values.end()) {
        if (std::optional<T> value = convert(*stored))
            return value;
    }
    return convert(m_registered.value(key));
}

bool UserDefaults::boolValue(const QString& key) const
{
    return firstOfKind<bool>(key, asBool).value_or(false);
}

qint64 UserDefaults::integerValue(const QString& key) const
{
    return firstOfKind<qint64>(key, asInteger).value_or(0);
}

double UserDefaults::doubleValue(const QString& key) const
{
    return firstOfKind<double>(key, asDouble).value_or(0.0);
}

std::optional<QString> UserDefaults::stringValue(const QString& key) const
{
    return firstOfKind<QString>(key, asString);
}

std::optional<QStringList> UserDefaults::stringListValue(const QString& key) const
{
    return firstOfKind<QStringList>(key, asStringList);
}

std::optional<QJsonObject> UserDefaults::dictionaryValue(const QString& key) const
{
    return firstOfKind<QJsonObject>(key, asDictionary);
}

// Bytes have no registered default: only what setData() stored, or load() read, is found.
std::optional<QByteArray> UserDefaults::dataValue(const QString& key) const
{
    QMutexLocker locker(&m_lock);
    const auto stored = m_data.find(key);
    return stored == m_data.end() ? std::nullopt : std::optional(*stored);
}

void UserDefaults::setValue(const QString& key, const QJsonValue& value)
{
    // Null means removal. This comes before the locker because remove() takes the same lock, and a
    // plain mutex locked twice by one thread would never be obtained.
    if (value.isNull() || value.isUndefined()) {
        remove(key);
        return;
    }
    QMutexLocker locker(&m_lock);
    m_data.remove(key);
    m_values.insert(key, value);
    save();
}

void UserDefaults::setData(const QString& key, const QByteArray& data)
{
    QMutexLocker locker(&m_lock);
    m_values.remove(key);
    m_data.insert(key, data);
    save();
}

void UserDefaults::remove(const QString& key)
{
    QMutexLocker locker(&m_lock);
    // An unknown key changes nothing, so the file is not written again.
    if (!m_values.contains(key) && !m_data.contains(key))
        return;
    m_values.remove(key);
    m_data.remove(key);
    save();
}

void UserDefaults::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    QJsonParseError error;
    // A file that exists but cannot be opened gives an empty document, and is then treated like
    // one that holds no JSON object.
    const QJsonDocument document
        = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &error) : QJsonDocument();
    file.close();
    if (!document.isObject()) {
        // Kept aside rather than overwritten by the next change, so that nothing is lost for good.
        const QString aside = m_filePath + QStringLiteral(".illisible-")
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
        QFile::rename(m_filePath, aside);
        qCWarning(lcSettings) << "Réglages illisibles, mis de côté dans" << aside;
        return;
    }
    // A section that is missing or of another kind reads as an empty object.
    m_values = document.object().value(ValuesSection).toObject();
    const QJsonObject data = document.object().value(DataSection).toObject();
    for (auto it = data.begin(); it != data.end(); ++it) {
        if (auto bytes = QByteArray::fromBase64Encoding(it.value().toString().toLatin1()))
            m_data.insert(it.key(), *bytes);
    }
}

// The caller holds m_lock. The whole file is written each time, and a failure is only logged: the
// change stays in memory and goes out with the next save that succeeds.
void UserDefaults::save() const
{
    QJsonObject data;
    // JSON has no type for raw bytes, so they are written as base64 text, which load() decodes:
    // the bytes "abc" become "YWJj".
    for (auto it = m_data.begin(); it != m_data.end(); ++it)
        data.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
    const QJsonObject root { { ValuesSection, m_values }, { DataSection, data } };

    // The user's own folders and keys are in there: readable by the user alone.
    if (const Result<Done, QString> written = PrivateFile::write(m_filePath, QJsonDocument(root).toJson()); !written)
        qCWarning(lcSettings).noquote() << "Réglages non enregistrés :" << written.error();
}
