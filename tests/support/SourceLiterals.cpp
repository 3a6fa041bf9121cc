#include "SourceLiterals.h"

namespace SourceLiterals {

namespace {

bool isIdentifierCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

/// Walks a source file once, from literal to literal.
class Scanner
{
public:
    Scanner(QStringView source, Language language)
        : m_source(source)
        , m_qml(language == Language::qml)
    {
    }

    QList<Literal> literals()
    {
        QList<Literal> found;
        while (m_at < m_source.size()) {
            const QChar c = m_source.at(m_at);
            if (startsWith(u"//"))
                skipPast(u"\n");
            else if (startsWith(u"/*"))
                skipPast(u"*/");
            else if (c == u'"' || (m_qml && c == u'\''))
                found.append(literal(c));
            else if (c == u'\'' && !isDigitSeparator())
                (void)quoted(c);
            else
                ++m_at;
        }
        return found;
    }

private:
    [[nodiscard]] bool startsWith(QStringView text) const { return m_source.sliced(m_at).startsWith(text); }

    void skipPast(QStringView end)
    {
        const qsizetype found = m_source.indexOf(end, m_at + 1);
        m_at = found < 0 ? m_source.size() : found + end.size();
    }

    /// The identifier that ends where the quote at `m_at` starts ("u8", "R", "QStringLiteral(" has none).
    [[nodiscard]] QStringView prefix() const
    {
        qsizetype start = m_at;
        while (start > 0 && isIdentifierCharacter(m_source.at(start - 1)))
            --start;
        return m_source.sliced(start, m_at - start);
    }

    // 65'536: a quote inside a number separates digits.
    [[nodiscard]] bool isDigitSeparator() const
    {
        const QStringView before = prefix();
        return !before.isEmpty() && before != u"u" && before != u"U" && before != u"L" && before != u"u8";
    }

    /// The text between the quote at `m_at` and the next unescaped one on the same line; moves past it.
    QString quoted(QChar quote)
    {
        const qsizetype start = m_at + 1;
        qsizetype end = start;
        while (end < m_source.size() && m_source.at(end) != quote && m_source.at(end) != u'\n')
            end += m_source.at(end) == u'\\' ? 2 : 1;
        end = std::min(end, m_source.size());
        m_at = end + 1;
        return m_source.sliced(start, end - start).toString();
    }

    Literal literal(QChar quote)
    {
        if (!m_qml && prefix().endsWith(u'R')) {
            skipRawString();
            return {};
        }
        Literal found { lineAt(m_at), quoted(quote) };
        while (!m_qml && nextIsAdjacentLiteral())
            found.text += quoted(u'"');
        return found;
    }

    // R"delimiter( … )delimiter"
    void skipRawString()
    {
        const qsizetype open = m_source.indexOf(u'(', m_at);
        const QString close = u')' + m_source.sliced(m_at + 1, open - m_at - 1).toString() + u'"';
        skipPast(close);
    }

    /// Whether only blanks (and a literal's suffix or prefix) stand between here and a next literal;
    /// leaves `m_at` on its quote when so.
    bool nextIsAdjacentLiteral()
    {
        qsizetype at = m_at;
        while (at < m_source.size() && isIdentifierCharacter(m_source.at(at)))
            ++at; // a user-defined suffix: "…"_s
        while (at < m_source.size() && m_source.at(at).isSpace())
            ++at;
        qsizetype quote = at;
        while (quote < m_source.size() && isIdentifierCharacter(m_source.at(quote)))
            ++quote;
        const QStringView between = m_source.sliced(at, quote - at);
        const bool adjacent = quote < m_source.size() && m_source.at(quote) == u'"'
            && (between.isEmpty() || between == u"u" || between == u"u8" || between == u"U" || between == u"L");
        if (adjacent)
            m_at = quote;
        return adjacent;
    }

    int lineAt(qsizetype at)
    {
        m_line += int(m_source.sliced(m_counted, at - m_counted).count(u'\n'));
        m_counted = at;
        return m_line;
    }

    QStringView m_source;
    bool m_qml;
    qsizetype m_at = 0;
    qsizetype m_counted = 0;
    int m_line = 1;
};

} // namespace

QList<Literal> in(QStringView source, Language language)
{
    QList<Literal> literals = Scanner(source, language).literals();
    literals.removeIf([](const Literal& literal) { return literal.line == 0; }); // raw strings
    return literals;
}

} // namespace SourceLiterals
