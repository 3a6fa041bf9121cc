#pragma once

#include <QFile>
#include <QString>

/// Crash reports as the program writes them, for the tests of their upload.
namespace CrashReportFixtures {

/// A report of a SIGSEGV in version 1.5.0 whose crashed thread's one frame is `symbol` in "vimbo".
inline bool write(const QString& path, const QString& symbol)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(
        R"({"app_version":"1.5.0","timestamp":"2026-12-13 21:14:05.0000 +0100"})"
        "\n"
        R"({"exception":{"type":"SIGSEGV"},"usedImages":[{"name":"vimbo"}],"threads":[{"triggered":true,"frames":[{"imageIndex":0,"symbol":")"
        + symbol.toUtf8() + R"j("}]}],"cpuType":"x86_64","osVersion":{"train":"Debian GNU/Linux 12 (bookworm)"}})j");
    return true;
}

} // namespace CrashReportFixtures
