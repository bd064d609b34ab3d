// The real kestrel.exe (with the stand-in engine) started as a child process, and its resources.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host_test_support.h"
#include "wine.h"

namespace kestrel::host {
namespace {

using test::ScopedEnvironment;

// Keeps the running test program's path up to and including the last backslash or slash and
// appends name; for example, C:\build\tests.exe and L"kestrel.exe" give C:\build\kestrel.exe. If
// there is no separator, npos + 1 wraps to 0 and the bare name is returned.
std::wstring besideThisProgram(const wchar_t *name) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1) + name;
}

std::wstring kestrelExe() { return besideThisProgram(L"kestrel.exe"); }

// A temporary file for the stand-in's log.
class LogFile {
 public:
  // A unique number of 0 makes GetTempFileNameW create the empty file itself, so the file exists
  // before the child appends to it; the destructor deletes it.
  LogFile() {
    wchar_t folder[MAX_PATH];
    wchar_t path[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, L"kst", 0, path);
    m_path = path;
  }
  ~LogFile() { DeleteFileW(m_path.c_str()); }
  const std::wstring &path() const { return m_path; }
  // Read in binary mode, one string per line; a missing or empty file gives an empty vector.
  std::vector<std::string> lines() const {
    std::ifstream file(std::filesystem::path(m_path), std::ios::binary);
    std::vector<std::string> read;
    for (std::string line; std::getline(file, line);) read.push_back(line);
    return read;
  }

 private:
  std::wstring m_path;
};

// kestrel.exe running with its standard error stream read by the test.
class KestrelProcess {
 public:
  explicit KestrelProcess(const std::wstring &arguments = {}) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE errorWrite = nullptr;
    CreatePipe(&m_errorRead, &errorWrite, &inherit, 0);
    // Only the write end is inherited; the read end stays with the test.
    SetHandleInformation(m_errorRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = errorWrite;
    // The program path is repeated, in quotes, as the first word of the command line, because the
    // child's argv[0] comes from the command line and not from the application name. A space and
    // the arguments follow only when arguments are given.
    std::wstring commandLine = L"\"" + kestrelExe() + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    // Handle inheritance is on so the pipe's write end reaches the child. Only hStdError is filled
    // in; the other two standard handles are left null by the zeroed STARTUPINFOW.
    m_started = CreateProcessW(kestrelExe().c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                               &startup, &m_process) != FALSE;
    // The test's copy of the write end is closed at once, so when the child exits no writer
    // remains and ReadFile fails, ending the reader. Without this, the reader thread and every
    // join would wait forever. If the process never started, the first read fails straight away.
    CloseHandle(errorWrite);
    // The reader appends each chunk until ReadFile fails or returns 0 bytes; m_errors may only be
    // read after the thread is joined.
    m_reader = std::thread([this] {
      char buffer[512];
      DWORD read = 0;
      while (ReadFile(m_errorRead, buffer, sizeof(buffer), &read, nullptr) && read > 0) m_errors.append(buffer, read);
    });
  }
  ~KestrelProcess() {
    // A zero timeout returns WAIT_TIMEOUT only while the child is still running. Such a child is
    // ended with code 99 before the join, because the reader ends only when the pipe's last writer
    // is gone.
    if (m_started && WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT)
      TerminateProcess(m_process.hProcess, 99);
    if (m_reader.joinable()) m_reader.join();
    CloseHandle(m_errorRead);
    if (m_started) {
      CloseHandle(m_process.hProcess);
      CloseHandle(m_process.hThread);
    }
  }
  KestrelProcess(const KestrelProcess &) = delete;
  KestrelProcess &operator=(const KestrelProcess &) = delete;

  bool started() const { return m_started; }

