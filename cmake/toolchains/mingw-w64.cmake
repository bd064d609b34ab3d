# Cross-compiles the Windows parts (the core, the Windows platform files, the host and their
# tests) with Debian's mingw-w64, and runs what the build runs under Wine.
#   cmake -G Ninja -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_kestrel_mingw x86_64-w64-mingw32)

# The posix thread model: std::thread and std::mutex are needed by the preference store.
set(CMAKE_C_COMPILER ${_kestrel_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_kestrel_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_kestrel_mingw}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${_kestrel_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows 10 API and wide-character Windows functions.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE)
# Without Qt, no MinGW runtime DLLs to ship next to each program: everything is linked in. Built
# against the Windows SDK's shared Qt and libmpv, the programs share the runtime DLLs with them
# (mingw-w64-shared-runtime.cmake), so that one process has one C++ runtime.
if(NOT KESTREL_MINGW_SHARED_RUNTIME)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
  set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
endif()

find_program(KESTREL_WINE NAMES wine wine64)
if(KESTREL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTREL_WINE})
endif()
