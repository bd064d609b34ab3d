# One interface target carries warnings, sanitizers and strict Qt defines for every target of ours.
add_library(kestrel_options INTERFACE)
option(KESTREL_WARNINGS_AS_ERRORS "Treat compiler warnings as errors (the test script builds this way)" OFF)
if(MSVC)
  target_compile_options(kestrel_options INTERFACE /W4 /utf-8 /permissive- /Zc:__cplusplus)
  if(KESTREL_WARNINGS_AS_ERRORS)
    target_compile_options(kestrel_options INTERFACE /WX)
  endif()
else()
  # Left out: -Wnull-dereference (GCC 12 at -O2 reports paths it cannot see are guarded, such as a
  # QPointer checked before use, and inside libstdc++'s shared_ptr) and -Wuseless-cast (casts that
  # are only needed where a type differs by platform).
  target_compile_options(kestrel_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                         -Wno-sign-conversion -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual
                         -Wextra-semi -Wzero-as-null-pointer-constant -Wformat=2 -Wmissing-declarations)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(kestrel_options INTERFACE -Wduplicated-cond -Wduplicated-branches -Wlogical-op)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 warns of overlapping copies inside std::string's own operator+ (GCC bug 105329).
    target_compile_options(kestrel_options INTERFACE -Wno-restrict)
  endif()
  if(KESTREL_WARNINGS_AS_ERRORS)
    target_compile_options(kestrel_options INTERFACE -Werror)
  endif()
endif()

# Platform files come in pairs, name_linux.cpp and name_win.cpp; each folder lists the pair by its
# stem and this suffix picks the one for the platform being built.
if(WIN32)
  set(KESTREL_PLATFORM win)
else()
  set(KESTREL_PLATFORM linux)
endif()
target_compile_definitions(kestrel_options INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CONTEXTLESS_CONNECT
                           QT_NO_KEYWORDS)
if(WIN32)
  target_compile_definitions(kestrel_options INTERFACE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE
                             _WIN32_WINNT=0x0A00 WINVER=0x0A00)
endif()

if(KESTREL_SANITIZE)
  set(_kestrel_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(kestrel_options INTERFACE ${_kestrel_san})
  target_link_options(kestrel_options INTERFACE ${_kestrel_san})
endif()

if(KESTREL_BUILD_FUZZ)
  # Coverage for libFuzzer in every object of ours, plus the usual sanitizers.
  set(_kestrel_fuzz -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(kestrel_options INTERFACE ${_kestrel_fuzz})
  target_link_options(kestrel_options INTERFACE -fsanitize=address,undefined)
endif()
