/*
 * Builds a one-cue DVD image subtitle byte by byte and stores it as a stream and its index.
 * `subpicture` encodes the box with its show and hide commands, `sector` wraps it in one stamped
 * 2,048-byte sector, and `write` saves that sector beside the text index. Both files take their
 * time from the same `from`, and the index can give position 0 because the sector is the whole
 * stream.
 */
#include "VobSubPair.h"

#include "GeneratedFiles.h"

#include <QtEndian>

namespace {

constexpr int Left = 20;
constexpr int Top = 180;
constexpr int Width = 120;
// Must stay even: half of the lines go to each of the picture's two interlaced fields.
constexpr int Height = 20;
constexpr qint64 Clock = 90'000; // the program stream's ticks a second
constexpr int SectorSize = 2048;

QByteArray bigEndian16(int value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian<quint16>(quint16(value), bytes.data());
    return bytes;
}

// One subpicture: a box of colour 1 (each line runs to its end), shown at once, hidden after
// `seconds` (the stop's delay counts 1,024 ticks).
QByteArray subpicture(double seconds)
{
    // The explicit length keeps the leading zero byte, which would otherwise end the string. Ten
    // lines of two bytes make 20 bytes.
    const QByteArray field = QByteArray("\x00\x01", 2).repeated(Height / 2);
    const int pixels = 4;
    // Offsets count from the subpicture's first byte: 4 bytes of size words, then 20 of pixels, so
    // the show block starts at 24.
    const int show = pixels + int(field.size());
    const int right = Left + Width - 1;
    const int bottom = Top + Height - 1;
    QByteArray commands("\x01\x03\x32\x10\x04\xff\xf0\x05", 8);
    // Each pair of coordinates packs into three bytes, 12 bits apiece: 20 and 139 (0x014, 0x08b)
    // give 01 40 8b, and 180 and 199 give 0b 40 c7.
    commands += char(Left >> 4);
    commands += char(((Left & 0xf) << 4) | (right >> 8));
    commands += char(right & 0xff);
    commands += char(Top >> 4);
    commands += char(((Top & 0xf) << 4) | (bottom >> 8));
    commands += char(bottom & 0xff);
    // Both fields point at the same pixel bytes, since all lines are alike.
    commands += '\x06' + bigEndian16(pixels) + bigEndian16(pixels) + '\xff';
    // The 4 covers the block's delay and next-block words: 24 + 4 + 20 bytes of commands puts the
    // hide block at 48.
    const int hide = show + 4 + int(commands.size());
    // The hide block names itself as the next one, which ends the chain. Its delay drops the
    // fraction (2 s gives 175) and must fit 16 bits, so a cue stays under about 745 s.
    const QByteArray controls = bigEndian16(0) + bigEndian16(hide) + commands + bigEndian16(int(seconds * Clock / 1024))
        + bigEndian16(hide) + QByteArray("\x02\xff", 2);
    return bigEndian16(pixels + int(field.size() + controls.size())) + bigEndian16(show) + field + controls;
}

// Splits a 33-bit time into 3, 15 and 15 bits, each group closed by a bit set to 1. With marker
// 0x20, 90,000 ticks (one second) become 21 00 05 bf 21.
QByteArray timestamp(qint64 ticks, char marker)
{
    QByteArray bytes(5, '\0');
    bytes[0] = char(marker | ((ticks >> 29) & 0x0e) | 0x01);
    bytes[1] = char((ticks >> 22) & 0xff);
    bytes[2] = char(((ticks >> 14) & 0xfe) | 0x01);
    bytes[3] = char((ticks >> 7) & 0xff);
    bytes[4] = char(((ticks << 1) & 0xfe) | 0x01);
    return bytes;
}

// A pack header, the subpicture in a private stream's packet with its time, padding to the sector.
QByteArray sector(qint64 ticks, const QByteArray& payload)
{
    QByteArray pack("\x00\x00\x01\xba", 4);
    pack += char(0x44 | ((ticks >> 27) & 0x38) | ((ticks >> 28) & 0x03));
    pack += char((ticks >> 20) & 0xff);
    pack += char(0x04 | ((ticks >> 12) & 0xf8) | ((ticks >> 13) & 0x03));
    pack += char((ticks >> 5) & 0xff);
    pack += char(0x04 | ((ticks << 3) & 0xf8));
    pack += QByteArray("\x01\x01\x89\xc3\xf8", 5);
    const QByteArray body = QByteArray("\x81\x80\x05", 3) + timestamp(ticks, 0x20) + '\x20' + payload;
    pack += QByteArray("\x00\x00\x01\xbd", 4) + bigEndian16(int(body.size())) + body;
    // The 6 is the padding packet's own start code and length. A 54-byte subpicture brings `pack`
    // to 83 bytes, leaving 1,959 to fill.
    const int padding = SectorSize - int(pack.size()) - 6;
    return pack + QByteArray("\x00\x00\x01\xbe", 4) + bigEndian16(padding) + QByteArray(padding, '\xff');
}

} // namespace

namespace VobSubPair {

bool write(const QString& stem, const QString& language, double from, double to)
{
    // Fractions of a millisecond are dropped: 3661.5 s is 3,661,500 ms, written 01:01:01:500.
    const qint64 ms = qint64(from * 1000);
    const QString index = QStringLiteral("# VobSub index file, v7 (do not modify this line!)\nsize: 320x240\n"
                                         "palette: 000000, ffffff, 808080, 000000, 000000, 000000, 000000, 000000, "
                                         "000000, 000000, 000000, 000000, 000000, 000000, 000000, 000000\n\n"
                                         "id: %1, index: 0\ntimestamp: %2:%3:%4:%5, filepos: 000000000\n")
                              .arg(language)
                              .arg(ms / 3'600'000, 2, 10, QLatin1Char('0'))
                              .arg(ms / 60'000 % 60, 2, 10, QLatin1Char('0'))
                              .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
                              .arg(ms % 1000, 3, 10, QLatin1Char('0'));
    // The index is written only once the stream has been, so a failed first write leaves no new
    // index behind.
    return GeneratedFiles::write(stem + QStringLiteral(".sub"), sector(qint64(from * Clock), subpicture(to - from)))
        && GeneratedFiles::write(stem + QStringLiteral(".idx"), index.toLatin1());
}

} // namespace VobSubPair
