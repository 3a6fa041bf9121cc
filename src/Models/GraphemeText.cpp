#include "Models/GraphemeText.h"

#include <algorithm>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

namespace {

// Below U+0300 no character extends another, save CR LF: there each code unit is a character.
bool eachUnitIsACharacter(const QString& text)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (units[i] >= 0x300 || (units[i] == u'\r' && i + 1 < text.size() && units[i + 1] == u'\n'))
            return false;
    }
    return true;
}

// Break iterators are costly to make and may not be shared between threads: one per thread.
icu::BreakIterator* characterIterator()
{
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

std::vector<qsizetype> characterStarts(const QString& text)
{
    std::vector<qsizetype> starts;
    icu::BreakIterator* iterator = characterIterator();
    if (iterator == nullptr) {
        for (qsizetype i = 0; i < text.size(); ++i)
            starts.push_back(i);
        return starts;
    }
    const icu::UnicodeString alias(false, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    iterator->setText(alias);
    for (int32_t at = iterator->first(); at != icu::BreakIterator::DONE && at < text.size(); at = iterator->next())
        starts.push_back(at);
    iterator->setText(icu::UnicodeString());
    return starts;
}

} // namespace

GraphemeText::GraphemeText(QString text)
    : m_text(std::move(text))
{
    if (!eachUnitIsACharacter(m_text))
        m_starts = characterStarts(m_text);
}

qsizetype GraphemeText::length() const
{
    return m_starts.empty() ? m_text.size() : qsizetype(m_starts.size());
}

qsizetype GraphemeText::position(qsizetype unit) const
{
    if (unit >= m_text.size())
        return length();
    if (m_starts.empty())
        return std::max<qsizetype>(unit, 0);
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), unit);
    return std::max<qsizetype>(after - m_starts.begin() - 1, 0);
}

qsizetype GraphemeText::endPosition(qsizetype unit) const
{
    if (unit >= m_text.size())
        return length();
    return unit <= 0 ? 0 : position(unit - 1) + 1;
}

qsizetype GraphemeText::unitOffset(qsizetype position) const
{
    if (position >= length())
        return m_text.size();
    if (position <= 0)
        return 0;
    return m_starts.empty() ? position : m_starts[std::size_t(position)];
}

bool GraphemeText::isSpaceAt(qsizetype position) const
{
    const qsizetype start = unitOffset(position);
    return start < m_text.size() && m_text.at(start) == u' ' && unitOffset(position + 1) == start + 1;
}

QString GraphemeText::from(qsizetype position) const
{
    return m_text.sliced(unitOffset(position));
}

QString GraphemeText::left(qsizetype count) const
{
    return m_text.first(unitOffset(count));
}

qsizetype GraphemeText::lengthOf(const QString& text)
{
    return GraphemeText(text).length();
}

QString GraphemeText::startWithin(const QString& text, qsizetype maximumUnits)
{
    if (text.size() <= maximumUnits)
        return text;
    if (maximumUnits <= 0)
        return {};
    // Whether a character ends at the bound depends on what lies before it and just after it: the
    // iterator reads a window a little past the bound, never the rest of a long text.
    constexpr qsizetype LookAhead = 64;
    qsizetype end = maximumUnits;
    // ICU takes a place inside a surrogate pair for the pair's start, and looks before that.
    if (text.at(end).isLowSurrogate() && text.at(end - 1).isHighSurrogate())
        --end;
    icu::BreakIterator* iterator = characterIterator();
    if (iterator == nullptr)
        return text.first(end);
    const qsizetype window = std::min(text.size(), maximumUnits + LookAhead);
    const icu::UnicodeString alias(false, reinterpret_cast<const UChar*>(text.utf16()), int32_t(window));
    iterator->setText(alias);
    if (!iterator->isBoundary(int32_t(end)))
        end = std::max<qsizetype>(iterator->preceding(int32_t(end)), 0);
    iterator->setText(icu::UnicodeString());
    return text.first(end);
}
