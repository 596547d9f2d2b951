# Installs the build into a fresh prefix, as a packager would, and starts the installed program on the
# offscreen platform with a fresh home folder. The program and every shipped style must land in
# PREFIX/bin, where the program looks for them, and the program must still be running when it is
# stopped after a few seconds (a crash or an early exit fails).
# Run with -DBUILD_DIR=... -DSOURCE_DIR=... -DPREFIX=...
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

file(MAKE_DIRECTORY ${PREFIX}/home)
execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${PREFIX}/home QT_QPA_PLATFORM=offscreen
                        timeout 5 ${PREFIX}/bin/mvconfig
                RESULT_VARIABLE result)
# timeout answers 124 when it had to stop the program, which is what a healthy start looks like.
if(NOT result EQUAL 124)
  message(FATAL_ERROR "the installed program did not keep running: ${result}")
endif()
file(REMOVE_RECURSE ${PREFIX})
