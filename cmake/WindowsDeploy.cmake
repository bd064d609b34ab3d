# What a Windows installation needs beside kestrel.exe and app.dll: Qt's libraries and plugins
# (windeployqt) and libmpv-2.dll from a Windows mpv development package.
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
