/*
 * Weighs a scan's losses against the library's size and the previous count, and parses that count
 * from its stored text.
 */
#include "Persistence/PurgeGuard.h"

#include <QRegularExpression>

namespace PurgeGuard {

Verdict verdict(int existing, int losing, std::optional<int> previouslySeen)
{
    constexpr int SmallLibrary = 6;
    constexpr double TolerableLoss = 0.7;
    // Losing 7 of 10 is allowed, 8 of 10 is not. The size test comes first, so zero never divides.
    if (existing < SmallLibrary || losing < 1 || double(losing) / double(existing) <= TolerableLoss)
        return Verdict::allow;
    // An absent count equals no number, so it defers.
    if (previouslySeen == losing)
        return Verdict::confirm;
    return Verdict::defer;
}

std::optional<int> parseCount(const std::optional<QString>& stored)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    if (!stored || !wholeNumber.match(*stored).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int count = stored->toInt(&ok);
    return ok ? std::optional(count) : std::nullopt;
}

} // namespace PurgeGuard
