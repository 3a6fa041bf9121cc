// The discover screen's texts: the subtitle in each state with its French plurals, the field's
// placeholder, the identification counter and the rule of the "Rechercher" button.
#include "Downloads/DiscoverTexts.h"

#include <gtest/gtest.h>

using DiscoverTexts::ListState;

TEST(DiscoverTextsTest, TheSubtitleSaysWhyWhatOrHowMany)
{
    struct Case
    {
        // Filled by position. As the rows show, the values are: a source is active, number of
        // titles, loading, catalogue rather than indexers, the query, and a category filter.
        ListState state;
        const char* expected;
    };
    // A missing source wins over everything, even three titles. The loading texts appear only
    // while there is nothing to count: with 2 titles the count shows although loading is still
    // true. A query replaces the origin by its own wording. French plurals start at 2, so 0 and 1
    // stay singular, and 1234 is written without a separator.
    const Case cases[] = {
        { { false, 3, true, true, {}, false }, "Réactivez une source pour commencer" },
        { { true, 0, true, true, {}, false }, "Lecture du catalogue…" },
        { { true, 0, true, false, {}, false }, "Lecture des nouveautés de vos indexeurs…" },
        { { true, 0, false, true, QStringLiteral("dune"), false }, "0 résultat téléchargeable pour « dune »" },
        { { true, 1, true, false, QStringLiteral("dune"), true }, "1 résultat téléchargeable pour « dune »" },
        { { true, 2, false, true, QStringLiteral("dune"), false }, "2 résultats téléchargeables pour « dune »" },
        { { true, 1, false, false, {}, false }, "1 titre à découvrir chez vos indexeurs" },
        { { true, 2, true, true, {}, false }, "2 titres à découvrir au catalogue" },
        { { true, 0, false, true, {}, true }, "0 titre de cette catégorie au catalogue" },
        { { true, 24, false, false, {}, true }, "24 titres de cette catégorie chez vos indexeurs" },
        { { true, 1234, false, true, {}, false }, "1234 titres à découvrir au catalogue" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiscoverTexts::subtitle(c.state), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(DiscoverTextsTest, FieldCounterAndMessages)
{
    EXPECT_EQ(DiscoverTexts::placeholder(MediaKind::movie), "Chercher un film…");
    EXPECT_EQ(DiscoverTexts::placeholder(MediaKind::series), "Chercher une série…");
    // Zero gives an empty text rather than "0 fiche", so the counter vanishes until something is
    // identified.
    EXPECT_EQ(DiscoverTexts::checkedText(0), "");
    EXPECT_EQ(DiscoverTexts::checkedText(1), "1 fiche identifiée");
    EXPECT_EQ(DiscoverTexts::checkedText(12), "12 fiches identifiées");
    EXPECT_EQ(DiscoverTexts::emptyMessage(true, QStringLiteral("la haine")),
        "Aucun résultat téléchargeable pour « la haine ».");
    EXPECT_TRUE(DiscoverTexts::emptyMessage(false, QStringLiteral("x")).endsWith("Réglages › Sources."));
}

TEST(DiscoverTextsTest, TheSearchIsTrimmedOfSpacesAndTabsAndNeedsTwoCharacters)
{
    struct Case
    {
        const char* typed;
        const char* trimmed;
        bool canSubmit;
    };
    const Case cases[] = {
        { "", "", false }, { "d", "d", false }, { "   \t ", "", false }, { " é ", "é", false },
        { "e\u0301", "e\u0301", false }, // one character written in two code points
        { "\tdune ", "dune", true }, { "\nup\n", "\nup\n", true }, // line breaks stay
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(DiscoverTexts::trimmedQuery(typed), QString::fromUtf8(c.trimmed)) << c.typed;
        // canSubmit() receives the raw text and trims it itself: "   \t " is five characters long
        // but cannot be submitted.
        EXPECT_EQ(DiscoverTexts::canSubmit(typed), c.canSubmit) << c.typed;
    }
}
