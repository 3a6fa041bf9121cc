#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <optional>

/// The user's preferences: one JSON file of typed values (Boolean, number, text, list, dictionary,
/// binary data) in the configuration folder, rewritten atomically at every change, with registered
/// fallback values kept in memory only. Shared by reference: the settings object and the services
/// that keep keys of their own read and write the same store. Safe on any thread.
class UserDefaults
{
public:
    explicit UserDefaults(QString filePath = defaultFilePath());

    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    /// "preferences.json" in AppPaths::configDirectory().
    [[nodiscard]] static QString defaultFilePath();

    /// Values that answer a read of a key holding no stored value of the kind asked; never written.
    void registerDefaults(const QJsonObject& defaults);

    /// Whether a value (of any kind) is stored under the key; registered values do not count.
    [[nodiscard]] bool contains(const QString& key) const;

    // Typed reads. A stored value that cannot serve the kind asked is passed over for the registered
    // one; with neither, a Boolean or number reads false or 0 and the other kinds read nothing.
    [[nodiscard]] bool boolValue(const QString& key) const;
    [[nodiscard]] qint64 integerValue(const QString& key) const;
    [[nodiscard]] double doubleValue(const QString& key) const;
    [[nodiscard]] std::optional<QString> stringValue(const QString& key) const;
    [[nodiscard]] std::optional<QStringList> stringListValue(const QString& key) const;
    [[nodiscard]] std::optional<QJsonObject> dictionaryValue(const QString& key) const;
    [[nodiscard]] std::optional<QByteArray> dataValue(const QString& key) const;

    /// Stores a Boolean, number, text, list or dictionary (a null value removes the key).
    void setValue(const QString& key, const QJsonValue& value);
    void setData(const QString& key, const QByteArray& data);
    void remove(const QString& key);

private:
    void load();
    void save() const;
    template <typename T, typename Convert>
    [[nodiscard]] std::optional<T> firstOfKind(const QString& key, Convert convert) const;

    const QString m_filePath;
    QJsonObject m_values; ///< stored values other than binary data
    QHash<QString, QByteArray> m_data; ///< stored binary values
    QJsonObject m_registered;
    mutable QMutex m_lock;
};
