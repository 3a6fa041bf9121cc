/*
 * Pins down how language tags are reduced, compared and converted, mostly through tables of input
 * and expected result. Tags may arrive with regions, odd case, spaces or underscores, or be absent
 * altogether, and the tests fix what each helper makes of them.
 */
#include "Services/Subtitles/LanguageTag.h"

#include <gtest/gtest.h>

namespace {

TEST(LanguageTag, Normalize)
{
    EXPECT_EQ(LanguageTag::normalize("fr-FR"), "fr");
    EXPECT_EQ(LanguageTag::normalize(" FR "), "fr");
    EXPECT_EQ(LanguageTag::normalize("pt_BR"), "pt");
    EXPECT_EQ(LanguageTag::normalize("zh-Hant-TW"), "zh");
    // With nothing before the separator the tag stays as it is instead of becoming empty.
    EXPECT_EQ(LanguageTag::normalize("-"), "-");
}

TEST(LanguageTag, Unknown)
{
    for (const char* tag : { " UND ", "undefined", "mul", "", "qaa" })
        EXPECT_TRUE(LanguageTag::isUnknown(QString(tag))) << tag;
    EXPECT_TRUE(LanguageTag::isUnknown(std::nullopt));
    // Unlike "und" or "mul", "zxx" counts as a known value.
    EXPECT_FALSE(LanguageTag::isUnknown(QString("zxx")));
}

TEST(LanguageTag, Bibliographic)
{
    // Two-letter codes and both three-letter forms lead to one code: "fr-FR" and "fra" give "fre".
    // A code without a mapping, such as "xx", comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        { "fr-FR", "fre" },
        { "fra", "fre" },
        { "deu", "ger" },
        { "eng", "eng" },
        { "en", "eng" },
        { "ga", "gle" },
        { "xx", "xx" },
        { "", "" },
        { "zh", "chi" },
    };
    for (const auto& [tag, code] : cases)
        EXPECT_EQ(LanguageTag::bibliographic(tag), code) << tag;
}

TEST(LanguageTag, Same)
{
    // An unknown tag matches nothing, not even itself, as "qaa" shows. Language names are not
    // codes, so "English" differs from "en".
    const std::tuple<std::optional<QString>, const char*, bool> cases[] = {
        { "fr-CA", "fr", true },
        { "fre", "fr", true },
        { "fra", "fre", true },
        { "ger", "de-AT", true },
        { "und", "fr", false },
        { std::nullopt, "fr", false },
        { "fr", "", false },
        { "qaa", "qaa", false },
        { "fr", "und", false },
        { "eng", "fr", false },
        { "English", "en", false },
    };
    for (const auto& [tag, reference, expected] : cases)
        EXPECT_EQ(LanguageTag::same(tag, reference), expected)
            << tag.value_or("nil").toStdString() << " / " << reference;
}

TEST(LanguageTag, PlainCodesOnlyMayNameFiles)
{
    // Accepts two to eight ASCII letters once region, case and spaces are dealt with. Dots,
    // slashes and digits refuse the whole tag, so no path can get into a file name.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        { " FR-ca ", "fr" },
        { "pt_BR", "pt" },
        { "fil", "fil" },
        { "abcdefgh", "abcdefgh" },
        { "abcdefghi", std::nullopt },
        { "f", std::nullopt },
        { "fr/../x", std::nullopt },
        { "fr.srt", std::nullopt },
        { "fr1", std::nullopt },
        { "ça", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& [tag, code] : cases)
        EXPECT_EQ(LanguageTag::plainCode(QString::fromUtf8(tag)), code) << tag;
}

} // namespace
