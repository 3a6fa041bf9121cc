/*
 * Makes the files tests need at run time: media through ffmpeg, a large file that is mostly empty,
 * and zlib-compressed bytes. madeOnce() keeps a costly folder between runs, building it under a
 * scratch name and renaming it once complete, so that a half-made one is not taken for finished.
 */
#include "GeneratedFiles.h"

#include "TestPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <zlib.h>

namespace {

// `windowBits` chooses the wrapping: negative for raw deflate, 16 added for gzip.
QByteArray compressed(const QByteArray& plain, int windowBits)
{
    z_stream stream {};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the stream's settings, so it is asked after deflateInit2(). With that
    // much room a single deflate() call finishes the work.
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

} // namespace

namespace GeneratedFiles {

bool ffmpeg(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel); // its complaints go to the test's log
    process.start(QStringLiteral("ffmpeg"), QStringList { "-v", "error", "-y" } + arguments);
    // False as well when ffmpeg cannot be started or takes more than 60 s.
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// To be asked after a failure: it looks for ffmpeg again to tell a missing program from one that
// failed.
std::string whyNoMedia()
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        return "ffmpeg is missing: the tests make their media with it (scripts/setup installs it)";
    return "ffmpeg could not make the test media (its errors are above)";
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool scannableVideo(const QString& path)
{
    constexpr qint64 Size = 25 * 1024 * 1024;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Only 12 bytes are written; resize() then extends the file to 26,214,400.
    return file.open(QIODevice::WriteOnly)
        && file.write(QByteArray("\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\xF7\x81", 12)) == 12 && file.resize(Size);
}

QString madeOnce(const QString& name, const std::function<bool(const QDir&)>& make)
{
    const QString target = TestPaths::data(name);
    // An existing folder is taken as it is, without calling `make`; delete it to have its content
    // made again.
    if (QDir(target).exists())
        return target;
    QDir().mkpath(TestPaths::data());
    // Placed beside the target, so the rename stays within one file system.
    QTemporaryDir scratch(target + QStringLiteral("-XXXXXX"));
    if (!scratch.isValid() || !make(QDir(scratch.path())))
        return {};
    // Once renamed, the folder is the result and no longer scratch. Otherwise the scratch folder
    // is removed on return.
    if (QDir().rename(scratch.path(), target))
        scratch.setAutoRemove(false);
    // The rename also fails when another test process put its folder there first; that one is then
    // used.
    return QDir(target).exists() ? target : QString();
}

QByteArray deflated(const QByteArray& plain)
{
    // Raw deflate data, with neither header nor checksum.
    return compressed(plain, -MAX_WBITS);
}

QByteArray gzip(const QByteArray& plain)
{
    return compressed(plain, MAX_WBITS + 16);
}

} // namespace GeneratedFiles
