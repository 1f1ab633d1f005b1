# Writes OUTPUT, a source that gives the program the GNU build ID of the window library
# LIBRARY, as READELF reads it. An unchanged ID leaves the file alone, so nothing relinks.
execute_process(COMMAND ${READELF} --notes ${LIBRARY} OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
if(NOT notes MATCHES "Build ID: ([0-9a-f]+)")
  message(FATAL_ERROR "${LIBRARY} carries no GNU build ID")
endif()
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT
"#include \"program/WindowLibrary.h\"

const char* const window_library::OwnBuildId = \"${CMAKE_MATCH_1}\";
")
