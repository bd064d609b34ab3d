# nlohmann/json, header only. A native build finds its CMake package; a cross build for Windows on
# Debian takes the same headers from the build machine through a folder of their own, so that the
# build machine's other headers never reach the Windows compiler.
find_package(nlohmann_json 3.10 QUIET)
if(NOT nlohmann_json_FOUND AND CMAKE_CROSSCOMPILING)
  set(KESTREL_BUILD_MACHINE_JSON_DIR "/usr/include/nlohmann" CACHE PATH
      "The build machine's nlohmann/json headers, used by cross builds")
  if(NOT EXISTS "${KESTREL_BUILD_MACHINE_JSON_DIR}/json.hpp")
    message(FATAL_ERROR "nlohmann/json not found at ${KESTREL_BUILD_MACHINE_JSON_DIR} (Debian: nlohmann-json3-dev)")
  endif()
  set(_kestrel_json_include "${CMAKE_BINARY_DIR}/third_party/include")
  file(MAKE_DIRECTORY "${_kestrel_json_include}")
  file(CREATE_LINK "${KESTREL_BUILD_MACHINE_JSON_DIR}" "${_kestrel_json_include}/nlohmann" SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${_kestrel_json_include}")
elseif(NOT nlohmann_json_FOUND)
  find_package(nlohmann_json 3.10 REQUIRED)
endif()
