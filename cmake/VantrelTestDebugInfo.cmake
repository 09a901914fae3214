# Test programs carry line tables only (-g1): a failing test's backtrace still
# names files and lines, while compiling and linking them takes about a quarter
# less. The programs and their libraries keep the build type's full debug info.
# For a debugger session in a test, configure with -DVANTREL_TEST_DEBUG_FLAGS=
# (empty) to get the full debug info there too.
set(VANTREL_TEST_DEBUG_FLAGS -g1 CACHE STRING "Debug info flags for test programs (empty: as the build type)")

function(vantrel_use_test_debug_flags)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" _config)
  if(NOT VANTREL_TEST_DEBUG_FLAGS OR NOT CMAKE_CXX_FLAGS_${_config} MATCHES "(^| )-g( |$)")
    return()
  endif()
  _vantrel_targets_below(_all ${CMAKE_SOURCE_DIR})
  foreach(t IN LISTS _all)
    get_target_property(_type ${t} TYPE)
    get_target_property(_dir ${t} SOURCE_DIR)
    if(_type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       AND (_dir MATCHES "^${CMAKE_SOURCE_DIR}/(tests|fuzz)(/|$)" OR t STREQUAL "vantrel_pch_tests"))
      target_compile_options(${t} PRIVATE ${VANTREL_TEST_DEBUG_FLAGS})
    endif()
  endforeach()
endfunction()
