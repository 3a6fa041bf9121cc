#pragma once

#include <initializer_list>

/// Turns the signals with which the desktop, a terminal or a service manager ends a program
/// (SIGTERM, SIGINT, SIGHUP) into an ordinary quit of the application's event loop, so that the
/// quit rules run as they do when the user quits.
namespace QuitSignals {

/// Installs the handlers once; call it after the application object exists.
void install(std::initializer_list<int> signalNumbers);

} // namespace QuitSignals
