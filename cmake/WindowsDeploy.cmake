# What a Windows installation needs beside kestrel.exe and app.dll: Qt's libraries and plugins,
# libmpv-2.dll with the libraries it loads, and the compiler's runtime.
#
# With MSVC (vcpkg and an mpv development package) windeployqt lays Qt out and KESTREL_MPV_DLL names
# libmpv-2.dll. With mingw-w64 against the Windows SDK (scripts/windows-sdk.sh), whose Qt has no
# windeployqt, the plugins Kestrel uses are named here and every DLL they and the programs import
# is found by reading the files' import tables (objdump), in the SDK and the compiler's runtime.

if(MINGW)
  # Qt's own install variables are empty in a cross build: the SDK is where Qt's CMake files are.
  get_filename_component(_kestrel_sdk "${Qt6_DIR}/../../.." ABSOLUTE)
  set(KESTREL_MPV_DLL "${_kestrel_sdk}/bin/libmpv-2.dll")
  # The plugins Qt loads by name: the window system, the native style, TLS for https and the image
  # formats a playlist's pictures come in.
  set(_kestrel_qt_plugins platforms/qwindows styles/qwindowsvistastyle tls/qschannelbackend tls/qcertonlybackend
                          imageformats/qjpeg imageformats/qgif imageformats/qico)
  set(_kestrel_plugin_files "")
  foreach(plugin IN LISTS _kestrel_qt_plugins)
    set(_file "${_kestrel_sdk}/plugins/${plugin}.dll")
    if(NOT EXISTS "${_file}")
      message(FATAL_ERROR "The Windows SDK has no ${plugin}.dll (${_file})")
    endif()
    get_filename_component(_folder "${plugin}" DIRECTORY)
    install(FILES "${_file}" DESTINATION "${CMAKE_INSTALL_BINDIR}/${_folder}")
    list(APPEND _kestrel_plugin_files "${_file}")
  endforeach()
  install(FILES "${KESTREL_MPV_DLL}" DESTINATION ${CMAKE_INSTALL_BINDIR})

  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll OUTPUT_VARIABLE _stdcxx
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll OUTPUT_VARIABLE _pthread
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(_runtime_dir "${_stdcxx}" DIRECTORY)
  get_filename_component(_pthread_dir "${_pthread}" DIRECTORY)
  # The programs in the build folder run under Wine only (the stage adds the DLL folders to
  # WINEPATH): Qt finds its plugins in the SDK, through drive Z:, Wine's view of the root.
  foreach(_folder bin bin/stand-in)
    file(WRITE "${CMAKE_BINARY_DIR}/${_folder}/qt.conf" "[Paths]\nPrefix = Z:${_kestrel_sdk}\n")
  endforeach()
  # Where the imported DLLs are looked for; any other import must be Windows' own.
  set(KESTREL_WINDOWS_DLL_DIRS "${_kestrel_sdk}/bin" "${_runtime_dir}" "${_pthread_dir}" CACHE INTERNAL "")
  # Windows matches DLL names without case, and so does the search, in a list made once here: this
  # folder's file system may not (Qt6Core.dll is imported as QT6CORE.dll by some).
  install(CODE "
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND \"${CMAKE_OBJDUMP}\")
    set(_bin \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    set(_known \"\")
    foreach(_dir ${KESTREL_WINDOWS_DLL_DIRS})
      file(GLOB _dlls \"\${_dir}/*.dll\")
      list(APPEND _known \${_dlls})
    endforeach()
    set(_modules ${_kestrel_plugin_files} \"${KESTREL_MPV_DLL}\")
    set(_shipped \"\")
    set(_system \"\")
    set(_all_found \"\")
    while(_modules)
      file(GET_RUNTIME_DEPENDENCIES
           EXECUTABLES \"\${_bin}/kestrel.exe\" \"\${_bin}/kestrel-playlist.exe\"
           LIBRARIES \"\${_bin}/app.dll\" \${_shipped}
           MODULES \${_modules}
           DIRECTORIES ${KESTREL_WINDOWS_DLL_DIRS}
           PRE_EXCLUDE_REGEXES \"^api-ms-\" \"^ext-ms-\"
           RESOLVED_DEPENDENCIES_VAR _found UNRESOLVED_DEPENDENCIES_VAR _unresolved)
      list(APPEND _all_found \${_found})
      set(_modules \"\")
      foreach(_name IN LISTS _unresolved)
        set(_match \"\")
        foreach(_file IN LISTS _known)
          get_filename_component(_file_name \"\${_file}\" NAME)
          string(TOLOWER \"\${_file_name}\" _file_name)
          if(_file_name STREQUAL _name)
            set(_match \"\${_file}\")
          endif()
        endforeach()
        list(FIND _shipped \"\${_match}\" _already)
        if(_match AND _already EQUAL -1)
          list(APPEND _shipped \"\${_match}\")
          list(APPEND _modules \"\${_match}\")
        elseif(NOT _match)
          list(APPEND _system \"\${_name}\")
        endif()
      endforeach()
    endwhile()
    list(APPEND _shipped \${_all_found})
    list(REMOVE_DUPLICATES _shipped)
    list(REMOVE_DUPLICATES _system)
    foreach(_dll IN LISTS _shipped)
      if(NOT _dll MATCHES \"/app[.]dll$\")
        file(INSTALL \"\${_dll}\" DESTINATION \"\${_bin}\")
      endif()
    endforeach()
    message(STATUS \"Windows' own DLLs, not shipped: \${_system}\")
  ")
  return()
endif()

set(KESTREL_MPV_DLL "" CACHE FILEPATH "libmpv-2.dll of a Windows mpv development package, installed beside kestrel.exe")
if(KESTREL_MPV_DLL)
  install(FILES "${KESTREL_MPV_DLL}" DESTINATION ${CMAKE_INSTALL_BINDIR})
else()
  message(WARNING "KESTREL_MPV_DLL is not set: the installation will have no libmpv-2.dll and will not play.")
endif()

# vcpkg keeps Qt's tools under tools/Qt6/bin; an installer from qt.io keeps them under bin.
find_program(KESTREL_WINDEPLOYQT windeployqt
             HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" "${QT6_INSTALL_PREFIX}/tools/Qt6/bin" REQUIRED)
install(CODE "
  execute_process(COMMAND \"${KESTREL_WINDEPLOYQT}\" --no-translations --no-compiler-runtime
                          \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kestrel.exe\"
                          \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/app.dll\"
                  COMMAND_ERROR_IS_FATAL ANY)")
# The compiler's runtime, as the installer's own files rather than windeployqt's guess.
set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION ${CMAKE_INSTALL_BINDIR})
include(InstallRequiredSystemLibraries)
