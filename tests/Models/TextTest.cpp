/*
 * Checks the text helpers: folding for comparison, digest and UUID forms, trimming, and two ways
 * of shortening a text. utf8Start counts bytes and keeps code points whole, while startWithin
 * counts UTF-16 units and keeps whole characters as a reader sees them.
 */
#include "Models/GraphemeText.h"
#include "Models/Text.h"

#include <gtest/gtest.h>

TEST(Text, FoldingRemovesCaseAndDiacriticsAlike)
{
    struct Case { QString input; QString expected; };
    // Composed and decomposed accents must fold to the same text, while symbols and ideographs
    // pass through unchanged.
    const Case cases[] = {
        {QStringLiteral("Éléphant"), QStringLiteral("elephant")},
        {QStringLiteral("E\u0301LE\u0301PHANT"), QStringLiteral("elephant")}, // decomposed accents
        {QStringLiteral("Garçon À Noël"), QStringLiteral("garcon a noel")},
        {QStringLiteral("Amélie ✨"), QStringLiteral("amelie ✨")},
        {QStringLiteral("東京物語"), QStringLiteral("東京物語")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text::folded(c.input), c.expected) << c.input.toStdString();
}

TEST(Text, Sha256AndUuidForms)
{
    // The digest is in lower case; the UUID is in upper case and without braces.
    EXPECT_EQ(Text::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Text::uuidText(QUuid("{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}")),
              "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
}

TEST(Text, NilIfEmptyTrimsBothEnds)
{
    // Text made only of white space gives no value, not an empty string.
    EXPECT_EQ(Text::nilIfEmpty(QStringLiteral(" \n\t ")), std::nullopt);
    EXPECT_EQ(Text::nilIfEmpty(QStringLiteral("\n Dune \t")), QStringLiteral("Dune"));
}

TEST(Text, Utf8StartKeepsWholeCodePointsWithinTheBytes)
{
    struct Case
    {
        QString input;
        qsizetype bytes;
        QString expected;
    };
    // "a東" takes 1 + 3 bytes, so a limit of 3 leaves only "a"; "a🎬" takes 1 + 4 and needs 5. A
    // lone surrogate is kept and counted as three bytes, so with a limit of 4 the "b" after it no
    // longer fits.
    const Case cases[] = {
        { QStringLiteral("abc"), 5, QStringLiteral("abc") },
        { QStringLiteral("abc"), 2, QStringLiteral("ab") },
        { QStringLiteral("aé"), 2, QStringLiteral("a") }, // "é" takes two bytes
        { QStringLiteral("aé"), 3, QStringLiteral("aé") },
        { QStringLiteral("a東"), 3, QStringLiteral("a") },
        { QStringLiteral("a🎬b"), 4, QStringLiteral("a") }, // a surrogate pair is never split
        { QStringLiteral("a🎬b"), 5, QStringLiteral("a🎬") },
        { QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), 4, QStringLiteral("a") + QChar(0xD800) },
        { QStringLiteral("abc"), 0, QString() },
    };
    for (const Case& c : cases) {
        const QString start = Text::utf8Start(c.input, c.bytes);
        EXPECT_EQ(start, c.expected) << c.input.toStdString() << " " << c.bytes;
        EXPECT_LE(start.toUtf8().size(), c.bytes);
    }
}

TEST(Text, StartWithinCutsBetweenTwoCharacters)
{
    struct Case
    {
        const char* name;
        QString input;
        qsizetype units;
        QString expected;
    };
    // One letter with 200 combining marks is a single character of 201 units. With a limit of 100
    // the result is empty, because cutting inside it is not allowed.
    const QString zalgo = QStringLiteral("a") + QString(200, QChar(0x0301));
    // The flag takes four units and the family eight, two for each person and one for each of the
    // two joiners. After the "a" they would need limits of 5 and 9, so 4 and 7 leave only "a".
    const Case cases[] = {
        { "shorterKeptWhole", QStringLiteral("Amélie"), 10, QStringLiteral("Amélie") },
        { "exactKeptWhole", QStringLiteral("Amélie"), 6, QStringLiteral("Amélie") },
        { "latin", QStringLiteral("Amélie Poulain"), 6, QStringLiteral("Amélie") },
        { "decomposedAccentStaysWithItsLetter", QStringLiteral("Ame\u0301lie"), 3, QStringLiteral("Am") },
        { "surrogatePairNotSplit", QStringLiteral("a😀b"), 2, QStringLiteral("a") },
        { "flagNotSplit", QStringLiteral("a🇫🇷b"), 4, QStringLiteral("a") },
        { "familyNotSplit", QStringLiteral("a👨‍👩‍👧b"), 7, QStringLiteral("a") },
        { "crLfNotSplit", QStringLiteral("a\r\nb"), 2, QStringLiteral("a") },
        { "oneCharacterLongerThanTheBound", zalgo + QStringLiteral("b"), 100, QString() },
        { "nothingAsked", QStringLiteral("abc"), 0, QString() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GraphemeText::startWithin(c.input, c.units), c.expected) << c.name;
}
