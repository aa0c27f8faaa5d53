# Installs the build in BUILD into a fresh temporary prefix and checks the
# files with the desktop's own validators: desktop-file-validate, appstreamcli
# (offline) and update-mime-database.
cmake_minimum_required(VERSION 3.25)
set(prefix ${BUILD}/install-check)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${out}")
endif()

include(GNUInstallDirs)
set(share ${prefix}/${CMAKE_INSTALL_DATADIR})
set(expected
  ${prefix}/${CMAKE_INSTALL_BINDIR}/HarvexConfig
  ${share}/applications/${APP_ID}.desktop
  ${share}/icons/hicolor/scalable/apps/${APP_ID}.svg
  ${share}/metainfo/${APP_ID}.metainfo.xml
  ${share}/mime/packages/${APP_ID}.xml)
if(DEVICE_SERVER)
  list(APPEND expected ${prefix}/${CMAKE_INSTALL_BINDIR}/harvex-device-server)
endif()
foreach(f ${expected})
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR out MATCHES "(^|\n)(E|W): " OR out MATCHES "error|warning")
    message(FATAL_ERROR "${ARGN}:\n${out}")
  endif()
  message(STATUS "${ARGV0}: ok")
endfunction()

foreach(tool desktop-file-validate appstreamcli update-mime-database)
  find_program(${tool}_path ${tool} REQUIRED)
endforeach()
run(${desktop-file-validate_path} ${share}/applications/${APP_ID}.desktop)
run(${appstreamcli_path} validate --no-net ${share}/metainfo/${APP_ID}.metainfo.xml)
# The MIME package must compile, and give .configuration files its type.
run(${update-mime-database_path} ${share}/mime)
file(READ ${share}/mime/globs2 globs)
if(NOT globs MATCHES "application/x-harvex-configuration:\\*\\.configuration")
  message(FATAL_ERROR "the .configuration glob is missing from the MIME database:\n${globs}")
endif()
# The launcher opens .configuration files.
file(READ ${share}/applications/${APP_ID}.desktop desktop)
if(NOT desktop MATCHES "MimeType=application/x-harvex-configuration;" OR NOT desktop MATCHES "Exec=HarvexConfig %f")
  message(FATAL_ERROR "the launcher is not associated with .configuration files")
endif()
file(REMOVE_RECURSE ${prefix})

# The Makefile's install target stages under a DESTDIR whose name holds a
# space (the build itself is taken as done).
if(SOURCE)
  set(staged "${BUILD}/install check staged")
  file(REMOVE_RECURSE "${staged}")
  execute_process(COMMAND make -s -C ${SOURCE} -o build install BUILD=${BUILD} "DESTDIR=${staged}" PREFIX=/usr
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${staged}/usr/${CMAKE_INSTALL_BINDIR}/HarvexConfig")
    message(FATAL_ERROR "make install DESTDIR=\"${staged}\" did not stage the program:\n${out}")
  endif()
  file(REMOVE_RECURSE "${staged}")
endif()
