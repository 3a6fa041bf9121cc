/*
 * Tests gzip inflation against members assembled byte by byte in memory, so that header flags,
 * optional parts and the trailer size can each be set on their own, even to a false value.
 * Member::build lays out header, DEFLATE data and trailer, and the tests pass the bytes, whole,
 * cut or altered, to Gunzip::inflate or Gunzip::payloadStart. A refusal is std::nullopt; success
 * is the plain bytes or the offset where the data starts.
 */
#include "Services/Subtitles/Gunzip.h"

#include "GeneratedFiles.h"
#include "SubtitleFixtures.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Gives the same byte order on every host, as the gzip trailer needs: 20 becomes 14 00 00 00.
QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

/// A gzip member: header with the given flags and optional parts, data, CRC and ISIZE.
struct Member
{
    quint8 flags = 0;
    QByteArray extra;
    QByteArray name; ///< written with its zero byte
    QByteArray comment;
    std::optional<quint32> isize; ///< the true size modulo 2^32 when absent

    // The flags alone decide which parts are written, so a name set without 0x08 is left out. The
    // gzip format fixes the order of the parts.
    QByteArray build(const QByteArray& plain) const
    {
        QByteArray out = QByteArray::fromHex("1f8b08") + char(flags) + QByteArray(6, '\0');
        if (flags & 0x04) {
            // Low byte first: 600 is 0x0258, written as 58 02. Two bytes hold the length, so extra
            // must stay below 65536 bytes.
            out += char(extra.size() & 0xFF);
            out += char(extra.size() >> 8);
            out += extra;
        }
        if (flags & 0x08)
            out += name + '\0';
        if (flags & 0x10)
            out += comment + '\0';
        // A fixed value rather than a computed checksum, so cases with this flag expect inflate
        // not to verify it.
        if (flags & 0x02)
            out += QByteArray("\xAB\xCD", 2);
        out += GeneratedFiles::deflated(plain);
        out += le32(quint32(crc32(0, reinterpret_cast<const Bytef*>(plain.data()), uInt(plain.size()))));
        out += le32(isize.value_or(quint32(plain.size())));
        return out;
    }
};

const QByteArray Subtitle = "1\n00:00:01,000 --> 00:00:02,000\nBonjour à tous\n\n";

struct HeaderCase
{
    const char* name;
    Member member;
};

class GunzipHeaders : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P(GunzipHeaders, InflatesWhateverOptionalPartsTheHeaderCarries)
{
    EXPECT_EQ(Gunzip::inflate(GetParam().member.build(Subtitle)), Subtitle);
}

// QByteArrayLiteral keeps the zero byte inside the extra field, where a plain string would end.
// 0x1E sets all four optional parts (0x02 + 0x04 + 0x08 + 0x10), 0xE1 none of them.
INSTANTIATE_TEST_SUITE_P(Cases, GunzipHeaders,
    ::testing::Values(HeaderCase { "Plain", {} },
        HeaderCase { "Extra", { .flags = 0x04, .extra = QByteArrayLiteral("AP\x02\x00xy") } },
        HeaderCase { "Name", { .flags = 0x08, .name = "sous-titres.srt" } },
        HeaderCase { "Comment", { .flags = 0x10, .comment = "un commentaire" } },
        HeaderCase { "HeaderCrc", { .flags = 0x02 } },
        HeaderCase { "Everything", { .flags = 0x1E, .extra = "ab", .name = "n.srt", .comment = "c" } },
        HeaderCase { "TextFlagAndReservedBitsIgnored", { .flags = 0xE1 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Gunzip, RefusesWhatIsNotAWholeGzipMember)
{
    const QByteArray member = Member {}.build(Subtitle);
    EXPECT_EQ(Gunzip::inflate(QByteArray()), std::nullopt);
    EXPECT_EQ(Gunzip::inflate(Subtitle), std::nullopt) << "plain text";
    EXPECT_EQ(Gunzip::inflate(QByteArray::fromHex("1f8b07") + member.mid(3)), std::nullopt) << "not DEFLATE";
    // Drops the eight trailer bytes and the last four bytes of data.
    EXPECT_EQ(Gunzip::inflate(member.left(member.size() - 12)), std::nullopt) << "data cut short";
    QByteArray damaged = member;
    // Without flags the header takes 10 bytes, so these are the third and fourth bytes of the
    // data.
    damaged[12] = char(0xFF);
    damaged[13] = char(0xFF);
    EXPECT_EQ(Gunzip::inflate(damaged), std::nullopt) << "damaged data";
}

TEST(Gunzip, SmallestMembers)
{
    // 10 header bytes, one of data and 8 of trailer.
    const QByteArray minimal
        = QByteArray::fromHex("1f8b0800000000000000") + QByteArray(1, '\x03') + QByteArray(8, '\0');
    ASSERT_EQ(minimal.size(), 19);
    EXPECT_EQ(Gunzip::payloadStart(minimal), 10) << "19 bytes get as far as decoding";
    EXPECT_EQ(Gunzip::inflate(minimal), std::nullopt) << "one byte of DEFLATE gives nothing";
    EXPECT_EQ(Gunzip::payloadStart(minimal.left(18)), std::nullopt);
}

TEST(Gunzip, HeaderIsLookedForInItsFirst512Bytes)
{
    // The name starts at byte 10, so its closing zero sits at byte 610.
    const Member longName { .flags = 0x08, .name = QByteArray(600, 'n') };
    EXPECT_EQ(Gunzip::inflate(longName.build(Subtitle)), std::nullopt);

    const Member longExtra { .flags = 0x04, .extra = QByteArray(600, 'x') };
    const QByteArray member = longExtra.build(Subtitle);
    EXPECT_EQ(Gunzip::payloadStart(member), 12 + 600) << "an extra field may end past 512 bytes";
    EXPECT_EQ(Gunzip::inflate(member), Subtitle);

    // The name would start at byte 612, after 10 header bytes, 2 length bytes and the extra field.
    const Member extraThenName { .flags = 0x0C, .extra = QByteArray(600, 'x'), .name = "n" };
    EXPECT_EQ(Gunzip::inflate(extraThenName.build(Subtitle)), std::nullopt) << "but no name may follow it there";
}

TEST(Gunzip, TheTrailerSizeOnlySizesTheOutput)
{
    const QByteArray twenty = "0123456789abcdefghij";
    // The CRC covers all twenty bytes, yet the first ten are returned without a refusal.
    EXPECT_EQ(Gunzip::inflate(Member { .isize = 10 }.build(twenty)), "0123456789") << "stops at ISIZE";
    EXPECT_EQ(Gunzip::inflate(Member { .isize = 0 }.build(twenty)), twenty) << "0: the largest buffer";
    EXPECT_EQ(Gunzip::inflate(Member { .isize = 4000 }.build(twenty)), twenty) << "a larger ISIZE, shorter output";
    const QByteArray big(70000, 'z');
    EXPECT_EQ(Gunzip::inflate(Member {}.build(big)), big);
    EXPECT_EQ(Gunzip::inflate(Member {}.build(big), 100), big.left(100)) << "the caller's limit";
    EXPECT_EQ(Gunzip::inflate(Member { .isize = 0 }.build(big), 100), big.left(100));
    // When both are set, the smaller of ISIZE and the limit wins.
    EXPECT_EQ(Gunzip::inflate(Member { .isize = 10 }.build(twenty), 100), "0123456789");
}

} // namespace
