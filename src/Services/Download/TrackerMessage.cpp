/*
 * Sorts a tracker's raw announce text by searching it for known fragments and numbers; the
 * functions keep nothing from one call to the next but a constant list of markers. readable() asks
 * ratioShortfall() first, then tries fragments in a fixed order, and quotes the text when none
 * fits. isUnreachable() uses its own marker list, and allUnreachable() applies it to the failures
 * among several results.
 */
#include "Services/Download/TrackerMessage.h"

#include "Design/Format.h"

#include <QList>

namespace {

// Each marker must be in lower case, because isUnreachable() searches a lowered copy of the text.
const QStringList& unreachableMarkers()
{
    static const QStringList markers { QStringLiteral("connection failed"), QStringLiteral("could not connect"),
        QStringLiteral("connection refused"), QStringLiteral("connection timed out"), QStringLiteral("timed out"),
        QStringLiteral("timeout"), QStringLiteral("no route to host"), QStringLiteral("network is unreachable"),
        QStringLiteral("host unreachable"), QStringLiteral("name or service not known"),
        QStringLiteral("could not resolve"), QStringLiteral("temporary failure in name"), QStringLiteral("dns"),
        QStringLiteral("operation timed out") };
    return markers;
}

bool containsAny(const QString& text, std::initializer_list<const char*> fragments)
{
    for (const char* fragment : fragments) {
        if (text.contains(QLatin1String(fragment)))
            return true;
    }
    return false;
}

// The numbers of a text: maximal runs of digits and points that read as decimals.
QList<double> numbersIn(const QString& text)
{
    QList<double> numbers;
    QString run;
    // Ends the current run. One that is no decimal, such as "1.2.3", is dropped whole rather than
    // split.
    auto flush = [&] {
        bool ok = false;
        const double value = run.toDouble(&ok);
        if (!run.isEmpty() && ok)
            numbers.append(value);
        run.clear();
    };
    for (const QChar c : text) {
        // isDigit() also accepts the digits of other scripts, so the range check keeps the run to
        // ASCII.
        if (c.isDigit() && c.unicode() < 128)
            run += c;
        else if (c == QLatin1Char('.'))
            run += c;
        else
            flush();
    }
    // A number at the very end of the text has no character after it to close its run.
    flush();
    return numbers;
}

} // namespace

namespace TrackerMessage {

// Takes the first number left as the current ratio and the second as the required one: "Ratio
// 0.45, minimum 1.0" gives 0.45 and 1.0.
std::optional<RatioAlert> ratioShortfall(const QString& announceResult)
{
    if (!announceResult.toLower().contains(QLatin1String("ratio")))
        return std::nullopt;
    QList<double> ratios;
    for (double number : numbersIn(announceResult)) {
        // Larger numbers, such as an id of 12345, must not take the place of a ratio.
        if (number >= 0 && number < 100)
            ratios.append(number);
    }
    if (ratios.size() < 2 || ratios[1] <= 0)
        return std::nullopt;
    return RatioAlert { ratios[0], ratios[1] };
}

QString readable(const QString& announceResult)
{
    if (const auto ratio = ratioShortfall(announceResult)) {
        return QStringLiteral(
            "Ratio insuffisant : %1, le tracker en exige %2. Partagez avant de télécharger à nouveau.")
            .arg(Format::decimal(ratio->current, 2), Format::decimal(ratio->required, 2));
    }
    const QString lower = announceResult.toLower();
    // The order decides when several fragments match: "connection forbidden" is told as a refusal,
    // not as an unreachable tracker.
    if (containsAny(lower, { "403", "forbidden" }))
        return QStringLiteral("Le tracker refuse l'annonce (403) — cette source demande sans doute un compte.");
    if (containsAny(lower, { "could not connect", "connection" }))
        return QStringLiteral("Tracker injoignable — la source est peut‑être hors service.");
    if (lower.contains(QLatin1String("unregistered")))
        return QStringLiteral("Publication inconnue du tracker — elle a été retirée.");
    if (lower.contains(QLatin1String("404")))
        return QStringLiteral("Tracker introuvable (404).");
    return QStringLiteral("Le tracker répond : ") + announceResult;
}

bool isUnreachable(const QString& announceResult)
{
    const QString lower = announceResult.toLower();
    for (const QString& marker : unreachableMarkers()) {
        if (lower.contains(marker))
            return true;
    }
    return false;
}

bool allUnreachable(const QStringList& announceResults)
{
    bool anyFailure = false;
    for (const QString& result : announceResults) {
        // Empty results and successes don't count either way: "success" with "timed out" gives
        // true, "success" alone gives false.
        if (result.isEmpty() || result.toLower() == QLatin1String("success"))
            continue;
        if (!isUnreachable(result))
            return false;
        anyFailure = true;
    }
    return anyFailure;
}

} // namespace TrackerMessage
