#include "Platform/IcuRegex.h"

#include "Models/WorkBudget.h"

#include <mutex>
#include <unicode/regex.h>
#include <unordered_map>

namespace IcuRegex {

namespace {

// Steps of the match engine (each about ten thousand operations) that one search may take:
// ample for any name, far too few for catastrophic backtracking to stall a scan.
constexpr int32_t SearchStepLimit = 50;
// Patterns a thread finds by their text's address; the program has a few dozen.
constexpr std::size_t MaximumKnownPerThread = 512;

// Called by the engine at each of its steps; stopping the search spends nothing more.
UBool takeEngineStep(const void*, int32_t)
{
    return WorkBudget::takeStep();
}

std::unique_ptr<icu::RegexPattern> compile(const QString& pattern, uint32_t flags)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError where;
    const icu::UnicodeString source(false, reinterpret_cast<const UChar*>(pattern.utf16()), int32_t(pattern.size()));
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(source, flags, where, status));
    return U_SUCCESS(status) ? std::move(compiled) : nullptr;
}

// A matcher may not be shared between threads, and making one per search costs more than the
// search itself on a short name: each thread keeps one per pattern (patterns are never freed).
icu::RegexMatcher* matcherFor(const icu::RegexPattern* pattern)
{
    thread_local std::unordered_map<const icu::RegexPattern*, std::unique_ptr<icu::RegexMatcher>> matchers;
    std::unique_ptr<icu::RegexMatcher>& matcher = matchers[pattern];
    if (!matcher) {
        UErrorCode status = U_ZERO_ERROR;
        matcher.reset(pattern->matcher(status));
        if (U_SUCCESS(status))
            matcher->setTimeLimit(SearchStepLimit, status);
        if (U_SUCCESS(status))
            matcher->setMatchCallback(takeEngineStep, nullptr, status);
        if (U_FAILURE(status))
            matcher.reset();
    }
    return matcher.get();
}

UnitMatch currentMatch(const icu::RegexMatcher& matcher, QStringView text, UErrorCode& status)
{
    UnitMatch match;
    match.start = matcher.start(status);
    match.end = matcher.end(status);
    for (int32_t group = 0; group <= matcher.groupCount(); ++group) {
        const int32_t start = matcher.start(group, status);
        const int32_t end = matcher.end(group, status);
        match.groups.append(start < 0 || U_FAILURE(status) ? QString() : text.sliced(start, end - start).toString());
    }
    return match;
}

const icu::RegexPattern* sharedCopy(const QString& pattern)
{
    static std::mutex cacheLock;
    static std::unordered_map<QString, std::unique_ptr<icu::RegexPattern>> cache;
    const std::lock_guard lock(cacheLock);
    auto found = cache.find(pattern);
    if (found != cache.end())
        return found->second.get();
    std::unique_ptr<icu::RegexPattern> compiled = compile(pattern, UREGEX_CASE_INSENSITIVE);
    if (!compiled)
        return nullptr;
    return cache.emplace(pattern, std::move(compiled)).first->second.get();
}

} // namespace

const icu::RegexPattern* cached(const QString& pattern)
{
    // The patterns are constants: each thread finds its own by the text's address, which the copy
    // it keeps holds alive and unchanged, without hashing the text or taking the shared lock (the
    // scan's threads parse names side by side).
    thread_local std::unordered_map<const QChar*, std::pair<QString, const icu::RegexPattern*>> known;
    const auto found = known.find(pattern.constData());
    if (found != known.end() && found->second.first.size() == pattern.size())
        return found->second.second;
    const icu::RegexPattern* compiled = sharedCopy(pattern);
    // A pattern made afresh at each call would add an entry each time: the map stays bounded.
    if (known.size() >= MaximumKnownPerThread)
        known.clear();
    if (compiled)
        known[pattern.constData()] = { pattern, compiled };
    return compiled;
}

std::unique_ptr<icu::RegexPattern> compiledExactCase(const QString& pattern)
{
    return compile(pattern, 0);
}

std::vector<UnitMatch> matches(const icu::RegexPattern* pattern, QStringView text, std::size_t limit)
{
    icu::RegexMatcher* matcher = pattern == nullptr ? nullptr : matcherFor(pattern);
    if (matcher == nullptr || limit == 0 || !WorkBudget::takeStep())
        return {};
    const icu::UnicodeString alias(false, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    matcher->reset(alias);
    std::vector<UnitMatch> found;
    UErrorCode status = U_ZERO_ERROR;
    while (found.size() < limit && matcher->find(status) && U_SUCCESS(status))
        found.push_back(currentMatch(*matcher, text, status));
    // The matcher must not keep a reference to text it does not own.
    static const icu::UnicodeString nothing;
    matcher->reset(nothing);
    if (U_FAILURE(status))
        return {};
    return found;
}

std::optional<UnitMatch> firstMatch(const icu::RegexPattern* pattern, QStringView text)
{
    std::vector<UnitMatch> found = matches(pattern, text, 1);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

QString replaced(
    const icu::RegexPattern* pattern, QStringView text, const std::function<QString(const QString&)>& transform)
{
    // All matches are gathered before any transform runs, so a transform may match in turn.
    const std::vector<UnitMatch> found = matches(pattern, text);
    if (found.empty())
        return text.toString();
    QString rebuilt;
    rebuilt.reserve(text.size());
    qsizetype copiedUpTo = 0;
    for (const UnitMatch& match : found) {
        rebuilt.append(text.sliced(copiedUpTo, match.start - copiedUpTo));
        rebuilt.append(transform(match.groups.front()));
        copiedUpTo = match.end;
    }
    rebuilt.append(text.sliced(copiedUpTo));
    return rebuilt;
}

std::optional<int> groupInteger(const UnitMatch& match, int group)
{
    if (group < 0 || group >= match.groups.size())
        return std::nullopt;
    const QString& digits = match.groups.at(group);
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return int(value);
}

} // namespace IcuRegex