  // The main window once it is visible; null if it does not show within the time.
  HWND visibleWindow() {
    HWND found = nullptr;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls every 20 ms for up to 20 seconds and stops early once the process handle is signalled,
    // that is, when the child has exited.
    while (!found && std::chrono::steady_clock::now() < end && WaitForSingleObject(m_process.hProcess, 20) != 0) {
      for (HWND window = FindWindowExW(nullptr, nullptr, L"KestrelHostWindow", nullptr); window;
           window = FindWindowExW(nullptr, window, L"KestrelHostWindow", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        // Only a visible window of the class owned by this child's process id counts; windows of
        // the class in any other process are skipped.
        if (owner == m_process.dwProcessId && IsWindowVisible(window)) found = window;
      }
    }
    return found;
  }

  // The exit code, or STILL_ACTIVE when the process did not end within the time.
  DWORD exitCode() {
    // If the child is still running after 20 seconds, GetExitCodeProcess gives STILL_ACTIVE, which
    // is also the starting value.
    WaitForSingleObject(m_process.hProcess, 20000);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(m_process.hProcess, &code);
    return code;
  }

  // Everything written to standard error, once the process has ended.
  std::string errors() {
    // Waiting for the exit first means the pipe has no writer left, so the join returns.
    exitCode();
    if (m_reader.joinable()) m_reader.join();
    return m_errors;
  }

 private:
  // Zeroed so the handles are null when CreateProcessW fails.
  PROCESS_INFORMATION m_process{};
  HANDLE m_errorRead = nullptr;
  bool m_started = false;
  std::thread m_reader;
  std::string m_errors;
};

TEST(KestrelExe, OpensAtTheScaledPlacementShowsWithTheFirstFrameAndEndsWithCode0WhenClosed) {
  // (144 DPI, 1920 x 1080, is checked in the host window's tests: the test screen is smaller.)
  struct Case {
    const wchar_t *dpi;  // the stand-in's answer for every monitor
    // Expected rectangle in screen pixels. At 120 DPI every value is scaled by 120 / 96 = 1.25:
    // the origin 10 becomes 12 (12.5 taken down), and 1280 x 720 becomes 1600 x 900, so the right
    // and bottom edges are 12 + 1600 = 1612 and 12 + 900 = 912.
    RECT expected;
  } cases[] = {{L"96", {10, 10, 1290, 730}}, {L"120", {12, 12, 1612, 912}}};
  for (const Case &c : cases) {
    LogFile log;
    // CreateProcessW is given no environment block, so the child inherits these variables as they
    // stand when it starts.
    ScopedEnvironment logTo(L"KESTREL_STAND_IN_LOG", log.path());
    ScopedEnvironment dpi(L"KESTREL_STAND_IN_DPI", c.dpi);
    KestrelProcess kestrel;
    ASSERT_TRUE(kestrel.started());
    const HWND window = kestrel.visibleWindow();
    ASSERT_NE(window, nullptr) << test::narrow(c.dpi) << " DPI";
    EXPECT_EQ(test::windowRect(window), c.expected) << test::narrow(c.dpi) << " DPI";
    wchar_t title[32] = {};
    GetWindowTextW(window, title, 32);
    EXPECT_EQ(std::wstring(title), L"kestrel");
    EXPECT_EQ(log.lines().back(), "frame") << "shown after the frame was drawn";
    // Posted, not sent, so the test does not block on the other process's window; exitCode then
    // waits for the child to finish closing.
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(kestrel.exitCode(), 0u) << test::narrow(c.dpi) << " DPI";
  }
}

TEST(KestrelExe, EndsWithCode1AndSaysWhyWhenTheViewCannotBeMade) {
  for (const wchar_t *part : {L"engine", L"view"}) {
    LogFile log;
    ScopedEnvironment logTo(L"KESTREL_STAND_IN_LOG", log.path());
    ScopedEnvironment fail(L"KESTREL_STAND_IN_FAIL", part);
    KestrelProcess kestrel;
    ASSERT_TRUE(kestrel.started());
    EXPECT_EQ(kestrel.exitCode(), 1u) << test::narrow(part);
    // stderr is a text-mode stream: the line ends in CR LF.
    EXPECT_EQ(kestrel.errors(), "Failed to create view controller.\r\n") << test::narrow(part);
    // With "engine", creation fails before any argument is logged. With "view", no arguments were
    // passed and the view fails before its first frame, so neither case logs a line.
    EXPECT_EQ(log.lines(), std::vector<std::string>{}) << test::narrow(part) << ": nothing registered, nothing drawn";
  }
}

// The manifest's DPI awareness, as the system applies it to the window.
TEST(KestrelExe, ItsWindowIsPerMonitorV2DpiAware) {
  KestrelProcess kestrel;
  ASSERT_TRUE(kestrel.started());
  const HWND window = kestrel.visibleWindow();
  ASSERT_NE(window, nullptr);
  const DPI_AWARENESS_CONTEXT context = GetWindowDpiAwarenessContext(window);
  const bool perMonitor = GetAwarenessFromDpiAwarenessContext(context) == DPI_AWARENESS_PER_MONITOR_AWARE;
  const bool v2 = AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) != FALSE;
  // The window is closed and its exit code checked before the possible skip, because GTEST_SKIP
  // returns from the test.
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(kestrel.exitCode(), 0u);
  EXPECT_TRUE(perMonitor) << "awareness " << GetAwarenessFromDpiAwarenessContext(context);
  if (perMonitor && !v2 && kestrel::test::runsUnderWine())
    GTEST_SKIP() << "Wine does not know per-monitor awareness version 2: the window is per-monitor aware, version 1";
  EXPECT_TRUE(v2);
}

