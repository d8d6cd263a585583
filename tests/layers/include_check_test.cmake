# The layer include check against a table of includes: each case is one file in a sample layer
# under WORK (the test's build folder), checked alone; the refused ones must fail the check and
# be named in its message, the others must pass.
#
#   cmake -DSOURCE=<source folder> -DWORK=<scratch folder> -P include_check_test.cmake

set(refused
  "board/a.cpp|#include \"../shell/levelflow.h\""
  "effects/b.h|#include \"../board/table.h\""
  "board/c.cpp|#include <../../shell/screens.h>"
  "shell/d.cpp|  #  include \"board/../shell/hud.h\""
  "platform/e.cpp|#include \"/usr/include/SDL2/SDL.h\"")
set(accepted
  "board/f.cpp|#include \"board/table.h\""
  "shell/g.cpp|#include <cstdio>"
  "effects/h.cpp|#include \"effects/gfx.h\" // the effect list, not ../shell"
  "board/i.cpp|// a note that says #include \"../shell/x.h\" is not an include")

set(failures "")
function(check_case entry expect_refused)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  set(root ${WORK}/include-check-sample)
  file(REMOVE_RECURSE ${root})
  get_filename_component(dir ${root}/${file} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${root}/${file} "${line}\nint x;\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${SOURCE}/cmake/check_includes.cmake
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expect_refused AND (rc EQUAL 0 OR NOT out MATCHES "${file}"))
    set(failures "${failures}\n  not refused: ${file}: ${line}" PARENT_SCOPE)
  elseif(NOT expect_refused AND NOT rc EQUAL 0)
    set(failures "${failures}\n  refused: ${file}: ${line}\n${out}" PARENT_SCOPE)
  endif()
endfunction()

foreach(entry ${refused})
  check_case("${entry}" TRUE)
endforeach()
foreach(entry ${accepted})
  check_case("${entry}" FALSE)
endforeach()
file(REMOVE_RECURSE ${WORK}/include-check-sample)

# The game's own layers pass.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${SOURCE} -P ${SOURCE}/cmake/check_includes.cmake
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  set(failures "${failures}\n  the game's layers are refused:\n${out}")
endif()

if(failures)
  message(FATAL_ERROR "include check:${failures}")
endif()
