#pragma once

#include <QString>
#include <vector>

/// A text with its user-perceived characters (extended grapheme clusters) located, so that
/// positions and lengths can be counted as the user sees them while slicing stays in UTF-16.
class GraphemeText
{
public:
    explicit GraphemeText(QString text);

    [[nodiscard]] const QString& text() const { return m_text; }
    /// Number of user-perceived characters.
    [[nodiscard]] qsizetype length() const;
    /// Position of the character that holds the code unit at `unit` (the length at the end).
    [[nodiscard]] qsizetype position(qsizetype unit) const;
    /// Position just past the character that holds the code unit before `unit`.
    [[nodiscard]] qsizetype endPosition(qsizetype unit) const;
    /// UTF-16 offset of the character at `position` (the text's size at or beyond the end).
    [[nodiscard]] qsizetype unitOffset(qsizetype position) const;
    /// Whether the character at `position` is exactly one U+0020 space.
    [[nodiscard]] bool isSpaceAt(qsizetype position) const;
    /// The text from the character at `position` to the end.
    [[nodiscard]] QString from(qsizetype position) const;
    /// The first `count` characters.
    [[nodiscard]] QString left(qsizetype count) const;

    /// Number of user-perceived characters of a text.
    [[nodiscard]] static qsizetype lengthOf(const QString& text);
    /// The longest start of the text within `maximumUnits` UTF-16 code units that ends between two
    /// user-perceived characters: the text itself when it is no longer. Costs the bound, not the text.
    [[nodiscard]] static QString startWithin(const QString& text, qsizetype maximumUnits);

private:
    QString m_text;
    // Offset of each character's first code unit; empty when every code unit is a character of
    // its own, which holds for nearly every file name and spares the break iterator.
    std::vector<qsizetype> m_starts;
};
