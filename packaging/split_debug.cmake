# Run by `cmake --install` and by cpack, after the game is installed: the
# binary stripped as Debian strips one, its debug symbols kept apart in
# BAH_DEBUG_FILE, which gdb finds through the binary's debuglink.
set(game "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/games/build-a-house")
execute_process(COMMAND "${BAH_OBJCOPY}" --only-keep-debug "${game}" "${BAH_DEBUG_FILE}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${BAH_OBJCOPY}" --strip-unneeded --remove-section=.comment --remove-section=.note
  "--add-gnu-debuglink=${BAH_DEBUG_FILE}" "${game}" COMMAND_ERROR_IS_FATAL ANY)
