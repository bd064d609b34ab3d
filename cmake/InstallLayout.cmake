# Where `cmake --install` and the package put things, relative to the prefix (GNU layout). The app
# library is private to Kestrel: it goes into its own folder, which the executables find through
# an RPATH relative to themselves, so any prefix works (/usr, /usr/local, ~/.local).
include(GNUInstallDirs)

set(KESTREL_INSTALL_PRIVATE_LIBDIR "${CMAKE_INSTALL_LIBDIR}/kestrel")
set(KESTREL_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/kestrel")
set(KESTREL_INSTALL_TRANSLATIONSDIR "${KESTREL_INSTALL_DATADIR}/translations")
# Named after the Debian package, where Debian looks for its copyright file and changelog.
set(KESTREL_INSTALL_DOCDIR "${CMAKE_INSTALL_DATADIR}/doc/kestrel")

# Paths from the installed executables' folder; both sides share the prefix, so these hold for any.
file(RELATIVE_PATH _kestrel_bin_to_lib "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${KESTREL_INSTALL_PRIVATE_LIBDIR}")
file(RELATIVE_PATH KESTREL_TRANSLATIONS_FROM_BINARY "/prefix/${CMAKE_INSTALL_BINDIR}"
     "/prefix/${KESTREL_INSTALL_TRANSLATIONSDIR}")
set(KESTREL_INSTALL_RPATH "$ORIGIN/${_kestrel_bin_to_lib}")

foreach(dir CMAKE_INSTALL_BINDIR CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_DATADIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} is \"${${dir}}\" but must be relative to the prefix: the executables find "
                        "the app library and Qt's translations relative to themselves.")
  endif()
endforeach()