TEST(KestrelExe, HandsItsArgumentsToTheEngineAsUtf8WithoutTheProgramName) {
  LogFile log;
  ScopedEnvironment logTo(L"KESTREL_STAND_IN_LOG", log.path());
  // The quotes make "two words" one argument; the child receives its arguments as UTF-8, so the
  // expected bytes in lines[0] are the UTF-8 form of the first argument.
  KestrelProcess kestrel(L"\u9891\u9053 \"two words\"");
  ASSERT_TRUE(kestrel.started());
  const HWND window = kestrel.visibleWindow();
  ASSERT_NE(window, nullptr);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(kestrel.exitCode(), 0u);
  const std::vector<std::string> lines = log.lines();
  // Checked first so the indexing below stays in range; the first logged argument being the first
  // given one shows the program name is not passed.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "argument \xE9\xA2\x91\xE9\x81\x93");
  EXPECT_EQ(lines[1], "argument two words");
}

// kestrel.exe started by a console program (see console_parent.cpp) that is itself started with
// `flags`; the program's record: "exit <code>", then the text of the console read.
std::vector<std::string> runFromConsoleProgram(const wchar_t *mode, DWORD flags) {
  LogFile result;
  // Runs console_parent.exe with the mode, kestrel.exe's quoted path, and the quoted path of the
  // file it writes its record to.
  std::wstring commandLine = L"\"" + besideThisProgram(L"console_parent.exe") + L"\" " + mode + L" \"" + kestrelExe() +
                             L"\" \"" + result.path() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION parent{};
  // flags become the console program's creation flags; a failed start gives an empty record, which
  // the callers' size assertions catch.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup, &parent))
    return {};
  // Waits at most 60 seconds; after a timeout the record may still be incomplete.
  WaitForSingleObject(parent.hProcess, 60000);
  CloseHandle(parent.hProcess);
  CloseHandle(parent.hThread);
  return result.lines();
}

TEST(KestrelExe, WritesToTheConsoleOfThePromptItWasStartedFrom) {
  const std::vector<std::string> record = runFromConsoleProgram(L"attach", CREATE_NEW_CONSOLE);
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record[0], "exit 1");
  EXPECT_NE(record[1].find("Failed to create view controller."), std::string::npos)
      << "the console shows: " << record[1];
}

TEST(KestrelExe, UnderADebuggerWithoutAConsoleWritesToANewConsole) {
  const std::vector<std::string> record = runFromConsoleProgram(L"debug", DETACHED_PROCESS);
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record[0], "exit 1");
  if (record[1] == "(no console to attach to)" && kestrel::test::runsUnderWine())
    GTEST_SKIP() << "Wine's AttachConsole cannot attach to another process's console, so the console that kestrel.exe "
                    "made cannot be read";
  EXPECT_NE(record[1].find("Failed to create view controller."), std::string::npos)
      << "the console shows: " << record[1];
}

