// Reading the HTML pages of French tracker sites: result rows, their cells, and portal pages.

#include "Models/Text.h"
#include "Models/WorkBudget.h"
#include "Platform/IcuRegex.h"
#include "Services/Download/AnswerEntries.h"
#include "Services/Download/FrenchTrackerClient.h"
#include "Services/Download/FrenchTrackerText.h"
#include "Services/Network/URL.h"

#include <algorithm>
#include <array>
#include <unicode/regex.h>

namespace {

/// The detail link of the usual template: "/detail/<number>", or a section name, anything, then
/// "/<number>/<name>.html"; absolute or from "/".
const QString DetailLink = QStringLiteral(
    R"re((?:https?://[^"]+)?/(?:detail/\d+|(?:film|serie|jeux|musique|ebook)[^"]*/\d+/[^"]+\.html))re");

/// Compiled once, matching case as written, the dot matching line breaks.
std::unique_ptr<icu::RegexPattern> compiled(const QString& pattern)
{
    return IcuRegex::compiledExactCase(QStringLiteral("(?s)") + pattern);
}

const icu::RegexPattern* detailLink()
{
    static const auto pattern = compiled(QStringLiteral("href=\"(") + DetailLink + QStringLiteral(")\""));
    return pattern.get();
}

/// Where the release name is, most trusted first: a title attribute before or after the href, the
/// link's text, then its inner HTML.
const std::array<const icu::RegexPattern*, 4>& titleFinders()
{
    static const auto before
        = compiled(QStringLiteral(R"re(<a[^>]*title="([^"]+)"[^>]*href=")re") + DetailLink + QLatin1Char('"'));
    static const auto after = compiled(
        QStringLiteral(R"re(<a[^>]*href=")re") + DetailLink + QStringLiteral(R"re("[^>]*title="([^"]+)")re"));
    static const auto text
        = compiled(QStringLiteral(R"re(<a[^>]*href=")re") + DetailLink + QStringLiteral(R"re("[^>]*>([^<]+))re"));
    static const auto inner
        = compiled(QStringLiteral(R"re(<a[^>]*href=")re") + DetailLink + QStringLiteral(R"re("[^>]*>(.*?)</a>)re"));
    static const std::array<const icu::RegexPattern*, 4> finders { before.get(), after.get(), text.get(), inner.get() };
    return finders;
}

const icu::RegexPattern* sizeText()
{
    // Case ignored: "1,4 Go", "700 MB", "2 GiB", "512 o".
    return IcuRegex::cached(QStringLiteral(R"re(^\d+([.,]\d+)?\s*(o|B|[KMGT]i?[oB])$)re"));
}

/// The text without its tags (every "<…>" holding at least one character).
QString withoutTags(QStringView text)
{
    QString kept;
    kept.reserve(text.size());
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(u'<', from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'>', open + 1);
        if (close < 0)
            break;
        if (close == open + 1) {
            // "<>" is no tag: both characters stay.
            kept.append(text.sliced(from, close - from));
            from = close;
            continue;
        }
        kept.append(text.sliced(from, open - from));
        from = close + 1;
    }
    kept.append(text.sliced(from));
    return kept;
}

std::optional<QString> rawTitle(QStringView row)
{
    const auto& finders = titleFinders();
    for (std::size_t i = 0; i < finders.size(); ++i) {
        const std::optional<IcuRegex::UnitMatch> match = IcuRegex::firstMatch(finders[i], row);
        if (!match)
            continue;
        const QString& title = match->groups.at(1);
        return i + 1 == finders.size() ? withoutTags(title) : title;
    }
    return std::nullopt;
}

/// A cell's digits (any script's, separators dropped) as one count; none without digits or when
/// they are not ASCII or do not fit.
std::optional<qint64> countIn(const QString& cell)
{
    QString digits = cell;
    digits.removeIf([](QChar c) { return !c.isNumber(); });
    if (digits.isEmpty() || std::any_of(digits.begin(), digits.end(), [](QChar c) { return c > u'9'; }))
        return std::nullopt;
    bool read = false;
    const qint64 value = digits.toLongLong(&read);
    return read ? std::optional(value) : std::nullopt;
}

std::optional<FrenchTrackerClient::Row> rowOf(QStringView candidate)
{
    const std::optional<IcuRegex::UnitMatch> link = IcuRegex::firstMatch(detailLink(), candidate);
    const std::optional<QString> raw = link ? rawTitle(candidate) : std::nullopt;
    if (!raw)
        return std::nullopt;
    using namespace FrenchTrackerText;
    FrenchTrackerClient::Row row { link->groups.at(1),
        ReleaseResult::cutTitle(releaseNameOnly(squeezedWhitespace(decodedEntities(*raw)))) };
    if (row.title.isEmpty())
        return std::nullopt;
    const QStringList cells = FrenchTrackerClient::cells(candidate);
    const auto size = std::find_if(
        cells.begin(), cells.end(), [](const QString& cell) { return IcuRegex::firstMatch(sizeText(), cell); });
    if (size == cells.end())
        return std::nullopt;
    row.size = *size;
    std::vector<int> counts;
    for (auto cell = size + 1; cell != cells.end() && counts.size() < 2; ++cell) {
        if (const std::optional<qint64> count = countIn(*cell))
            counts.push_back(SourceNumbers::count(*count));
    }
    row.seeders = counts.size() > 0 ? counts[0] : 0;
    row.leechers = counts.size() > 1 ? counts[1] : 0;
    return row;
}

} // namespace

std::optional<QList<FrenchTrackerClient::Row>> FrenchTrackerClient::rows(QStringView page, qint64 steps)
{
    // One allowance for the whole page: the step limit of each search bounds a row, not a page
    // of thousands of them.
    WorkBudget budget(steps);
    QList<Row> found;
    AnswerEntries entries;
    qsizetype index = 0;
    for (QStringView candidate : page.tokenize(u"<tr")) {
        // What comes before the first "<tr" is no row.
        if (index++ == 0)
            continue;
        if (!entries.another())
            break;
        if (const qsizetype end = candidate.indexOf(QLatin1String("</tr>")); end >= 0)
            candidate = candidate.first(end);
        if (std::optional<Row> row = rowOf(candidate.first(std::min(candidate.size(), RowLengthCap))))
            found.append(std::move(*row));
    }
    if (budget.ranOut())
        return std::nullopt;
    return found;
}

QStringList FrenchTrackerClient::cells(QStringView row)
{
    const QList<QStringView> pieces = row.split(u"<td");
    QStringList texts;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        QStringView cell = pieces.at(i);
        if (const qsizetype open = cell.indexOf(u'>'); open >= 0)
            cell = cell.sliced(open + 1);
        if (const qsizetype end = cell.indexOf(QLatin1String("</td>")); end >= 0)
            cell = cell.first(end);
        texts.append(FrenchTrackerText::decodedEntities(withoutTags(cell)).trimmed());
    }
    return texts;
}

bool FrenchTrackerClient::answers(const QList<Row>& rows, const QString& query)
{
    if (rows.isEmpty())
        return false;
    QStringList words;
    QString word;
    for (const char32_t codePoint : Text::folded(query).toUcs4()) {
        if (QChar::isLetterOrNumber(codePoint)) {
            word.append(QString::fromUcs4(&codePoint, 1));
            continue;
        }
        words.append(word);
        word.clear();
    }
    words.append(word);
    words.removeIf([](const QString& each) { return each.toUcs4().size() <= 2; });
    if (words.isEmpty())
        return true;
    return std::any_of(rows.begin(), rows.end(), [&words](const Row& row) {
        const QString title = Text::folded(row.title);
        return std::any_of(words.begin(), words.end(), [&title](const QString& each) { return title.contains(each); });
    });
}

std::optional<QString> FrenchTrackerClient::embeddedSite(QStringView page)
{
    // A long page is the site itself, whatever it frames; it is measured before any search.
    constexpr qsizetype PortalLength = 12'000;
    if (page.size() >= PortalLength && Text::characterCount(page) >= PortalLength)
        return std::nullopt;
    static const auto iframe = compiled(QStringLiteral(R"re(<iframe[^>]*\bsrc="(https?://[^"]+)")re"));
    const std::optional<IcuRegex::UnitMatch> match = IcuRegex::firstMatch(iframe.get(), page);
    if (!match || !URL::webAddress(match->groups.at(1)))
        return std::nullopt;
    return match->groups.at(1);
}
