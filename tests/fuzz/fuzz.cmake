# The fuzz targets: tests/fuzz/<reader>_fuzz.cpp -> fuzz-<reader>, one per reader of outside bytes.
# With SPARKVALE_LIBFUZZER (clang) each is a libFuzzer program, run by scripts/fuzz.sh; otherwise
# each links a small driver that runs the inputs it is given once. Either way the test suite
# replays every target's seed corpus, so the targets stay built and their seeds stay clean.
#
# Seeds come from our own files: the game's assets, and under tests/fuzz/seeds/ the files the
# game's own routines wrote: the settings and progress of a first start and after a level won, the
# highscore table of a first start and after four matches, and saved matches (a level left from
# the pause, timed and relaxed, and a level won; each as one byte giving the record's length, the
# record, then the board snapshot). They are gathered into <build>/fuzz-seeds/<reader>/.

set(SPARKVALE_FUZZ_SEEDS_level
  levels/level_001.qzl levels/level_002.qzl levels/level_050.qzl levels/level_100.qzl
  levels/level_150.qzl)
set(SPARKVALE_FUZZ_SEEDS_png
  images/spark5.png images/spark2.png images/ContTile_U1.png images/ContTile_corner1_dark.png
  images/pieces/halo0.png)
set(SPARKVALE_FUZZ_SEEDS_jpeg images/Level001.jpg images/Level030.jpg images/Level068.jpg)
set(SPARKVALE_FUZZ_SEEDS_wav sounds/click.wav sounds/ding1.wav sounds/error1.wav)
set(SPARKVALE_FUZZ_SEEDS_ogg sounds/click_gem.ogg sounds/gem_move.ogg sounds/bub_timealarm.ogg)

file(GLOB FUZZ_SUPPORT_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_support.cpp ${CMAKE_SOURCE_DIR}/tests/fuzz/*_target.cpp)
add_library(sparkvale_fuzz_support STATIC ${FUZZ_SUPPORT_SOURCES})
target_include_directories(sparkvale_fuzz_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(sparkvale_fuzz_support PUBLIC sparkvale_game)

file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
set(SPARKVALE_FUZZ_TARGETS "")
foreach(src ${FUZZ_SOURCES})
  get_filename_component(reader ${src} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" reader ${reader})
  set(target fuzz-${reader})
  list(APPEND SPARKVALE_FUZZ_TARGETS ${target})
  if(SPARKVALE_LIBFUZZER)
    add_executable(${target} ${src})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${target} ${src} ${CMAKE_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
  endif()
  # The assets are an object library: linked straight into each program, so their table is kept.
  target_link_libraries(${target} PRIVATE sparkvale_fuzz_support sparkvale_assets)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)

  set(seed_dir ${CMAKE_BINARY_DIR}/fuzz-seeds/${reader})
  file(REMOVE_RECURSE ${seed_dir})
  file(MAKE_DIRECTORY ${seed_dir})
  foreach(rel ${SPARKVALE_FUZZ_SEEDS_${reader}})
    if(EXISTS ${CMAKE_SOURCE_DIR}/assets/${rel})
      file(COPY ${CMAKE_SOURCE_DIR}/assets/${rel} DESTINATION ${seed_dir})
    endif()
  endforeach()
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/fuzz/seeds/${reader})
    file(GLOB own_seeds CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/seeds/${reader}/*)
    file(COPY ${own_seeds} DESTINATION ${seed_dir})
  endif()

  if(SPARKVALE_TESTS)
    # -runs=0: libFuzzer runs the corpus once and stops; the plain driver ignores it.
    add_test(NAME fuzz_seeds.${reader} COMMAND ${target} -runs=0 ${seed_dir})
    set_tests_properties(fuzz_seeds.${reader} PROPERTIES
      ENVIRONMENT "SPARKVALE_HEADLESS=1;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
  endif()
endforeach()
add_custom_target(fuzz-all DEPENDS ${SPARKVALE_FUZZ_TARGETS})
