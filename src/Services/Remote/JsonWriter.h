#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <optional>

/// Compact JSON written straight into bytes, for the documents the phone reads. Optional members
/// without a value are left out, never written as null; a number that is not finite is left out
/// where optional and written 0 where required; doubles take their shortest exact form; dates are
/// UTC with whole seconds ("2026-12-11T19:52:00Z"). Qt's document classes build a tree first,
/// which costs several times the whole library's encoding.
class JsonWriter
{
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    /// The name of the next member; its value follows.
    void key(QLatin1StringView name);

    void value(const QString& text);
    void value(qint64 number);
    void value(int number) { value(qint64(number)); }
    void value(double number);
    void value(bool flag);
    void value(const QDateTime& date);

    template <typename T> void member(QLatin1StringView name, const T& v)
    {
        key(name);
        value(v);
    }
    template <typename T> void member(QLatin1StringView name, const std::optional<T>& v)
    {
        if (v && present(*v))
            member(name, *v);
    }
    /// A whole object of named members, in order: `object("id"_L1, id, "nom"_L1, nom)`.
    template <typename... NamesAndValues> void object(const NamesAndValues&... namesAndValues)
    {
        static_assert(sizeof...(NamesAndValues) % 2 == 0, "each member needs a name and a value");
        beginObject();
        if constexpr (sizeof...(NamesAndValues) > 0)
            members(namesAndValues...);
        endObject();
    }
    /// An array member; each element writes itself through `write(JsonWriter&) const`, or is a plain value.
    template <typename T> void member(QLatin1StringView name, const QList<T>& list)
    {
        key(name);
        array(list);
    }
    template <typename T> void array(const QList<T>& list)
    {
        beginArray();
        for (const T& element : list)
            element_(element);
        endArray();
    }

    /// Room for `bytes` of output, taken at once instead of in doublings.
    void reserve(qsizetype bytes) { m_out.reserve(bytes); }
    /// The bytes written so far; the writer starts again empty.
    [[nodiscard]] QByteArray take();
    /// A whole document: an object with `write(JsonWriter&) const`, or a list of them.
    template <typename T> [[nodiscard]] static QByteArray document(const T& root)
    {
        JsonWriter writer;
        writer.element_(root);
        return writer.take();
    }

private:
    template <typename T, typename... Rest> void members(QLatin1StringView name, const T& v, const Rest&... rest)
    {
        member(name, v);
        if constexpr (sizeof...(Rest) > 0)
            members(rest...);
    }
    void separate();
    void string(QByteArrayView utf8);
    template <typename T> static bool present(const T&) { return true; }
    static bool present(double number);

    template <typename T> void element_(const T& element)
    {
        if constexpr (requires { element.write(*this); }) {
            element.write(*this);
        } else if constexpr (requires { array(element); }) {
            array(element);
        } else {
            separate();
            value(element);
        }
    }

    QByteArray m_out;
    bool m_afterValue = false; ///< the next member or element needs a comma first
};
