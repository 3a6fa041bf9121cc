// A program that installs the crash handler and dies the way its second argument says:
// "null" (a write through a null pointer), "throw" (an uncaught exception), "thread" (a null write
// in a second thread), or "overflow…" (a stack overflow on the main thread, on a thread of the
// global pool, on a QThread, on a thread started by hand). Its first argument is the records folder.

#include "Platform/Background.h"
#include "Platform/CrashHandler.h"

#include <QString>
#include <QThread>
#include <cstring>
#include <stdexcept>
#include <thread>

// Read through a volatile pointer: the compiler cannot see the null write coming and turn it into a trap.
int* volatile nowhere = nullptr;

__attribute__((noinline)) void crashByNullWrite()
{
    *nowhere = 1;
}

__attribute__((noinline)) void throwUncaught()
{
    throw std::runtime_error("inattendu");
}

__attribute__((noinline)) void crashInSecondThread()
{
    std::thread worker(crashByNullWrite);
    worker.join();
}

// Each call keeps a kilobyte of its own until the stack runs out; the compiler can neither see the
// end coming nor turn the recursion into a loop.
__attribute__((noinline)) int overflowStack(int depth)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth < 0)
        return frame[0];
    return overflowStack(depth + 1) + frame[0];
}

void overflowOnThreadOf(const char* kind)
{
    if (std::strcmp(kind, "overflow-pool") == 0) {
        Background::run([] { return overflowStack(1); }).waitForFinished();
    } else if (std::strcmp(kind, "overflow-qthread") == 0) {
        QThread* thread = QThread::create([] { overflowStack(1); });
        CrashHandler::protect(*thread);
        thread->start();
        thread->wait();
    } else if (std::strcmp(kind, "overflow-thread") == 0) {
        std::thread([] {
            CrashHandler::protectThisThread();
            overflowStack(1);
        }).join();
    } else {
        overflowStack(1);
    }
}

int main(int argc, char* argv[])
{
    if (argc != 3 || !CrashHandler::install(QString::fromLocal8Bit(argv[1]), "1.5.0"))
        return 2;
    if (std::strcmp(argv[2], "null") == 0)
        crashByNullWrite();
    else if (std::strcmp(argv[2], "throw") == 0)
        throwUncaught();
    else if (std::strcmp(argv[2], "thread") == 0)
        crashInSecondThread();
    else if (std::strncmp(argv[2], "overflow", 8) == 0)
        overflowOnThreadOf(argv[2]);
    return 0;
}
