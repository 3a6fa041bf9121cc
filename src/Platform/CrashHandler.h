#pragma once

#include <QByteArray>
#include <QString>

class QThread;

/// Linux keeps no crash report that a program can read back (a core dump service is optional), so
/// the program records its own: on SIGSEGV, SIGBUS, SIGILL, SIGFPE or SIGABRT a handler running on
/// an alternate stack writes the signal, the version and the stack to a new file (mode 0600) in a
/// private folder, then lets the signal kill the process as it would have. The next launch turns
/// these raw records into reports (`CrashReportFiles`).
///
/// A raw record is text: "vimbo-crash 1", then "version <text>", "signal <number>", "time <unix
/// seconds>", "--", then one line per frame as glibc's backtrace_symbols_fd writes them.
namespace CrashHandler {

/// The name every raw record ends with.
inline constexpr char RawSuffix[] = ".crash";

/// Installs the handler for the whole process, writing into `folder` (created 0700 when missing).
/// `version` is the running program's, recorded with each crash. Call once, early in `main`.
/// False when the folder cannot be made: the program then runs without crash records.
bool install(const QString& folder, const QByteArray& version);

/// Gives the calling thread an alternate stack of its own for the handler, once for its life: the
/// kernel keeps one per thread, and a stack overflow leaves no room on the thread's own stack.
/// Every thread the program starts calls it first (`Background` does for the pools). Nothing
/// before `install`.
void protectThisThread();
/// `thread` calls `protectThisThread` as it starts.
void protect(QThread& thread);

} // namespace CrashHandler