// The executable's resources, read from the file as Windows reads them.
class KestrelExeResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loaded as a data file and image resource, so resources can be read without running any of
    // kestrel.exe's code.
    m_module = LoadLibraryExW(kestrelExe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(m_module, nullptr);
  }
  void TearDown() override { FreeLibrary(m_module); }

  // Gives the resource's raw bytes, or an empty string when it is missing, so the size assertions
  // fail instead of reading bad memory.
  std::string resource(const wchar_t *type, const wchar_t *name) const {
    HRSRC found = FindResourceW(m_module, name, type);
    if (!found) return {};
    const char *data = static_cast<const char *>(LockResource(LoadResource(m_module, found)));
    return std::string(data, SizeofResource(m_module, found));
  }

  HMODULE m_module = nullptr;
};

#pragma pack(push, 2)
// One entry of an RT_GROUP_ICON resource. Packing to 2 keeps it at 14 bytes (4 BYTEs, 2 WORDs, a
// DWORD, a WORD) with no padding to 16.
struct IconGroupEntry {
  BYTE width;
  BYTE height;
  BYTE colours;
  BYTE reserved;
  WORD planes;
  WORD bitsPerPixel;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST_F(KestrelExeResources, IconGroup101HoldsEverySizeAt32BitsPerPixel) {
  const std::string group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(101));
  ASSERT_GE(group.size(), 6u);
  WORD count = 0;
  // The group header is 6 bytes of three WORDs, the count at offset 4, and the entries follow
  // directly; for example, eight images make 6 + 8 * 14 = 118 bytes.
  std::memcpy(&count, group.data() + 4, sizeof(count));
  ASSERT_EQ(group.size(), 6u + count * sizeof(IconGroupEntry));
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    IconGroupEntry entry;
    std::memcpy(&entry, group.data() + 6 + i * sizeof(IconGroupEntry), sizeof(entry));
    // A BYTE cannot hold 256, so a stored width of 0 means 256.
    sizes.push_back(entry.width == 0 ? 256 : entry.width);
    EXPECT_EQ(entry.width, entry.height);
    EXPECT_EQ(entry.bitsPerPixel, 32) << "the " << sizes.back() << "-pixel image";
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 96, 128, 256}));
}

TEST_F(KestrelExeResources, TheManifestAsksForInvokerLevelPerMonitorV2AndWindows10) {
  const std::string manifest = resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
  // Each line is matched as an exact substring, so attribute order, quotes and spacing in the
  // manifest must match.
  for (const char *part : {
           R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)",
           R"(<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>)",
           R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>)",
           R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)",
       })
    EXPECT_NE(manifest.find(part), std::string::npos) << part << "\nin\n" << manifest;
}

TEST(KestrelExe, CarriesItsVersionInformation) {
  const std::wstring path = kestrelExe();
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
  VS_FIXEDFILEINFO *fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
  // Each DWORD holds two 16-bit parts, high then low: MS is 1 and 30, LS is 1 and 1301, giving
  // 1.30.1.1301, the same as the "1.30.1+1301" strings.
  EXPECT_EQ(fixed->dwFileVersionMS, (1u << 16) | 30u);
  EXPECT_EQ(fixed->dwFileVersionLS, (1u << 16) | 1301u);
  EXPECT_EQ(fixed->dwProductVersionMS, (1u << 16) | 30u);
  EXPECT_EQ(fixed->dwProductVersionLS, (1u << 16) | 1301u);
  struct Translation {
    WORD language;
    WORD codePage;
  } *translation = nullptr;
  ASSERT_TRUE(
      VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translation), &length));
  EXPECT_EQ(translation->language, 0x409);
  EXPECT_EQ(translation->codePage, 1252);
  const std::pair<const wchar_t *, const wchar_t *> strings[] = {
      {L"CompanyName", L"com.tarnwick"},   {L"FileDescription", L"kestrel"},      {L"FileVersion", L"1.30.1+1301"},
      {L"InternalName", L"kestrel"},       {L"OriginalFilename", L"kestrel.exe"}, {L"ProductName", L"kestrel"},
      {L"ProductVersion", L"1.30.1+1301"},
  };
  for (const auto &[name, expected] : strings) {
    // The block name is language 0409 followed by code page 1252 written in hex (04e4), so it must
    // agree with the Translation checked above.
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
    wchar_t *value = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void **>(&value), &length))
        << test::narrow(name);
    // The value points into info, which lives until the end of the test.
    EXPECT_EQ(std::wstring(value), expected) << test::narrow(name);
  }
}

}  // namespace
}  // namespace kestrel::host
