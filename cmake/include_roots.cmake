# Every library of the engine and the game has an include root of its own
# in the build tree, ${CMAKE_BINARY_DIR}/include/<library>, which holds links
# to the folders (and single headers) of the source tree that the library
# owns and nothing else. A library exports only its root, so a file sees
# another library's headers only when its target links that library, and
# `#include "table/world_layer.h"` does not compile in a library below the
# table. No library exports the repository root.
#
#   pocket_include_root(target BASE dir [FOLDERS folder...] [FILES header...])
#
# FOLDERS and FILES are paths below BASE (relative to the top of the source
# tree) as the #include lines name them: BASE src, FOLDERS core gives
# "core/game_kernel.h"; BASE ., FOLDERS engine/base gives
# "engine/base/log.h". PRIVATE roots (for a library's own sources only) are
# made with pocket_include_root_dir and target_include_directories.

# Removes the links under `dir` (never following them), leaving the folders.
function(pocket_clear_links dir)
  file(GLOB entries LIST_DIRECTORIES true ${dir}/*)
  foreach(entry ${entries})
    if(IS_SYMLINK ${entry})
      file(REMOVE ${entry})
    elseif(IS_DIRECTORY ${entry})
      pocket_clear_links(${entry})
    endif()
  endforeach()
endfunction()

# Makes the root `name` and returns its path in `out`.
function(pocket_include_root_dir out name)
  cmake_parse_arguments(PARSE_ARGV 2 root "" "BASE" "FOLDERS;FILES")
  set(dir ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${dir})
  pocket_clear_links(${dir})
  foreach(path ${root_FOLDERS} ${root_FILES})
    cmake_path(APPEND CMAKE_SOURCE_DIR ${root_BASE} ${path} OUTPUT_VARIABLE source)
    cmake_path(NORMAL_PATH source)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "include root ${name}: ${root_BASE}/${path} does not exist")
    endif()
    get_filename_component(parent ${dir}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source} ${dir}/${path} SYMBOLIC)
  endforeach()
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

function(pocket_include_root target)
  pocket_include_root_dir(dir ${target} ${ARGN})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${dir})
  else()
    target_include_directories(${target} PUBLIC ${dir})
  endif()
endfunction()
