/*
 * Matches log messages against one pattern of fault texts. `install()` routes the program's Qt
 * messages through a handler that prints each and passes it to `check()`, while `in()` applies the
 * same pattern to a log already collected.
 */
#include "QmlFaults.h"

#include <QRegularExpression>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

const QRegularExpression& faultPattern()
{
    // Compiled once, on first use; the pieces join into one case-sensitive pattern, found anywhere
    // in a message.
    static const QRegularExpression pattern(QStringLiteral(
        "[Ff]ailed to load|is not installed|is not a type|Type \\S+ unavailable|ReferenceError:|TypeError:|"
        "Binding loop detected|Cannot assign to non-existent property|Cannot load library|"
        "Cannot instantiate bound component|Unable to assign|(Point|Pixel) size <= 0|"
        "cannot find any window to open popup in"));
    return pattern;
}

void printAndCheck(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
    // Printed before the check, so the log shows the line ahead of the failure it causes.
    std::fputs(line.constData(), stderr);
    QmlFaults::check(type, message);
}

} // namespace

namespace QmlFaults {

bool isFault(const QString& message)
{
    return message.contains(faultPattern());
}

QStringList in(const QString& log)
{
    QStringList faults;
    for (const QString& line : log.split(QLatin1Char('\n'))) {
        if (isFault(line))
            faults.append(line);
    }
    return faults;
}

void check(QtMsgType type, const QString& message)
{
    // Debug and info messages with the same words pass. The failure is not fatal: the test runs on
    // and can report more.
    if ((type == QtWarningMsg || type == QtCriticalMsg) && isFault(message))
        ADD_FAILURE() << "QML: " << message.toStdString();
}

void install()
{
    qInstallMessageHandler(printAndCheck);
}

} // namespace QmlFaults
