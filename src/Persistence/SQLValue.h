#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <variant>

/// A value bound to or read from a statement, one of SQLite's storage classes.
class SQLValue
{
public:
    enum class Type { Integer, Real, Text, Blob, Null };

    SQLValue() = default; // null

    [[nodiscard]] static SQLValue integer(qint64 value) { return SQLValue(value); }
    [[nodiscard]] static SQLValue real(double value) { return SQLValue(value); }
    [[nodiscard]] static SQLValue text(QString value) { return SQLValue(std::move(value)); }
    [[nodiscard]] static SQLValue blob(QByteArray value) { return SQLValue(std::move(value)); }
    [[nodiscard]] static SQLValue null() { return {}; }

    // The program's values as the database stores them: Booleans as 1 or 0, dates as Unix seconds
    // with fractions (an invalid date as NULL), lists of texts as a compact JSON array, an absent
    // optional as NULL.
    [[nodiscard]] static SQLValue from(bool value) { return integer(value ? 1 : 0); }
    [[nodiscard]] static SQLValue from(int value) { return integer(value); }
    [[nodiscard]] static SQLValue from(qint64 value) { return integer(value); }
    [[nodiscard]] static SQLValue from(double value) { return real(value); }
    [[nodiscard]] static SQLValue from(const QString& value) { return text(value); }
    [[nodiscard]] static SQLValue from(const QDateTime& value);
    [[nodiscard]] static SQLValue from(const QStringList& value);
    static SQLValue from(const char*) = delete; // would silently become a Boolean
    template <typename T> [[nodiscard]] static SQLValue from(const std::optional<T>& value)
    {
        return value ? from(*value) : null();
    }

    [[nodiscard]] Type type() const;
    [[nodiscard]] const qint64* asInteger() const { return std::get_if<qint64>(&m_value); }
    [[nodiscard]] const double* asReal() const { return std::get_if<double>(&m_value); }
    [[nodiscard]] const QString* asText() const { return std::get_if<QString>(&m_value); }
    [[nodiscard]] const QByteArray* asBlob() const { return std::get_if<QByteArray>(&m_value); }
    [[nodiscard]] bool isNull() const { return type() == Type::Null; }

    bool operator==(const SQLValue&) const = default;

private:
    template <typename T>
    explicit SQLValue(T value)
        : m_value(std::move(value))
    {
    }

    std::variant<std::monostate, qint64, double, QString, QByteArray> m_value;
};
