# Run by CPack once the files are installed into its staging folder, before the Debian package is
# made: adds to the package's Depends the packages of the libraries that its ELF files link against,
# as dpkg-shlibdeps finds them (in place of CPack's own run, see Packaging.cmake).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(root "${CPACK_TEMPORARY_DIRECTORY}")
file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/*")
set(elf_files "")
foreach(file IN LISTS files)
  if(NOT IS_SYMLINK "${file}")
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      list(APPEND elf_files "${file}")
    endif()
  endif()
endforeach()

# dpkg-shlibdeps takes the folder holding DEBIAN for the package's root, which $ORIGIN in the RPATH
# is resolved against and where the app library is known as the package's own; and it wants a
# debian/control, empty will do, where it runs. Neither is left among the package's files.
file(MAKE_DIRECTORY "${root}/DEBIAN")
set(work "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
file(WRITE "${work}/debian/control" "")
execute_process(COMMAND dpkg-shlibdeps -O ${elf_files} WORKING_DIRECTORY "${work}" RESULT_VARIABLE result
                OUTPUT_VARIABLE output ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE "${root}/DEBIAN" "${work}")
if(NOT result EQUAL 0 OR NOT output MATCHES "^shlibs:Depends=([^\n]+)$")
  message(FATAL_ERROR "dpkg-shlibdeps on ${elf_files} failed:\n${errors}${output}")
endif()
if(CPACK_DEBIAN_PACKAGE_DEPENDS)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${CMAKE_MATCH_1}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
endif()
