cmake_minimum_required(VERSION 3.25)
# Fails when a folder includes a header of a folder above it, or when a member of the main
# window is defined outside the window's own folder: each folder builds on those below it
# alone, so that no two folders include each other and a change below rebuilds only what is
# above it.
#   core                                      nothing
#   cli, forms                                core
#   cards, desktop, export, services, settings core, forms
#   app                                       every folder but cli and program
#   program                                   any
set(allowed_core "")
set(allowed_cli core)
set(allowed_forms core)
foreach(folder IN ITEMS cards desktop export services settings)
  set(allowed_${folder} core forms)
endforeach()
set(allowed_app core forms cards desktop export services settings)
set(folders core cli forms cards desktop export services settings app)
set(offenders)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z]+)/.*" "\\1" included "${line}")
      if(NOT included STREQUAL folder AND included IN_LIST folders AND NOT included IN_LIST allowed_${folder})
        list(APPEND offenders "${source} includes ${included}/")
      endif()
    endforeach()
    if(NOT folder STREQUAL "app")
      file(STRINGS "${source}" members REGEX "^[^ /].*[ *&]Form1::[A-Za-z_0-9~]+\\(")
      foreach(member IN LISTS members)
        list(APPEND offenders "${source} defines ${member}")
      endforeach()
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "Folders out of their layers:\n${text}")
endif()
message(STATUS "every folder includes only the folders below it; Form1 is defined in app/ alone")
