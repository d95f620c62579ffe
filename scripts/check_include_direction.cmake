# Checks that includes run one way: a source may include headers of its own layer group and of
# lower layers only, never of a higher layer or of another group on its own level. A level may have
# steps (3.0, 3.1, ...) for the folders of one top folder: those include only lower steps of their
# own top folder, and stand to every other folder as their level does.
#   cmake -DROOT=<source tree> -P scripts/check_include_direction.cmake
# Test programs and benchmarks (tests/ and bench/ folders) stand above every layer and are not
# checked. docs/architecture.md shows the same table.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  get_filename_component(ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

# Folder (longest match wins) and its level. Folders of one entry may include each other.
set(ZOR_LAYERS
  platform 0
  sim 1
  common 1
  frame 2
  target/base 3.0
  target/resources 3.0
  target/settings 3.1
  target/link 3.2
  target/core 3.3
  target/breaks 3.4
  target/events 3.5
  target/commands 3.6
  target/component 3.7
  driver 3
  generator 3
  tools 3
  target/dll 4
  driver/dll 4
  host 4
  fuzz 5)

set(groups "")
set(levels "")
list(LENGTH ZOR_LAYERS n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET ZOR_LAYERS ${i} g)
  list(GET ZOR_LAYERS ${j} l)
  list(APPEND groups ${g})
  list(APPEND levels ${l})
endforeach()

# Sets out_group/out_level for a path relative to ROOT; empty group when no folder matches.
function(zor_layer_of path out_group out_level)
  set(best "")
  set(best_level "")
  set(k 0)
  foreach(g IN LISTS groups)
    string(LENGTH "${g}" glen)
    string(LENGTH "${best}" blen)
    string(FIND "${path}/" "${g}/" at)
    if(at EQUAL 0 AND glen GREATER blen)
      set(best ${g})
      list(GET levels ${k} best_level)
    endif()
    math(EXPR k "${k} + 1")
  endforeach()
  set(${out_group} "${best}" PARENT_SCOPE)
  set(${out_level} "${best_level}" PARENT_SCOPE)
endfunction()

# Whether group a (level la) stands below group b (level lb): a lower level, or a lower step of the
# same level within the same top folder.
function(zor_is_below a la b lb out)
  string(REGEX REPLACE "\\..*" "" amajor "${la}")
  string(REGEX REPLACE "\\..*" "" bmajor "${lb}")
  string(REGEX REPLACE "/.*" "" atop "${a}")
  string(REGEX REPLACE "/.*" "" btop "${b}")
  set(result FALSE)
  if(amajor LESS bmajor)
    set(result TRUE)
  elseif(amajor EQUAL bmajor AND atop STREQUAL btop AND la LESS lb AND la MATCHES "\\." AND lb MATCHES "\\.")
    set(result TRUE)
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

set(tops "")
foreach(g IN LISTS groups)
  string(REGEX REPLACE "/.*" "" top "${g}")
  list(APPEND tops ${top})
endforeach()
list(REMOVE_DUPLICATES tops)

set(files "")
foreach(top IN LISTS tops)
  file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${top}/*.cpp" "${ROOT}/${top}/*.h")
  list(APPEND files ${found})
endforeach()
# Every other folder with sources must be given a level (install/ holds data: the generator's
# templates).
file(GLOB entries RELATIVE "${ROOT}" "${ROOT}/*")
foreach(e IN LISTS entries)
  if(IS_DIRECTORY "${ROOT}/${e}" AND NOT e MATCHES "^(build|install|\\..*)$" AND NOT e IN_LIST tops)
    file(GLOB_RECURSE stray RELATIVE "${ROOT}" "${ROOT}/${e}/*.cpp" "${ROOT}/${e}/*.h")
    list(APPEND files ${stray})
  endif()
endforeach()

set(faults 0)
set(checked 0)
foreach(f IN LISTS files)
  if(f MATCHES "(^|/)(tests|bench)/")
    continue()
  endif()
  get_filename_component(dir "${f}" DIRECTORY)
  zor_layer_of("${dir}" from_group from_level)
  if(from_group STREQUAL "")
    message("${f}: its folder has no level in scripts/check_include_direction.cmake")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  file(STRINGS "${ROOT}/${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" inc "${line}")
    if(EXISTS "${ROOT}/${dir}/${inc}" AND NOT EXISTS "${ROOT}/${inc}")
      continue() # beside the source: its own folder
    endif()
    get_filename_component(inc_dir "${inc}" DIRECTORY)
    zor_layer_of("${inc_dir}" to_group to_level)
    if(to_group STREQUAL "" OR to_group STREQUAL from_group)
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    zor_is_below("${to_group}" "${to_level}" "${from_group}" "${from_level}" below)
    if(NOT below)
      message("${f}: includes ${inc}: ${to_group}/ (level ${to_level}) is not below ${from_group}/ (level ${from_level})")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the layer order")
endif()
message(STATUS "Includes run one way (${checked} across folders checked)")
