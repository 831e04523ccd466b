# The layers, checked on every build (target kuis_layout_check) so that an
# include that crosses them fails the build rather than waiting for a review:
#   - nothing in src/platform/ includes the game (app/, quiz/, content/, ads/);
#   - the game includes only the platform's interfaces and the stage (the
#     player and its own helpers), never a back end, the drawing or the
#     runtime behind the interfaces.
# The link holds the same line: the game links kuis_stage, not kuis_core.
# The mains in src/mains/ wire the two together and may include both.
# Run as a script it checks the tree at -DKUIS_LAYOUT_ROOT=DIR (for its test).

# Where an include line leads, as paths under src/: as the compiler may find
# it beside the including file (quotes only) and from src/, with "." and ".."
# taken out so that neither "../platform/x.h" nor "platform/stage/../x.h"
# slips past a prefix.
function(kuis_include_targets root file line out)
  string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"].*" "\\1;\\2"
         parts "${line}")
  list(GET parts 0 quote)
  list(GET parts 1 header)
  set(root_src "${root}/src")
  set(bases "${root_src}")
  if(quote STREQUAL "\"")
    get_filename_component(dir "${file}" DIRECTORY)
    list(APPEND bases "${dir}")
  endif()
  set(targets)
  foreach(base ${bases})
    cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY "${base}" NORMALIZE OUTPUT_VARIABLE at)
    cmake_path(IS_PREFIX root_src "${at}" NORMALIZE inside)
    if(inside)
      cmake_path(RELATIVE_PATH at BASE_DIRECTORY "${root_src}")
      list(APPEND targets "${at}")
    endif()
  endforeach()
  set(${out} "${targets}" PARENT_SCOPE)
endfunction()

function(kuis_check_layout root)
  set(game_dirs app quiz content ads)
  set(allowed_platform "platform/interfaces/" "platform/stage/")
  set(root_src "${root}/src")
  set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(faults)

  file(GLOB_RECURSE platform_files
       ${root}/src/platform/*.h ${root}/src/platform/*.cpp)
  foreach(file ${platform_files})
    file(STRINGS ${file} includes REGEX "${include_line}")
    foreach(line ${includes})
      kuis_include_targets("${root}" "${file}" "${line}" targets)
      foreach(target ${targets})
        string(REGEX MATCH "^[^/]*" top "${target}")
        list(FIND game_dirs "${top}" game)
        if(game GREATER_EQUAL 0)
          file(RELATIVE_PATH where ${root} ${file})
          string(STRIP "${line}" line)
          list(APPEND faults "${where}: ${line} (the platform must not include the game)")
          break()
        endif()
      endforeach()
    endforeach()
  endforeach()

  foreach(dir ${game_dirs})
    file(GLOB_RECURSE game_files
         ${root}/src/${dir}/*.h ${root}/src/${dir}/*.cpp)
    foreach(file ${game_files})
      file(STRINGS ${file} includes REGEX "${include_line}")
      foreach(line ${includes})
        kuis_include_targets("${root}" "${file}" "${line}" targets)
        foreach(target ${targets})
          if(NOT target MATCHES "^platform/")
            continue()
          endif()
          set(ok FALSE)
          foreach(prefix ${allowed_platform})
            string(FIND "${target}" "${prefix}" at)
            if(at EQUAL 0)
              set(ok TRUE)
            endif()
          endforeach()
          if(NOT ok)
            file(RELATIVE_PATH where ${root} ${file})
            string(STRIP "${line}" line)
            list(APPEND faults
                 "${where}: ${line} (the game may include only platform/interfaces/ and platform/stage/)")
            break()
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()

  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Includes that cross the layers:\n  ${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED KUIS_LAYOUT_ROOT)
  kuis_check_layout(${KUIS_LAYOUT_ROOT})
endif()
