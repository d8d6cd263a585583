# The layers' includes name their files through the include views only: a path that climbs out of
# its folder ("../shell/x.h") or starts at the root would reach past a view and build an upward
# arrow, so any include holding ".." or starting with "/" is refused.
#
#   cmake -DROOT=<source folder> [-DSTAMP=<file written when all is well>] -P check_includes.cmake
#
# The build runs it before the layers compile, .ci/run on its own; ROOT may also be a test's
# folder of sample layers.
if(NOT ROOT)
  message(FATAL_ERROR "check_includes: ROOT is not set")
endif()

set(found "")
foreach(layer platform effects board shell)
  file(GLOB_RECURSE sources ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp)
  list(SORT sources)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">]")
        set(path "${CMAKE_MATCH_1}")
        if(path MATCHES "(^|/)\\.\\.(/|$)" OR path MATCHES "^/")
          file(RELATIVE_PATH rel ${ROOT} ${source})
          string(APPEND found "\n  ${rel}: #include \"${path}\"")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "a layer includes a file past its include view (name it from the layer "
                      "folder instead, e.g. \"board/table.h\", and only from a layer below):${found}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
