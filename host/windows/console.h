#pragma once

namespace kestrel::host {

// Gives the process a console to write to: the console of the program that started it (a
// command prompt), or, only while a debugger is attached, a new one. Otherwise nothing.
void attachConsole();

}  // namespace kestrel::host
