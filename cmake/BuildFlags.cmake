# Compiler and linker flags that are not about one target: a hardened program, and quick
# links for the edit-build-test loop.
include(CheckLinkerFlag)
include(CheckPIESupported)

set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# The hardening Debian expects of a package. The sanitizer and fuzzing builds check memory
# themselves, and _FORTIFY_SOURCE needs an optimised build.
if(NOT MOSAIKO_SANITIZE AND NOT MOSAIKO_FUZZ)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  check_pie_supported(LANGUAGES CXX)
  add_compile_options(-fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro,-z,now)
endif()

# lld links the test programs in a fraction of the time ld takes; debug information stays
# in .dwo files beside the objects instead of passing through every link; the core
# library is a thin archive that names its objects instead of copying them.
check_linker_flag(CXX -fuse-ld=lld MOSAIKO_HAVE_LLD)
if(MOSAIKO_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-gsplit-dwarf>)
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
