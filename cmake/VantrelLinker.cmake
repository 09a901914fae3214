# Linking every program and test with full debug info is a good part of a
# build; lld does it several times faster than the default linker and makes the
# same programs. VANTREL_LINKER names the linker (-fuse-ld=…); empty, or a
# linker the compiler cannot use, keeps the compiler's default.
include(CheckLinkerFlag)
set(VANTREL_LINKER lld CACHE STRING "Linker for every target (-fuse-ld=...), empty for the default")
if(VANTREL_LINKER)
  check_linker_flag(CXX "-fuse-ld=${VANTREL_LINKER}" VANTREL_LINKER_WORKS)
  if(VANTREL_LINKER_WORKS)
    add_link_options("-fuse-ld=${VANTREL_LINKER}")
  endif()
endif()
