// Starts kestrel.exe (told to fail, so that it writes its message and ends) the way a user would,
// then reads the console it wrote to and saves the text for the test that started this program.
//   console_parent attach <kestrel.exe> <result file>: from this program's console, as from a
//     command prompt (this program is started with a console of its own)
//   console_parent debug <kestrel.exe> <result file>: under this program as a debugger, without a
//     console to inherit (this program is started without one)
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::wstring consoleText() {
  HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) return L"(no console)";
  std::wstring text(static_cast<size_t>(info.dwSize.X) * static_cast<size_t>(info.dwCursorPosition.Y + 1), L' ');
  DWORD read = 0;
  ReadConsoleOutputCharacterW(screen, text.data(), static_cast<DWORD>(text.size()), {0, 0}, &read);
  CloseHandle(screen);
  text.resize(read);
  return text;
}

// Runs the debuggee to its end; its console is read while it is stopped at its exit.
std::wstring debugToExit(const PROCESS_INFORMATION &process) {
  std::wstring text = L"(no exit seen)";
  for (DEBUG_EVENT event{}; WaitForDebugEvent(&event, 30000);) {
    DWORD status = DBG_CONTINUE;
    if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT) CloseHandle(event.u.CreateProcessInfo.hFile);
    if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT) CloseHandle(event.u.LoadDll.hFile);
    if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT &&
        event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
      status = DBG_EXCEPTION_NOT_HANDLED;
    if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
      text = AttachConsole(process.dwProcessId) ? consoleText() : L"(no console to attach to)";
      FreeConsole();
      ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
      break;
    }
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
  }
  return text;
}

}  // namespace

// The wide entry point, which no mingw header declares.
int wmain(int argc, wchar_t **argv);
int wmain(int argc, wchar_t **argv) {
  if (argc != 4) return 2;
  const std::wstring mode = argv[1];
  std::wstring commandLine = L"\"" + std::wstring(argv[2]) + L"\"";
  SetEnvironmentVariableW(L"KESTREL_STAND_IN_FAIL", L"view");
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  const DWORD flags = mode == L"debug" ? DEBUG_ONLY_THIS_PROCESS : 0;
  if (!CreateProcessW(argv[2], commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup,
                      &process))
    return 3;
  std::wstring text;
  if (mode == L"debug") {
    text = debugToExit(process);
  } else {
    WaitForSingleObject(process.hProcess, 30000);
    text = consoleText();
  }
  DWORD code = STILL_ACTIVE;
  WaitForSingleObject(process.hProcess, 30000);
  GetExitCodeProcess(process.hProcess, &code);
  if (std::FILE *result = _wfopen(argv[3], L"wb")) {
    std::fprintf(result, "exit %lu\n", code);
    for (wchar_t c : text) std::fputc(c < 0x80 ? static_cast<char>(c) : '?', result);
    std::fclose(result);
  }
  return 0;
}
