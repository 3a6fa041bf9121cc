#pragma once

#include <QString>
#include <QStringView>
#include <span>

/// The ISO 639 language codes that file names and tracks write: the two-letter codes of ISO 639-1
/// and the three-letter codes ISO 639-2 gives the same languages, terminology ("fra") and
/// bibliographic ("fre"). The three-letter codes of languages without a two-letter one are left
/// out: among them are English words ("man", "new", "war"). Pure, any thread.
namespace LanguageCodes {

/// A language whose two three-letter codes differ.
struct Differing
{
    const char* twoLetter;
    const char* terminology;
    const char* bibliographic;
};

/// Every language whose bibliographic code is not its terminology one.
[[nodiscard]] std::span<const Differing> differing();

/// Whether `code`, in any case, is one of those codes.
[[nodiscard]] bool isIso639(QStringView code);

} // namespace LanguageCodes
