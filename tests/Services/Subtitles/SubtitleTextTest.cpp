/*
 * Checks how raw subtitle bytes become text, how the text is split into timed cues, and how cues
 * that advertise are taken out. The steps build on each other: decoding gives a string, reading
 * cues gives a list or nothing when a limit is passed, and the removal of adverts returns its
 * input untouched whenever it has no list to work on or nothing to drop. Most inputs are small SRT
 * texts built here, with CRLF line ends where the rewriting matters.
 */
#include "Services/Subtitles/SubtitleText.h"

#include "Models/WorkBudget.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

using SubtitleText::Cue;

// Numbers the cues from 1 and starts them at 10 s, one second apart: the first text gets "1" and
// 00:00:10,000 --> 00:00:10,900. The seconds stay below 60 for up to 50 texts. The text is filled
// in last, so a percent sign in it is not taken for a placeholder.
QString srt(const QStringList& texts)
{
    QString out;
    for (qsizetype i = 0; i < texts.size(); ++i)
        out += QStringLiteral("%1\r\n00:00:%2,000 --> 00:00:%2,900\r\n%3\r\n\r\n").arg(i + 1).arg(i + 10).arg(texts[i]);
    return out;
}

// The flag makes the encoder put the byte-order mark in front. Without it the tests on marks would
// have nothing to recognise.
QByteArray utf16WithBom(const QString& text, QStringEncoder::Encoding encoding = QStringEncoder::Utf16LE)
{
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

TEST(SubtitleTextDecode, GuessesTheEncoding)
{
    const QString french = QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nÉté à Noël\n");
    EXPECT_EQ(SubtitleText::decode("\xEF\xBB\xBF" + french.toUtf8()), french) << "BOM removed";
    // In Latin-1 "É" is 0xC9, which in UTF-8 has to be followed by a continuation byte. Here a
    // plain "t" follows, so the bytes cannot be read as UTF-8.
    EXPECT_EQ(SubtitleText::decode(french.toLatin1()), french) << "0xE9 alone is Windows-1252";
    // The literal is split because "c" is a hexadecimal digit and would be read as part of the
    // \x93 escape. In ISO Latin-1 these two bytes are control characters, so the quotes show which
    // of the two tables was used.
    EXPECT_EQ(SubtitleText::decode("\x93"
                                   "citation\x94"),
        QStringLiteral("“citation”"))
        << "Windows-1252's own quotes";
    EXPECT_EQ(SubtitleText::decode(QByteArray()), std::nullopt);
}

TEST(SubtitleTextDecode, UsesTheDeclaredEncodingOnlyWhenItsNameIsKnown)
{
    const QString text = QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nÇa va ?\n");
    const QByteArray utf16 = utf16WithBom(text);
    EXPECT_EQ(SubtitleText::decode(utf16, QStringLiteral("UTF-16")), text);
    EXPECT_EQ(SubtitleText::decode(utf16, QStringLiteral(" utf-16\t")), text) << "blanks around the name";

    EXPECT_EQ(SubtitleText::decode(utf16), text) << "the byte-order mark names the encoding";
    // An unknown name counts as no declaration, so the mark decides here too.
    EXPECT_EQ(SubtitleText::decode(utf16, QStringLiteral("UTF-16-misspelt")), text);
    EXPECT_EQ(SubtitleText::decode(utf16, QStringLiteral("windows-1252")), text) << "a mark outweighs a declaration";

    EXPECT_EQ(SubtitleText::encoding(QStringLiteral("no-such-charset")), std::nullopt);
    EXPECT_EQ(SubtitleText::encoding(QStringLiteral("  ")), std::nullopt);
    EXPECT_TRUE(SubtitleText::encoding(QStringLiteral("windows-1252")));
    EXPECT_TRUE(SubtitleText::encoding(QStringLiteral("ISO-8859-15")));
}

TEST(SubtitleTextDecode, AByteOrderMarkDecidesTheEncoding)
{
    // "♪" has no code in Windows-1252, so a guess at a single-byte encoding could not give this
    // text back.
    const QString text = QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nÉté à Noël ♪\n");
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "UTF-8", "\xEF\xBB\xBF" + text.toUtf8() },
        { "UTF-16LE", utf16WithBom(text, QStringEncoder::Utf16LE) },
        { "UTF-16BE", utf16WithBom(text, QStringEncoder::Utf16BE) },
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_EQ(SubtitleText::decode(bytes), text) << name;

    // UTF-16 takes its bytes in pairs, so the single one added at the end makes the decoding fail
    // although the mark is right. The result is then some text, but not the original.
    const QByteArray oddLength = utf16WithBom(text) + 'x';
    const auto broken = SubtitleText::decode(oddLength);
    ASSERT_TRUE(broken) << "a mark whose encoding fails falls back on the guesses";
    EXPECT_NE(broken, text);
}

