# The documentation installed with the programs: their manual pages, made at build time by help2man
# from the programs' own --help and --version so that the text is written once, in the program, and
# the files Debian asks for (host/linux/doc). Not on Windows, nor when cross-compiling, where the
# programs cannot be run here.
if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
  find_program(KESTREL_HELP2MAN help2man)
  if(NOT KESTREL_HELP2MAN)
    message(FATAL_ERROR "help2man, which makes the manual pages, is missing (Debian: help2man; "
                        "scripts/install-deps.sh installs it).")
  endif()
  find_program(KESTREL_GZIP gzip REQUIRED)
  # The documents carry the release's date, not the build's: in seconds for help2man, which takes it
  # from SOURCE_DATE_EPOCH, and as the changelog writes it.
  execute_process(COMMAND date -u -d "${KESTREL_RELEASE_DATE}" +%s OUTPUT_VARIABLE KESTREL_RELEASE_EPOCH
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND date -u -R -d "${KESTREL_RELEASE_DATE}" OUTPUT_VARIABLE KESTREL_RELEASE_DATE_RFC5322
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()

# Installs `file`.gz, made at build time from `file`, into `destination`. Compressed as Debian wants
# documentation: the most, and without a time stamp, so that the same text gives the same bytes.
function(kestrel_install_gzipped file destination)
  add_custom_command(OUTPUT "${file}.gz" COMMAND "${KESTREL_GZIP}" -9nkf "${file}" DEPENDS "${file}" VERBATIM)
  get_filename_component(name "${file}" NAME)
  add_custom_target(${name}_gz ALL DEPENDS "${file}.gz")
  install(FILES "${file}.gz" DESTINATION "${destination}")
endfunction()

# The section 1 manual page of the executable `target`, with `summary` as its NAME line.
function(kestrel_manual_page target summary)
  if(WIN32 OR CMAKE_CROSSCOMPILING)
    return()
  endif()
  set(page "${CMAKE_CURRENT_BINARY_DIR}/${target}.1")
  add_custom_command(
    OUTPUT "${page}"
    COMMAND "${CMAKE_COMMAND}" -E env SOURCE_DATE_EPOCH=${KESTREL_RELEASE_EPOCH} "${KESTREL_HELP2MAN}" --no-info
            "--name=${summary}" "--output=${page}" "$<TARGET_FILE:${target}>"
    DEPENDS ${target}
    COMMENT "Writing the manual page of ${target} from its --help"
    VERBATIM)
  kestrel_install_gzipped("${page}" "${CMAKE_INSTALL_MANDIR}/man1")
endfunction()
