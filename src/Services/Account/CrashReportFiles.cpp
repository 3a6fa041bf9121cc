/*
 * Converts the raw records the crash handler leaves in a folder into two-line JSON reports that
 * CrashReporter::digest can read back. convertPending first drops files past the age limit, then
 * passes each raw record through report, writes the result and deletes the record. report reads
 * the record's "key value" fields, then its backtrace, where frameOf reduces each line to an image
 * name and a symbol. The JSON keys, the timestamp's form and the file name must keep matching what
 * CrashReporter looks for.
 */
#include "Services/Account/CrashReportFiles.h"

#include "Platform/CrashHandler.h"
#include "Platform/UpdateLogCategories.h"
#include "Platform/PrivateFile.h"
#include "Services/Account/CrashReporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSysInfo>
#include <csignal>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace {

// A signal outside the list keeps its number: 31 gives "SIG31". The result enters the crash's
// signature, so a changed spelling makes a crash already sent look new.
QString signalName(int number)
{
    switch (number) {
    case SIGSEGV: return QStringLiteral("SIGSEGV");
    case SIGBUS: return QStringLiteral("SIGBUS");
    case SIGILL: return QStringLiteral("SIGILL");
    case SIGFPE: return QStringLiteral("SIGFPE");
    case SIGABRT: return QStringLiteral("SIGABRT");
    default: return QStringLiteral("SIG") + QString::number(number);
    }
}

QString demangled(const QByteArray& name)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. It reports
    // a non-zero status for a name that is not mangled, such as "main", and the name is then kept
    // as it is.
    const std::unique_ptr<char, void (*)(void*)> text(
        abi::__cxa_demangle(name.constData(), nullptr, nullptr, &status), std::free);
    return status == 0 && text ? QString::fromUtf8(text.get()) : QString::fromUtf8(name);
}

struct Frame
{
    QString image; ///< base name; "?" when unknown
    QString symbol;
};

// glibc writes "/path/image(name+0x1a)[0x…]", "/path/image(+0x1a2b)[0x…]" or "[0x…]".
Frame frameOf(const QByteArray& line)
{
    // "/usr/lib/libfoo.so(bar+0x1a)[0x7f]" captures the path and "bar+0x1a". The address in
    // brackets is matched but dropped, since it can change from run to run. A line holding just
    // "[0x…]" does not match and gives "?" for both parts.
    static const QRegularExpression Form(QStringLiteral(R"(^(.*)\(([^()]*)\) ?\[0x[0-9a-f]+\]$)"));
    const QRegularExpressionMatch match = Form.match(QString::fromUtf8(line));
    if (!match.hasMatch())
        return { QStringLiteral("?"), QStringLiteral("?") };
    const QString image = QFileInfo(match.captured(1)).fileName();
    const QString inside = match.captured(2);
    // "bar+0x1a" gives the name "bar", while "+0x1a2b" gives an empty name and so falls through to
    // the offset, its plus sign included. Empty parentheses have neither and end as "?".
    const qsizetype plus = inside.lastIndexOf(QLatin1Char('+'));
    const QString name = plus < 0 ? inside : inside.left(plus);
    if (!name.isEmpty())
        return { image.isEmpty() ? QStringLiteral("?") : image, demangled(name.toUtf8()) };
    const QString offset = plus < 0 ? QStringLiteral("?") : inside.mid(plus);
    return { image.isEmpty() ? QStringLiteral("?") : image, offset };
}

QString timestamp(const QDateTime& time)
{
    // The form must match CrashReporter::parseDate exactly. The fraction is fixed at zeros because
    // the record counts whole seconds. The sign is written apart from the absolute value: an
    // offset of -12600 s is 210 minutes, written "-0330".
    const QDateTime local = time.toLocalTime();
    const int offset = local.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(".0000 ")
        + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        + QStringLiteral("%1%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString reportName(const QFileInfo& raw, const QDateTime& crashedAt)
{
    // The second dash-separated part of the raw file's base name, which keeps apart two crashes
    // within the same second. With "4242" there, a crash on 1 March 2025 at 21:14:05 local time
    // gives "Vimbo-2025-03-01-211405-4242.ips". The date comes first so that sorting by name sorts
    // by time.
    const QString pid = raw.completeBaseName().section(QLatin1Char('-'), 1, 1);
    return QStringLiteral("Vimbo-") + crashedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"))
        + QLatin1Char('-') + pid + QStringLiteral(".ips");
}

void removeOld(const QDir& folder, const QDateTime& now)
{
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files)) {
        // Files matching neither the raw suffix nor the report prefix are left alone, whatever
        // their age.
        const bool ours = entry.fileName().endsWith(QLatin1String(CrashHandler::RawSuffix))
            || entry.fileName().startsWith(QLatin1String("Vimbo-"));
        if (ours && entry.lastModified().secsTo(now) >= CrashReporter::MaxAgeSeconds)
            QFile::remove(entry.absoluteFilePath());
    }
}

} // namespace

