# Windows resources made from the build settings: the version information that the app reads its
# build number and its store folder from.
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)(\\+([0-9]+))?" _kestrel_version_parts "${KESTREL_VERSION}")
set(KESTREL_VERSION_MAJOR ${CMAKE_MATCH_1})
set(KESTREL_VERSION_MINOR ${CMAKE_MATCH_2})
set(KESTREL_VERSION_PATCH ${CMAKE_MATCH_3})
if(CMAKE_MATCH_5)
  set(KESTREL_VERSION_BUILD ${CMAKE_MATCH_5})
else()
  set(KESTREL_VERSION_BUILD 0)
endif()
set(KESTREL_LEGAL_NOTICE "Copyright (C) ${KESTREL_RELEASE_YEAR} ${KESTREL_COMPANY_NAME}. All rights reserved.")

# Gives `target` the version information, naming `file_name` as the shipped file name.
function(kestrel_add_version_resource target file_name)
  set(KESTREL_ORIGINAL_FILE_NAME "${file_name}")
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/windows/version.rc.in" "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
endfunction()
