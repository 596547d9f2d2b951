# Installs the build into a fresh prefix, as a packager would, and starts the installed program on the
# offscreen platform with a fresh home folder. The program and every shipped style must land in
# PREFIX/bin, where the program looks for them, and the program must still be running when it is
# stopped after a few seconds (a crash or an early exit fails). The desktop entry must pass
# desktop-file-validate (Debian package desktop-file-utils), start the program with the file it is
# given, and name an icon that is installed as the logo.
# Run with -DBUILD_DIR=... -DSOURCE_DIR=... -DPREFIX=...
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

file(GLOB styles RELATIVE ${SOURCE_DIR}/styles ${SOURCE_DIR}/styles/*.style)
if(NOT styles)
  message(FATAL_ERROR "no styles in ${SOURCE_DIR}/styles")
endif()
foreach(file bin/mvconfig ${styles})
  if(NOT file STREQUAL "bin/mvconfig")
    set(file bin/styles/${file})
  endif()
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "${PREFIX}/${file} was not installed")
  endif()
endforeach()

set(entry ${PREFIX}/share/applications/mvconfig.desktop)
if(NOT EXISTS ${entry})
  message(FATAL_ERROR "${entry} was not installed")
endif()
find_program(VALIDATE desktop-file-validate)
if(NOT VALIDATE)
  message(FATAL_ERROR "desktop-file-validate is missing (Debian package desktop-file-utils)")
endif()
# Warnings and hints count too: the entry is small enough to have none.
execute_process(COMMAND ${VALIDATE} ${entry} RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT result EQUAL 0 OR NOT report STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate ${entry} (${result}):\n${report}")
endif()
file(STRINGS ${entry} lines)
foreach(expected "Type=Application" "Name=Morvel Configurator" "Exec=mvconfig %f")
  if(NOT expected IN_LIST lines)
    message(FATAL_ERROR "${entry} lacks the line \"${expected}\"")
  endif()
endforeach()
list(FILTER lines INCLUDE REGEX "^Icon=")
string(REPLACE "Icon=" "" icon "${lines}")
set(iconFile ${PREFIX}/share/icons/hicolor/scalable/apps/${icon}.svg)
if(icon STREQUAL "" OR NOT EXISTS ${iconFile})
  message(FATAL_ERROR "the icon \"${icon}\" of the desktop entry is not installed as ${iconFile}")
endif()
file(SHA256 ${iconFile} installedLogo)
file(SHA256 ${SOURCE_DIR}/editor/icons/logo.svg logo)
if(NOT installedLogo STREQUAL logo)
  message(FATAL_ERROR "${iconFile} is not the logo")
endif()

file(MAKE_DIRECTORY ${PREFIX}/home)
execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${PREFIX}/home QT_QPA_PLATFORM=offscreen
                        timeout 5 ${PREFIX}/bin/mvconfig
                RESULT_VARIABLE result)
# timeout answers 124 when it had to stop the program, which is what a healthy start looks like.
if(NOT result EQUAL 124)
  message(FATAL_ERROR "the installed program did not keep running: ${result}")
endif()
file(REMOVE_RECURSE ${PREFIX})
