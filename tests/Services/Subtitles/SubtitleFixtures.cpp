#include "SubtitleFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

QByteArray compressed(const QByteArray& plain, int windowBits)
{
    z_stream stream {};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(plain.size())) + 32), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

bool ffmpeg(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList { "-v", "error", "-y" } + arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// One second of a small picture with the given audio tracks (language tags, empty for none)
/// and, when given, one subtitle track tagged with `subtitle`.
bool makeMedia(const QDir& dir, const QString& name, const QStringList& audio, const QString& subtitle = {})
{
    QStringList arguments { "-f", "lavfi", "-i", "testsrc=size=160x120:rate=5:duration=1" };
    for (qsizetype i = 0; i < audio.size(); ++i)
        arguments += { "-f", "lavfi", "-i", QStringLiteral("sine=frequency=%1:duration=1").arg(440 + 110 * i) };
    if (!subtitle.isEmpty()) {
        if (!writeFile(dir.filePath("piste.srt"), "1\n00:00:00,100 --> 00:00:00,900\nBonjour\n\n"))
            return false;
        arguments += { "-i", dir.filePath("piste.srt") };
    }
    arguments += { "-map", "0:v" };
    for (qsizetype i = 0; i < audio.size(); ++i)
        arguments += { "-map", QStringLiteral("%1:a").arg(i + 1) };
    if (!subtitle.isEmpty())
        arguments += { "-map", QStringLiteral("%1:s").arg(audio.size() + 1), "-c:s", "srt" };
    arguments += { "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac" };
    for (qsizetype i = 0; i < audio.size(); ++i) {
        if (!audio[i].isEmpty())
            arguments += { QStringLiteral("-metadata:s:a:%1").arg(i), "language=" + audio[i] };
    }
    if (!subtitle.isEmpty())
        arguments += { "-metadata:s:s:0", "language=" + subtitle };
    return ffmpeg(arguments + QStringList { dir.filePath(name) });
}

bool makeAll(const QDir& dir)
{
    return makeMedia(dir, "FrEn.mkv", { "fre", "eng" }) && makeMedia(dir, "Anglais.mkv", { "eng" })
        && makeMedia(dir, "Francais.mkv", { "fre" }) && makeMedia(dir, "AnglaisSousTitre.mkv", { "eng" }, "fre")
        && makeMedia(dir, "SansLangue.mkv", { "" }) && writeFile(dir.filePath("Zeros.mkv"), QByteArray(200000, '\0'))
        && writeFile(dir.filePath("Texte.mkv"), QByteArray("Ceci n'est pas une vidéo.\n").repeated(200));
}

QString makeFolder()
{
    // Made once per build folder; parallel test processes each build their own copy aside and
    // the first to finish puts it in place.
    const QString target = QStringLiteral(VIMBO_TEST_DATA "/subtitles-v1");
    if (QDir(target).exists())
        return target;
    QDir().mkpath(QStringLiteral(VIMBO_TEST_DATA));
    QTemporaryDir scratch(QStringLiteral(VIMBO_TEST_DATA "/subtitles-XXXXXX"));
    if (!scratch.isValid() || !makeAll(QDir(scratch.path())))
        return {};
    if (QDir().rename(scratch.path(), target))
        scratch.setAutoRemove(false);
    return QDir(target).exists() ? target : QString();
}

} // namespace

namespace SubtitleFixtures {

QByteArray file(const QString& name)
{
    QFile file(QStringLiteral(VIMBO_TEST_FIXTURES "/opensubtitles/") + name);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "fixture missing: " << name.toStdString();
    return file.readAll();
}

QByteArray srt(int cues)
{
    QString text;
    for (int i = 1; i <= cues; ++i) {
        const int start = i * 3;
        text += QStringLiteral("%1\n%2:%3:%4,000 --> %2:%3:%4,500\nRéplique numéro %1, à l'écran\n\n")
                    .arg(i)
                    .arg(start / 3600, 2, 10, QLatin1Char('0'))
                    .arg(start / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(start % 60, 2, 10, QLatin1Char('0'));
    }
    return text.toUtf8();
}

QByteArray deflated(const QByteArray& plain)
{
    return compressed(plain, -MAX_WBITS);
}

QByteArray gzip(const QByteArray& plain)
{
    return compressed(plain, MAX_WBITS + 16);
}

QString mediaFolder()
{
    static const QString made = makeFolder();
    return made;
}

QString media(const QString& name)
{
    return QDir(mediaFolder()).filePath(name);
}

} // namespace SubtitleFixtures
