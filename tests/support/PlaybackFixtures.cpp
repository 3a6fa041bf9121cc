#include "PlaybackFixtures.h"

#include "GeneratedFiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace {

const QByteArray FrenchSubtitle = "1\n00:00:00,200 --> 00:00:03,500\nBonjour tout le monde\n\n";
const QByteArray LongCue = "1\n00:00:01,000 --> 00:00:19,000\nUNE RÉPLIQUE QUI DURE\n\n";
const QByteArray TwoCues
    = "1\n00:00:01,000 --> 00:00:04,000\nPREMIÈRE RÉPLIQUE\n\n2\n00:00:14,000 --> 00:00:26,000\nSECONDE RÉPLIQUE\n\n";
const QByteArray EnglishSubtitle = "WEBVTT\n\n00:00:00.200 --> 00:00:03.500\nHello everyone\n\n";

// Lines of `LineLength` seconds at each of `LineStarts`.
QByteArray spacedLines(const QStringList& texts)
{
    QByteArray srt;
    for (int index = 0; index < texts.size(); ++index) {
        const int start = PlaybackFixtures::LineStarts[index];
        srt += QStringLiteral("%1\n00:00:%2,000 --> 00:00:%3,000\n%4\n\n")
                   .arg(index + 1)
                   .arg(start, 2, 10, QLatin1Char('0'))
                   .arg(start + PlaybackFixtures::LineLength, 2, 10, QLatin1Char('0'))
                   .arg(texts[index])
                   .toUtf8();
    }
    return srt;
}

bool makeFilm(const QDir& dir)
{
    return GeneratedFiles::write(dir.filePath("embedded.srt"), FrenchSubtitle)
        && GeneratedFiles::ffmpeg({ "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=4", "-f", "lavfi", "-i",
            "sine=frequency=440:duration=4", "-f", "lavfi", "-i", "sine=frequency=660:duration=4", "-i",
            dir.filePath("embedded.srt"), "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s", "-c:v", "libx264",
            "-preset", "ultrafast", "-c:a", "aac", "-c:s", "srt", "-metadata:s:a:0", "language=eng", "-metadata:s:a:1",
            "language=fre", "-metadata:s:s:0", "language=fre", dir.filePath("Film.mkv") })
        && QFile::remove(dir.filePath("embedded.srt"));
}

// Black pictures under one subtitle cue that lasts nearly the whole film, a key frame every second
// as in a real film: a seek starts reading at the key frame before its target, past the cue. The
// same film as an MP4 keeps its line as a timed text track; as an AVI (Xvid, as such films come)
// it holds no text track, its lines come in files beside it.
bool makeCue(const QDir& dir)
{
    const QString line = dir.filePath("cue.srt");
    const QStringList black { "-f", "lavfi", "-i", "color=c=black:size=320x240:rate=10:duration=20" };
    const QStringList withTheLine = black
        + QStringList { "-i", line, "-map", "0:v", "-map", "1:s", "-c:v", "libx264", "-preset", "ultrafast", "-g",
              "10", "-pix_fmt", "yuv420p", "-metadata:s:s:0", "language=fre" };
    return GeneratedFiles::write(line, LongCue)
        && GeneratedFiles::ffmpeg(withTheLine + QStringList { "-c:s", "srt", dir.filePath("Cue.mkv") })
        && GeneratedFiles::ffmpeg(withTheLine + QStringList { "-c:s", "mov_text", dir.filePath("Cue.mp4") })
        && GeneratedFiles::ffmpeg(
            black + QStringList { "-c:v", "mpeg4", "-vtag", "XVID", "-g", "10", "-q:v", "5", dir.filePath("Cue.avi") })
        && QFile::remove(line);
}

// Black pictures with sound under two cues and a long gap, a key frame every ten seconds as in a
// film encoded for size: a seek there decodes up to ten seconds of pictures before it shows one.
bool makeGaps(const QDir& dir)
{
    return GeneratedFiles::write(dir.filePath("gaps.srt"), TwoCues)
        && GeneratedFiles::ffmpeg({ "-f", "lavfi", "-i", "color=c=black:size=320x240:rate=10:duration=30", "-f",
            "lavfi", "-i", "sine=frequency=440:duration=30:sample_rate=8000", "-i", dir.filePath("gaps.srt"), "-map",
            "0:v", "-map", "1:a", "-map", "2:s", "-c:v", "libx264", "-preset", "ultrafast", "-g", "100", "-pix_fmt",
            "yuv420p", "-c:a", "aac", "-b:a", "16k", "-c:s", "srt", "-metadata:s:a:0", "language=fre",
            "-metadata:s:s:0", "language=fre", dir.filePath("Gaps.mkv") })
        && QFile::remove(dir.filePath("gaps.srt"));
}

