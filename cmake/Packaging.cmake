# The Debian package: `cpack -G DEB` in the build folder (scripts/package.sh), from what the install
# rules lay out under /usr. On Windows, an NSIS installer (`cpack --preset windows`).
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VERSION "${KESTREL_VERSION}")
set(CPACK_PACKAGE_VENDOR Tarnwick)
set(CPACK_PACKAGE_CONTACT "${KESTREL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${KESTREL_SUMMARY}")
# Lines of 80 characters at most, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Kestrel plays live TV from M3U playlists and plain channel lists, from a web
address or a file, full-window with libmpv, driven by keyboard, mouse or remote
control.")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR NSIS)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Kestrel)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")  # a 64-bit program: not under Program Files (x86)
  set(CPACK_NSIS_PACKAGE_NAME Kestrel)
  set(CPACK_NSIS_DISPLAY_NAME Kestrel)
  set(CPACK_NSIS_MUI_ICON "${CMAKE_BINARY_DIR}/host/windows/kestrel.ico")
  set(CPACK_NSIS_MUI_UNIICON "${CMAKE_BINARY_DIR}/host/windows/kestrel.ico")
  # Written once more into CPack's own configuration: the backslash is doubled twice.
  set(CPACK_NSIS_INSTALLED_ICON_NAME "${CMAKE_INSTALL_BINDIR}\\\\kestrel.exe")
  set(CPACK_NSIS_URL_INFO_ABOUT "${KESTREL_PRODUCT_URL}")
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_PACKAGE_EXECUTABLES kestrel Kestrel)  # the Start menu entry
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY ${CMAKE_INSTALL_BINDIR})
  if(CMAKE_CROSSCOMPILING)
    # Debian's makensis has 64-bit stubs: a 64-bit installer for a 64-bit program, which a Wine
    # without its 32-bit half can run too. (NSIS's Windows download has 32-bit stubs only.)
    set(CPACK_NSIS_DEFINES "Target amd64-unicode")
  endif()
  include(CPack)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KESTREL_PRODUCT_URL}")
# The libraries the programs link against, as dpkg-shlibdeps finds them; the app library is ours.
# dpkg-shlibdeps is run by our own script rather than CPack's: CPack's run also puts ldconfig into
# the maintainer scripts for any shared object under /usr/lib, which the app library does not need
# (it is found through the RPATH, not the linker's cache) and Debian's checker warns of.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/DebianShlibDeps.cmake")
# libmpv is opened at run time (app/media/mpv_library.cpp), so no link records it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libmpv2")

include(CPack)
