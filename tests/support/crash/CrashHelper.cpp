// A program that installs the crash handler and dies the way its second argument says:
// "null" (a write through a null pointer), "throw" (an uncaught exception), "thread" (a null write
// in a second thread). Its first argument is the records folder.

#include "Platform/CrashHandler.h"

#include <QString>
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
    return 0;
}
