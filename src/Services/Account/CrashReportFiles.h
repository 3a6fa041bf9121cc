#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

/// Turns the crash handler's raw records into the reports `CrashReporter` reads, at the launch that
/// follows a crash: the signal's name as the exception, the system's name from os-release, each
/// frame as its image's base name and its demangled function, or its offset in the image ("+0x1a2b")
/// when the image exports no name, so that one crash keeps one signature from run to run. No path
/// leaves the machine's own files.
namespace CrashReportFiles {

/// What the reports say of the machine.
struct System
{
    QString arch; ///< "x86_64", "arm64"
    QString osTrain; ///< "Debian GNU/Linux 12 (bookworm)"

    /// This machine, its system's name read from `osRelease`.
    [[nodiscard]] static System current(const QString& osRelease = QStringLiteral("/etc/os-release"));
};

/// One report's text and time, or none when `raw` is not a crash record.
struct Report
{
    QString text;
    QDateTime crashedAt;
};
[[nodiscard]] std::optional<Report> report(const QByteArray& raw, const System& system);

/// Writes a report for each raw record of `folder` (mode 0600, dated by the crash) and removes the
/// record; removes reports and records older than 14 days at `now`. Returns the reports written.
int convertPending(const QString& folder, const QDateTime& now, const System& system);

} // namespace CrashReportFiles
