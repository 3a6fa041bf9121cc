#include "Platform/CrashHandler.h"

#include "Platform/PrivateFolder.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// Everything the handler reads is prepared at installation: it may only make async-signal-safe
// calls, so no allocation, no Qt, no formatting library.
constexpr std::size_t PathCapacity = 4096;
constexpr std::size_t VersionCapacity = 64;
constexpr int MaxFrames = 64;
// The handler's own frame and the kernel's signal trampoline come first on the stack.
constexpr int HandlerFrames = 2;
constexpr std::array CrashSignals { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };

// Room for the handler (backtrace, then writing the record) on each thread's alternate stack.
constexpr std::size_t AlternateStackSize = 256 * 1024;

char folderPath[PathCapacity] = {};
char versionText[VersionCapacity] = {};
std::atomic_flag crashing = ATOMIC_FLAG_INIT;
std::atomic<bool> installed = false;

/// A thread's alternate stack, taken back before its memory goes when the thread ends.
class AlternateStack
{
public:
    AlternateStack()
        : m_memory(new char[AlternateStackSize]) // left untouched: pages are only taken if used
    {
        stack_t stack {};
        stack.ss_sp = m_memory.get();
        stack.ss_size = AlternateStackSize;
        ::sigaltstack(&stack, nullptr);
    }
    ~AlternateStack()
    {
        stack_t stack {};
        stack.ss_flags = SS_DISABLE;
        ::sigaltstack(&stack, nullptr);
    }
    AlternateStack(const AlternateStack&) = delete;
    AlternateStack& operator=(const AlternateStack&) = delete;

private:
    std::unique_ptr<char[]> m_memory;
};

/// Appends `text` at `at` within `end`; returns the new end of the written text.
char* append(char* at, const char* end, const char* text)
{
    while (*text != '\0' && at < end)
        *at++ = *text++;
    return at;
}

char* appendNumber(char* at, const char* end, unsigned long long value)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0 && at < end)
        *at++ = digits[--count];
    return at;
}

void writeAll(int fd, const char* begin, const char* end)
{
    while (begin < end) {
        const ssize_t written = ::write(fd, begin, static_cast<std::size_t>(end - begin));
        if (written <= 0 && errno != EINTR)
            return;
        if (written > 0)
            begin += written;
    }
}

int openRecord(unsigned long long seconds)
{
    char path[PathCapacity + 64];
    const char* end = path + sizeof path - 1;
    char* at = append(path, end, folderPath);
    at = append(at, end, "/");
    at = appendNumber(at, end, seconds);
    at = append(at, end, "-");
    at = appendNumber(at, end, static_cast<unsigned long long>(::getpid()));
    at = append(at, end, CrashHandler::RawSuffix);
    *at = '\0';
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
}

extern "C" void onCrash(int signalNumber)
{
    void* frames[MaxFrames];
    const int count = ::backtrace(frames, MaxFrames);
    if (!crashing.test_and_set()) {
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const int fd = openRecord(static_cast<unsigned long long>(now.tv_sec));
        if (fd >= 0) {
            char head[256];
            const char* end = head + sizeof head;
            char* at = append(head, end, "vimbo-crash 1\nversion ");
            at = append(at, end, versionText);
            at = append(at, end, "\nsignal ");
            at = appendNumber(at, end, static_cast<unsigned long long>(signalNumber));
            at = append(at, end, "\ntime ");
            at = appendNumber(at, end, static_cast<unsigned long long>(now.tv_sec));
            at = append(at, end, "\n--\n");
            writeAll(fd, head, at);
            if (count > HandlerFrames)
                ::backtrace_symbols_fd(frames + HandlerFrames, count - HandlerFrames, fd);
            ::fsync(fd);
            ::close(fd);
        }
    }
    // The handler was reset on entry: once it returns, the signal kills the process as usual.
    ::raise(signalNumber);
}

void copyInto(char* target, std::size_t capacity, const QByteArray& text)
{
    const std::size_t size = std::min(capacity - 1, static_cast<std::size_t>(text.size()));
    std::memcpy(target, text.constData(), size);
    target[size] = '\0';
}

} // namespace

namespace CrashHandler {

bool install(const QString& folder, const QByteArray& version)
{
    const QByteArray native = QFile::encodeName(folder);
    if (native.size() >= static_cast<qsizetype>(PathCapacity) || !PrivateFolder::ensure(folder))
        return false;
    copyInto(folderPath, PathCapacity, native);
    copyInto(versionText, VersionCapacity, version);

    // The first backtrace loads the unwinder; inside the handler that loading would not be safe.
    void* warm[1];
    (void)::backtrace(warm, 1);

    installed = true;
    protectThisThread();

    struct sigaction action
    {
    };
    action.sa_handler = onCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (const int number : CrashSignals)
        ::sigaction(number, &action, nullptr);
    return true;
}

void protectThisThread()
{
    if (!installed)
        return;
    thread_local const AlternateStack stack;
}

void protect(QThread& thread)
{
    // Direct: `started` is emitted on the new thread, before its event loop runs.
    QObject::connect(&thread, &QThread::started, &thread, &protectThisThread, Qt::DirectConnection);
}

} // namespace CrashHandler
