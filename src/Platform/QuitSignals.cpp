/*
 * Carries a signal from its handler to the event loop over a socket pair: the handler writes a
 * byte, a notifier sees it and asks the application to quit.
 */
#include "Platform/QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Written by the handler, read by the event loop: a handler may only do async-signal-safe work.
int wakeFds[2] = { -1, -1 };

// Runs at an arbitrary point of the program, so it must not call Qt or allocate memory.
extern "C" void onQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFds[0], &byte, 1);
}

} // namespace

namespace QuitSignals {

void install(std::initializer_list<int> signalNumbers)
{
    // A pair already open means a previous call did the work, and its signals stay the handled
    // ones.
    if (wakeFds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0)
        return;
    // The notifier and the sockets exist before any handler is set, so the first signal already
    // finds a valid descriptor.
    auto* notifier = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(wakeFds[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action
    {
    };
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : signalNumbers)
        ::sigaction(number, &action, nullptr);
}

} // namespace QuitSignals