namespace CrashReportFiles {

System System::current(const QString& osRelease)
{
    const QString arch = QSysInfo::currentCpuArchitecture();
    QString train = QStringLiteral("Linux");
    QFile file(osRelease);
    if (file.open(QIODevice::ReadOnly)) {
        // The multiline option lets ^ and $ match at each line, so the entry is found wherever it
        // stands in the file. The quotes are optional; a missing file or an empty name leaves
        // "Linux".
        static const QRegularExpression Pretty(QStringLiteral(R"re(^PRETTY_NAME="?([^"\n]*)"?$)re"),
            QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = Pretty.match(QString::fromUtf8(file.read(64 * 1024)));
        if (match.hasMatch() && !match.captured(1).isEmpty())
            train = match.captured(1);
    }
    return { arch, train };
}

std::optional<Report> report(const QByteArray& raw, const System& system)
{
    const QList<QByteArray> lines = raw.split('\n');
    if (lines.isEmpty() || lines.first() != "vimbo-crash 1")
        return std::nullopt;
    QHash<QByteArray, QByteArray> fields;
    qsizetype at = 1;
    // Fields run up to the "--" line. The key ends at the first space and the value keeps any
    // later ones; a line without a key is skipped, and a repeated key keeps its last value.
    for (; at < lines.size() && lines.at(at) != "--"; ++at) {
        const qsizetype space = lines.at(at).indexOf(' ');
        if (space > 0)
            fields.insert(lines.at(at).left(space), lines.at(at).mid(space + 1));
    }
    bool signalRead = false;
    bool timeRead = false;
    const int signal = fields.value("signal").toInt(&signalRead);
    const qint64 seconds = fields.value("time").toLongLong(&timeRead);
    // Reaching the end here means the "--" line never came, so the record stops before its
    // backtrace.
    if (!signalRead || !timeRead || at >= lines.size())
        return std::nullopt;

    QJsonArray images;
    QJsonArray frames;
    for (++at; at < lines.size(); ++at) {
        if (lines.at(at).isEmpty())
            continue;
        const Frame frame = frameOf(lines.at(at));
        qsizetype index = -1;
        // Each image is listed once and frames point to it by index: frames in libA, libB, libA
        // give two images and the indexes 0, 1, 0.
        for (qsizetype i = 0; i < images.size() && index < 0; ++i) {
            if (images.at(i)[QLatin1String("name")].toString() == frame.image)
                index = i;
        }
        if (index < 0) {
            index = images.size();
            images.append(QJsonObject { { QStringLiteral("name"), frame.image } });
        }
        frames.append(QJsonObject { { QStringLiteral("imageIndex"), index }, { QStringLiteral("symbol"), frame.symbol } });
    }
    const QDateTime crashedAt = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    const QJsonObject header { { QStringLiteral("app_name"), QStringLiteral("Vimbo") },
        { QStringLiteral("app_version"), QString::fromUtf8(fields.value("version")) },
        { QStringLiteral("timestamp"), timestamp(crashedAt) } };
    const QJsonObject body { { QStringLiteral("exception"), QJsonObject { { QStringLiteral("type"), signalName(signal) } } },
        { QStringLiteral("usedImages"), images },
        { QStringLiteral("threads"),
            QJsonArray { QJsonObject { { QStringLiteral("triggered"), true }, { QStringLiteral("frames"), frames } } } },
        { QStringLiteral("cpuType"), system.arch },
        { QStringLiteral("osVersion"), QJsonObject { { QStringLiteral("train"), system.osTrain } } } };
    // Compact JSON holds no raw newline, so the first one in the text is the boundary where digest
    // splits header from body.
    return Report { QString::fromUtf8(QJsonDocument(header).toJson(QJsonDocument::Compact)) + QLatin1Char('\n')
            + QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)),
        crashedAt };
}

int convertPending(const QString& folder, const QDateTime& now, const System& system)
{
    const QDir directory(folder);
    // Runs before the conversion, so that a record past the age limit is dropped and not turned
    // into a report.
    removeOld(directory, now);
    int written = 0;
    const QString pattern = QLatin1Char('*') + QLatin1String(CrashHandler::RawSuffix);
    for (const QFileInfo& raw : directory.entryInfoList({ pattern }, QDir::Files)) {
        QFile file(raw.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const std::optional<Report> made = report(file.read(1024 * 1024), system);
        file.close();
        if (made) {
            const QString path = directory.filePath(reportName(raw, made->crashedAt));
            // On a failed write the raw record stays in place, and the next call tries it again.
            if (!PrivateFile::write(path, made->text.toUtf8()))
                continue;
            // The report takes the crash's time as its modification time, so the age limits in
            // removeOld and recentReports count from the crash and not from the conversion.
            // ReadWrite opens the file without truncating it, as WriteOnly would.
            QFile dated(path);
            if (dated.open(QIODevice::ReadWrite))
                dated.setFileTime(made->crashedAt, QFileDevice::FileModificationTime);
            ++written;
        } else {
            qCWarning(lcPlantages).noquote() << "Relevé de plantage illisible, écarté :" << raw.fileName();
        }
        // Reached for converted and unreadable records alike; an unreadable one left behind would
        // bring the same warning at the next call.
        QFile::remove(raw.absoluteFilePath());
    }
    return written;
}

} // namespace CrashReportFiles
