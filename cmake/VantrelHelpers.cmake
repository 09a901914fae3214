# Adds every direct subfolder of the current source folder that has a CMakeLists.txt.
function(vantrel_add_subdirs)
  file(GLOB _subdirs LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _subdirs)
  foreach(sub ${_subdirs})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${sub} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/CMakeLists.txt
       AND NOT sub IN_LIST ARGN)
      add_subdirectory(${sub})
    endif()
  endforeach()
endfunction()

# vantrel_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI])
# One test executable; each test case becomes its own CTest test and so runs
# in its own process with its own temporary HOME (see tests/support).
function(vantrel_add_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vantrel_test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    VANTREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VANTREL_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    VANTREL_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${T_LABELS}"
    DISCOVERY_TIMEOUT 30)
endfunction()

# A program that only says it is not available yet (exit 1).
function(vantrel_stub_program name)
  set(VANTREL_PROGRAM_NAME ${name})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/NotYetAvailable.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/${name}_main.cpp @ONLY)
  add_executable(${name} ${CMAKE_CURRENT_BINARY_DIR}/${name}_main.cpp)
endfunction()

# vantrel_add_xvfb_test(<name> <program> FILTER <gtest filter> [TIMEOUT <seconds>])
# One CTest test that runs the part of <program> the filter names on a private X
# server (xvfb-run). Road programs of a folder are one executable, so each road
# keeps its own test, process and timeout through its filter. Without xvfb-run
# the test is left out, as the roads cannot run.
function(vantrel_add_xvfb_test name program)
  cmake_parse_arguments(X "" "FILTER;TIMEOUT" "" ${ARGN})
  find_program(XVFB_RUN xvfb-run)
  if(NOT XVFB_RUN)
    return()
  endif()
  add_test(NAME ${name}
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb $<TARGET_FILE:${program}>
            --gtest_filter=${X_FILTER})
  if(X_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${X_TIMEOUT})
  endif()
endfunction()
