# libmpv's headers as the target Kestrel::MpvHeaders. The library itself is loaded at run time,
# so only the headers are needed: pkg-config finds them on Linux; on Windows MPV_INCLUDE_DIR names
# the include folder of an mpv development package (the folder that holds mpv/client.h).
if(WIN32)
  find_path(MPV_INCLUDE_DIR mpv/render_gl.h DOC "Folder holding mpv/client.h (Windows mpv development package)")
  if(NOT MPV_INCLUDE_DIR)
    message(FATAL_ERROR "Set MPV_INCLUDE_DIR to the include folder of a libmpv development package.")
  endif()
  set(_kestrel_mpv_include "${MPV_INCLUDE_DIR}")
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(MPV REQUIRED mpv)
  set(_kestrel_mpv_include "${MPV_INCLUDE_DIRS}")
endif()
add_library(Kestrel::MpvHeaders INTERFACE IMPORTED)
target_include_directories(Kestrel::MpvHeaders INTERFACE ${_kestrel_mpv_include})
