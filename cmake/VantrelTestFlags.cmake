# Test programs are compiled for a quick build, not for speed: -Og with line
# tables only (-g1). A failing test's backtrace still names files and lines,
# and compiling them takes about a third less than with the build type's -O2 -g.
# The programs and their libraries, which the tests link and check, keep the
# build type's flags, so the tests check the code users run. Benchmarks keep
# them too: their figures must come from the code users run. For a debugger
# session in a test, configure with -DVANTREL_TEST_FLAGS= (empty) to compile the
# tests like everything else.
set(VANTREL_TEST_FLAGS "-Og;-g1" CACHE STRING "Compile flags for test programs (empty: as the build type)")

function(vantrel_use_test_flags)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" _config)
  if(NOT VANTREL_TEST_FLAGS OR NOT CMAKE_CXX_FLAGS_${_config} MATCHES "(^| )-O2( |$)")
    return()
  endif()
  _vantrel_targets_below(_all ${CMAKE_SOURCE_DIR})
  foreach(t IN LISTS _all)
    get_target_property(_type ${t} TYPE)
    get_target_property(_dir ${t} SOURCE_DIR)
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_dir})
    if(_type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       AND (_rel MATCHES "^(tests|fuzz)(/|$)" OR t STREQUAL "vantrel_pch_tests")
       AND NOT t MATCHES "^bench_")
      target_compile_options(${t} PRIVATE ${VANTREL_TEST_FLAGS})
    endif()
  endforeach()
endfunction()
