# Run by `cmake --install`: the desktop entry (pointing at the installed game) and the icon theme's
# pictures, made by the game itself from its generated art. The prefix is the one given to the
# install, so it is read here and not when the build was configured.
set(_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

file(READ "${HOISTLING_DESKTOP_IN}" _entry)
string(REPLACE "@BINDIR@" "${CMAKE_INSTALL_PREFIX}/${HOISTLING_BINDIR}" _entry "${_entry}")
set(_desktop "${_root}/${HOISTLING_DATADIR}/applications/hoistling.desktop")
message(STATUS "Installing: ${_desktop}")
file(WRITE "${_desktop}" "${_entry}")

set(_icons "${_root}/${HOISTLING_DATADIR}/icons/hicolor")
message(STATUS "Installing: ${_icons}/<size>/apps/hoistling.png")
execute_process(COMMAND "${HOISTLING_EXE}" --write-icons "${_icons}" --assets "${HOISTLING_ASSETS}"
                RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "Couldn't make the icons from ${HOISTLING_ASSETS} (exit ${_rc})")
endif()
