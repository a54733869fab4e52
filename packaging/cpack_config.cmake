# Read by cpack as it starts (CPACK_PROJECT_CONFIG_FILE).
if(CPACK_GENERATOR STREQUAL "DEB")
  # Without it CPack still writes a package, whose Depends names SDL_mixer only.
  find_program(BAH_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT BAH_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "no dpkg-shlibdeps, Depends would be short: apt-get install dpkg-dev")
  endif()
  # Every time stamp in the package is the last commit's (or, outside a git
  # checkout, the release day's): two builds of one commit are the same bytes.
  if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C "${CPACK_BAH_SOURCE_DIR}" log -1 --format=%ct
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc ERROR_QUIET)
    if(NOT rc EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
      execute_process(COMMAND date -u -d "${CPACK_BAH_RELEASE_DATE}" +%s
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  endif()
endif()