TEST(SubtitleTextDecode, ControlCharactersOnlyCountAtTheStart)
{
    // All bytes here are below 0x80, so Latin-1 gives the expected string for both inputs. Only
    // the place of the control character differs: first, or after 5000 letters.
    const QByteArray early = "\x01" + QByteArray(10, 'a');
    EXPECT_EQ(SubtitleText::decode(early), QString::fromLatin1(early)) << "unreadable: ends as ISO Latin-1";
    const QByteArray late = QByteArray(5000, 'a') + "\x01";
    EXPECT_EQ(SubtitleText::decode(late), QString::fromLatin1(late));
}

TEST(SubtitleTextCues, ReadsBlocksWithATimingAndText)
{
    // Blanks around the timing and around the whole text go, but the indent of the second line
    // stays. Block 2 has a timing without text and the next one a text without timing, so neither
    // becomes a cue. The last line holds a single space and adds nothing to "Fin".
    const QString text = QStringLiteral("1\n 00:00:01,000 --> 00:00:02,000 \t\n  Bonjour\n  tout le monde \n\n"
                                        "2\n00:00:03,000 --> 00:00:04,000\n\n"
                                        "juste du texte\n\n"
                                        "3\n00:00:05,000 --> 00:00:06,000\nFin\n \n");
    const QList<Cue> expected = {
        { "00:00:01,000 --> 00:00:02,000", "Bonjour\n  tout le monde" },
        { "00:00:05,000 --> 00:00:06,000", "Fin" },
    };
    EXPECT_EQ(SubtitleText::cues(text), expected);
    // The same cues have to come out with CR alone and with CRLF, blank lines between blocks
    // included.
    QString classicMac = text;
    classicMac.replace(u'\n', u'\r');
    EXPECT_EQ(SubtitleText::cues(classicMac), expected);
    QString windows = text;
    windows.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    EXPECT_EQ(SubtitleText::cues(windows), expected);
}

TEST(SubtitleTextCues, AFloodOfCuesIsNotRead)
{
    // Seven characters a cue: a few megabytes of them made millions of cues.
    const QString cue = QStringLiteral("-->\nx\n\n");
    // Exactly the limit is still read. One cue more gives nothing at all, not a shortened list.
    const QString most = cue.repeated(SubtitleText::MaximumCues);
    const QString flood = most + cue;

    EXPECT_EQ(SubtitleText::cues(most).value_or(QList<Cue>()).size(), SubtitleText::MaximumCues);
    EXPECT_EQ(SubtitleText::cues(flood), std::nullopt);
    EXPECT_EQ(SubtitleText::cues(flood + QString("sans flèche\n\n").repeated(3)), std::nullopt);
    // The limit counts cues and not blocks: one block over the number is fine when none has a
    // timing, and the answer is an empty list, not a refusal.
    EXPECT_EQ(SubtitleText::cues(QString("sans flèche\n\n").repeated(SubtitleText::MaximumCues + 1)), QList<Cue>())
        << "blocks without a timing are no cues";
    // The flood cannot be read into cues, so the text comes back whole, with its advert still in
    // it.
    const QString withAdvert = QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nwww.pub.com\n\n") + flood;
    EXPECT_EQ(SubtitleText::removingAdvertisements(withAdvert), withAdvert);
}

