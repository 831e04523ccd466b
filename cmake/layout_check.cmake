# The layers, checked on every build (target kuis_layout_check) so that an
# include that crosses them fails the build rather than waiting for a review:
#   - nothing in src/platform/ includes the game (app/, quiz/, content/, ads/);
#   - the game includes only the platform's interfaces and the stage player,
#     and the one shared helper for number texts, never a back end, the
#     drawing or the runtime behind the interfaces.
# The mains in src/mains/ wire the two together and may include both.
# Run as a script it checks the tree at -DKUIS_LAYOUT_ROOT=DIR (for its test).
function(kuis_check_layout root)
  set(game_dirs app quiz content ads)
  set(allowed_platform "platform/interfaces/" "platform/stage/" "platform/core/real_chars.h")
  set(faults)

  file(GLOB_RECURSE platform_files
       ${root}/src/platform/*.h ${root}/src/platform/*.cpp)
  foreach(file ${platform_files})
    file(STRINGS ${file} includes REGEX "^#include \"(app|quiz|content|ads)/")
    foreach(line ${includes})
      file(RELATIVE_PATH where ${root} ${file})
      list(APPEND faults "${where}: ${line} (the platform must not include the game)")
    endforeach()
  endforeach()

  foreach(dir ${game_dirs})
    file(GLOB_RECURSE game_files
         ${root}/src/${dir}/*.h ${root}/src/${dir}/*.cpp)
    foreach(file ${game_files})
      file(STRINGS ${file} includes REGEX "^#include \"platform/")
      foreach(line ${includes})
        string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" header "${line}")
        set(ok FALSE)
        foreach(prefix ${allowed_platform})
          string(FIND "${header}" "${prefix}" at)
          if(at EQUAL 0)
            set(ok TRUE)
          endif()
        endforeach()
        if(NOT ok)
          file(RELATIVE_PATH where ${root} ${file})
          list(APPEND faults
               "${where}: ${line} (the game may include only platform/interfaces/ and platform/stage/)")
        endif()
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
