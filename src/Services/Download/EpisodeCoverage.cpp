/*
 * Decides from names alone whether an episode is already covered. Names are lower-cased with dots
 * turned into spaces, then one shared scan finds a tag and lets the caller judge the character
 * after it. The exact episode code is tried first, the bare season tag second.
 */
#include "Services/Download/EpisodeCoverage.h"

namespace {

// Every place `tag` occurs in `text` such that no digit follows; `then` is the character after it.
template <typename Accept> bool occursWithoutDigitAfter(const QString& text, const QString& tag, Accept accept)
{
    // The scan goes on after a rejected hit: in "s03e050 s03e05" the first "s03e05" is followed by
    // 0, the second by the end of the text, which gives a null QChar and passes.
    for (qsizetype at = text.indexOf(tag); at >= 0; at = text.indexOf(tag, at + 1)) {
        const qsizetype after = at + tag.size();
        const QChar next = after < text.size() ? text.at(after) : QChar();
        if (!next.isDigit() && accept(next))
            return true;
    }
    return false;
}

QString episodeCoverageNormalised(const QString& name)
{
    QString text = name.toLower();
    text.replace(QLatin1Char('.'), QLatin1Char(' '));
    return text;
}

} // namespace

namespace EpisodeCoverage {

QString code(int season, int episode)
{
    return QStringLiteral("s%1e%2").arg(season, 2, 10, QLatin1Char('0')).arg(episode, 2, 10, QLatin1Char('0'));
}

bool mentions(const QString& name, const QString& code)
{
    return occursWithoutDigitAfter(episodeCoverageNormalised(name), code.toLower(), [](QChar) { return true; });
}

bool isAlreadyComing(int season, const QString& code, const QStringList& pending)
{
    const QString tag = QStringLiteral("s%1").arg(season, 2, 10, QLatin1Char('0'));
    for (const QString& name : pending) {
        if (mentions(name, code))
            return true;
        const QString text = episodeCoverageNormalised(name);
        // "show s03 1080p" is a pack for season 3; "show s03e04" is not.
        const bool anyEpisode = occursWithoutDigitAfter(text, tag, [](QChar next) { return next == QLatin1Char('e'); });
        if (!anyEpisode && occursWithoutDigitAfter(text, tag, [](QChar) { return true; }))
            return true;
    }
    return false;
}

} // namespace EpisodeCoverage