TEST(SubtitleTextCues, ReadingStopsOnceTheThreadsBudgetIsSpent)
{
    const QString three = srt({ "un", "deux", "trois" });
    EXPECT_EQ(SubtitleText::cues(three).value_or(QList<Cue>()).size(), 3) << "without a budget";

    // The budget is not passed on: while it is in scope, reading on this thread draws from it. Two
    // steps cover two blocks and the third one stops the reading. It is declared after the first
    // check, which has to run without one.
    WorkBudget budget(2);
    EXPECT_EQ(SubtitleText::cues(three), std::nullopt) << "a block a step";
    EXPECT_TRUE(budget.ranOut());
}

TEST(SubtitleTextAdverts, RecognisesPromotionsAndAddresses)
{
    // The false cases mark the bounds. "ab.com" has only two letters before the dot where
    // "abc.com" has three, "community" and "comx" go on after "com", and "10.30" has no known
    // ending.
    const std::pair<const char*, bool> cases[] = {
        { "Sous-titres par OpenSubtitles", true },
        { "Advertise your product or brand here", true },
        { "Regardez n'importe quelle vidéo en ligne", true },
        { "Visit www.example.org", true },
        { "voir (https://x.io/abc)", true },
        { "«http://abc»", true },
        { "abc.com", true },
        { "Rendez-vous sur site-films.net ce soir", true },
        { "ab.com", false },
        { "abc.community", false },
        { "email@abc.comx", false },
        { "Il est 10.30 à la gare", false },
        { "Bonjour", false },
    };
    for (const auto& [text, advert] : cases)
        EXPECT_EQ(SubtitleText::isAdvertisement(QString::fromUtf8(text)), advert) << text;
}

TEST(SubtitleTextAdverts, RemovesAdvertsAndRenumbers)
{
    QStringList texts;
    // The fourth of ten texts is the advert, so later cues move down by one number and keep their
    // times: the tenth starts at 19 s and becomes number 9.
    for (int i = 1; i <= 10; ++i)
        texts.append(i == 4 ? QStringLiteral("Visit www.subs-site.org") : QStringLiteral("Réplique %1").arg(i));

    const QString cleaned = SubtitleText::removingAdvertisements(srt(texts));

    const QList<Cue> kept = SubtitleText::cues(cleaned).value_or(QList<Cue>());
    ASSERT_EQ(kept.size(), 9);
    EXPECT_TRUE(cleaned.startsWith("1\n00:00:10,000 --> 00:00:10,900\nRéplique 1\n\n2\n"));
    EXPECT_TRUE(cleaned.contains("\n\n9\n00:00:19,000 --> 00:00:19,900\nRéplique 10\n"));
    EXPECT_TRUE(cleaned.endsWith("Réplique 10\n") && !cleaned.endsWith("\n\n"));
    // Removing a cue rewrites the whole text with plain line feeds, although the input had CRLF.
    EXPECT_FALSE(cleaned.contains(u'\r'));
}

TEST(SubtitleTextAdverts, LeavesTextsThatAreMostlyAdvertsAlone)
{
    const QString ad = QStringLiteral("opensubtitles");
    // Three adverts of four, or one of one, is too large a share and the text is left alone. Two
    // of four is still cleaned, so exactly half is allowed.
    const QString threeOfFour = srt({ ad, ad, QStringLiteral("Réplique"), ad });
    EXPECT_EQ(SubtitleText::removingAdvertisements(threeOfFour), threeOfFour);
    const QString single = srt({ ad });
    EXPECT_EQ(SubtitleText::removingAdvertisements(single), single);
    const QString twoOfFour = srt({ ad, QStringLiteral("Un"), ad, QStringLiteral("Deux") });
    EXPECT_EQ(SubtitleText::cues(SubtitleText::removingAdvertisements(twoOfFour))->size(), 2);
    const QString clean = srt({ QStringLiteral("Un"), QStringLiteral("Deux") });
    EXPECT_EQ(SubtitleText::removingAdvertisements(clean), clean) << "nothing removed: unchanged, CR included";
    // This format has no "-->" line and so no cues. The address in it is not looked at.
    const QString ass = QStringLiteral("[Events]\nDialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,www.abc.com\n");
    EXPECT_EQ(SubtitleText::removingAdvertisements(ass), ass);
}

} // namespace
