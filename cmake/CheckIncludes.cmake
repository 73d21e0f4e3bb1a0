# The include check: every #include "<module>/..." of a file under src/<module>/ names its own
# module or one its layer may use (the table slots_check_layers writes from the top
# CMakeLists.txt), and every folder of src/ is a declared layer.
#   cmake -DSOURCE_DIR=<repository> -DLAYERS=<build>/layers.cmake -P cmake/CheckIncludes.cmake
# Fails with one line per wrong include: file, line, the include, and the layers concerned.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR OR NOT LAYERS)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repository> -DLAYERS=<layers.cmake> -P CheckIncludes.cmake")
endif()
include("${LAYERS}")

set(problems "")
file(GLOB folders LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*")
foreach(folder ${folders})
  if(IS_DIRECTORY "${SOURCE_DIR}/src/${folder}" AND NOT folder IN_LIST SLOTS_LAYERS)
    string(APPEND problems "src/${folder}/ is no declared layer: add it with slots_layer() to the top CMakeLists.txt\n")
  endif()
endforeach()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
list(SORT files)
foreach(file ${files})
  string(REGEX REPLACE "^src/([^/]+)/.*" "\\1" module "${file}")
  if(NOT module IN_LIST SLOTS_LAYERS)
    continue()  # reported above
  endif()
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    string(REGEX REPLACE "/.*" "" target "${header}")
    set(outside OFF)
    if(target STREQUAL "..")
      set(outside ON)  # a path past the module's own folder goes round the include folders
    elseif(target STREQUAL module OR NOT target IN_LIST SLOTS_LAYERS OR target IN_LIST SLOTS_LAYER_USES_${module})
      continue()
    endif()
    # The line number, for the message.
    file(READ "${SOURCE_DIR}/${file}" text)
    string(FIND "${text}" "\"${header}\"" at)
    string(SUBSTRING "${text}" 0 ${at} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks n)
    math(EXPR n "${n} + 1")
    set(may "${SLOTS_LAYER_USES_${module}}")
    if(may)
      string(REPLACE ";" ", " may "${may}")
    else()
      set(may "nothing else")
    endif()
    if(outside)
      string(APPEND problems "${file}:${n}: #include \"${header}\" reaches out of its folder: "
             "name the module (\"<module>/<header>\"), so the layers apply\n")
    else()
      string(APPEND problems "${file}:${n}: #include \"${header}\" crosses the layers the wrong way: "
             "layer ${module} may include ${module} and ${may}, not ${target}\n")
    endif()
  endforeach()
endforeach()

if(problems)
  message("${problems}")
  message(FATAL_ERROR "includes across the layers the wrong way (the layers: top CMakeLists.txt, docs/architecture.md)")
endif()
list(LENGTH files count)
message(STATUS "layer includes: ${count} files keep to their layers")