// A moving picture above, black below where the lines show, with sound, under two subtitle tracks,
// French then English, with the same times: the second line comes further after the first than the
// engine reads ahead, the third soon after it. A key frame every four seconds, a cluster every
// second, as muxers cut larger films: a line can start a cluster after its key frame.
bool makeLines(const QDir& dir)
{
    const QString french = dir.filePath("lines.fr.srt");
    const QString english = dir.filePath("lines.en.srt");
    return GeneratedFiles::write(french,
               spacedLines({ "PREMIÈRE RÉPLIQUE", "DEUXIÈME RÉPLIQUE", "TROISIÈME RÉPLIQUE", "QUATRIÈME RÉPLIQUE" }))
        && GeneratedFiles::write(english, spacedLines({ "FIRST LINE", "SECOND LINE", "THIRD LINE", "FOURTH LINE" }))
        && GeneratedFiles::ffmpeg({ "-f", "lavfi", "-i", "testsrc2=size=320x120:rate=10:duration=26,pad=320:240:0:0",
            "-f", "lavfi", "-i", "sine=frequency=440:duration=26:sample_rate=8000", "-i", french, "-i", english, "-map",
            "0:v", "-map", "1:a", "-map", "2:s", "-map", "3:s", "-c:v", "libx264", "-preset", "ultrafast", "-g", "40",
            "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "16k", "-c:s", "srt", "-metadata:s:a:0", "language=fre",
            "-metadata:s:s:0", "language=fre", "-metadata:s:s:1", "language=eng", "-cluster_time_limit", "1000",
            dir.filePath("Lines.mkv") })
        && QFile::remove(french) && QFile::remove(english);
}

bool makeLong(const QDir& dir)
{
    return GeneratedFiles::ffmpeg({ "-f", "lavfi", "-i", "testsrc=size=160x120:rate=2:duration=125", "-f", "lavfi",
        "-i", "sine=frequency=440:duration=125:sample_rate=8000", "-c:v", "libx264", "-preset", "ultrafast", "-c:a",
        "aac", "-b:a", "16k", "-metadata:s:a:0", "language=fre", dir.filePath("Long.mkv") });
}

// Sound from the start, pictures only from 8 s on.
bool makeLateVideo(const QDir& dir)
{
    return GeneratedFiles::ffmpeg({ "-f", "lavfi", "-i", "sine=duration=10", "-itsoffset", "8", "-f", "lavfi", "-i",
        "testsrc=size=160x120:rate=5:duration=1", "-map", "0:a", "-map", "1:v", "-c:v", "libx264", "-preset",
        "ultrafast", "-c:a", "aac", dir.filePath("LateVideo.mkv") });
}

bool makeSolid(const QDir& dir)
{
    return GeneratedFiles::ffmpeg({ "-f", "lavfi", "-i",
        QStringLiteral("color=c=%1:size=320x240:rate=5:duration=12").arg(PlaybackFixtures::SolidColour.name()), "-c:v",
        "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", dir.filePath("Solid.mkv") });
}

// Three ten-second blocks of one colour each, 16:9, a key frame every second.
bool makeSteps(const QDir& dir)
{
    QStringList blocks;
    for (const QColor& colour : PlaybackFixtures::StepColours)
        blocks << QStringLiteral("color=c=%1:size=320x180:rate=5:duration=10").arg(colour.name());
    const QString graph
        = QStringLiteral("%1[a];%2[b];%3[c];[a][b][c]concat=n=3[out0]").arg(blocks[0], blocks[1], blocks[2]);
    return GeneratedFiles::ffmpeg({ "-f", "lavfi", "-i", graph, "-c:v", "libx264", "-preset", "ultrafast", "-g", "5",
        "-pix_fmt", "yuv420p", dir.filePath("Steps.mkv") });
}

bool makeAll(const QDir& dir)
{
    QByteArray noise(20000, '\0');
    QRandomGenerator generator(42);
    for (char& byte : noise)
        byte = char(generator.bounded(256));
    return makeFilm(dir) && makeCue(dir) && makeGaps(dir) && makeLines(dir) && makeLong(dir) && makeLateVideo(dir)
        && makeSolid(dir) && makeSteps(dir) && dir.mkpath("Suite")
        && QFile::copy(dir.filePath("Film.mkv"), dir.filePath("Suite/Suite.mkv"))
        && GeneratedFiles::write(dir.filePath("Film.fr.srt"), FrenchSubtitle)
        && GeneratedFiles::write(dir.filePath("Film.en.vtt"), EnglishSubtitle)
        && GeneratedFiles::write(dir.filePath("Film-bonus.srt"), FrenchSubtitle)
        && GeneratedFiles::write(dir.filePath("Corrupt.mkv"), noise);
}

} // namespace

namespace PlaybackFixtures {

QString folder()
{
    static const QString made = GeneratedFiles::madeOnce(QStringLiteral("playback-v10"), makeAll);
    return made;
}

QString path(const QString& name)
{
    return QDir(folder()).filePath(name);
}

std::string unavailable()
{
    return folder().isEmpty() ? GeneratedFiles::whyNoMedia() : std::string();
}

} // namespace PlaybackFixtures
