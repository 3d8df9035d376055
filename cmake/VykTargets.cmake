# Shared compile settings and small helpers for the project's targets.

# Settings every target of ours gets.
add_library(vyk_options INTERFACE)
target_compile_options(vyk_options INTERFACE
  -Wall -Wextra
  # No fused multiply-add contraction: the simulation must give the same numbers on every machine.
  -ffp-contract=off
  # The maths functions need not set errno (nothing reads it): a square root is one instruction
  # instead of a call on negative inputs, and the compiler may keep a function's result rather
  # than call it again. Every value stays what the same functions return.
  -fno-math-errno
  # __FILE__ (in every test assertion) relative to the clone, so the compiler cache can reuse
  # an object built in another clone of the project.
  -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
if(VYK_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A unity build includes each source into a generated file, where GCC takes a file-local
  # type used by another file-local type as coming from a header and warns.
  target_compile_options(vyk_options INTERFACE -Wno-subobject-linkage)
endif()
if(VYK_WERROR)
  target_compile_options(vyk_options INTERFACE -Werror)
endif()
if(VYK_SANITIZE)
  target_compile_options(vyk_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(vyk_options INTERFACE -fsanitize=address,undefined)
endif()
if(VYK_FUZZ AND NOT VYK_SANITIZE)
  target_compile_options(vyk_options INTERFACE -fsanitize=address,undefined)
  target_link_options(vyk_options INTERFACE -fsanitize=address,undefined)
endif()

# Profile-guided optimisation, the two stages of tools/build-release.sh: "generate" builds the
# programs instrumented, so that a run writes how often each branch and call went into
# VYK_PGO_DIR; "use" builds them again with those counts deciding what is inlined, how loops are
# unrolled and which paths lie straight. Both stages must build in the same folder: the counts
# are filed by object path and checked against each function's source lines. Neither changes a
# computed value (the same operations in the same order, no fast maths, no contraction), so a
# race runs bit for bit as without it.
set(VYK_PGO "" CACHE STRING "Profile-guided optimisation stage: empty, generate or use")
set_property(CACHE VYK_PGO PROPERTY STRINGS "" generate use)
set(VYK_PGO_DIR "${CMAKE_BINARY_DIR}/pgo-profiles" CACHE PATH "Where the instrumented programs write their counts")
if(VYK_PGO STREQUAL "generate")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Counters updated without atomics: the training run steps its races on one thread.
    set(_vyk_pgo_flags -fprofile-generate=${VYK_PGO_DIR} -fprofile-update=single)
  else()
    set(_vyk_pgo_flags -fprofile-generate=${VYK_PGO_DIR})
  endif()
  target_compile_options(vyk_options INTERFACE ${_vyk_pgo_flags})
  target_link_options(vyk_options INTERFACE ${_vyk_pgo_flags})
elseif(VYK_PGO STREQUAL "use")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Functions the training never ran (most of the game: it trains on the races) are optimised
    # as usual rather than for size, and files it never reached build without their counts.
    target_compile_options(vyk_options INTERFACE -fprofile-use=${VYK_PGO_DIR}
      -fprofile-partial-training -Wno-missing-profile)
  else()
    # The counts merged by llvm-profdata (tools/build-release.sh); files the training never
    # reached build without them.
    target_compile_options(vyk_options INTERFACE -fprofile-use=${VYK_PGO_DIR}/merged.profdata
      -Wno-profile-instr-unprofiled -Wno-profile-instr-out-of-date)
  endif()
elseif(NOT VYK_PGO STREQUAL "")
  message(FATAL_ERROR "VYK_PGO is \"${VYK_PGO}\": it takes generate, use or nothing.")
endif()

# The order of the libraries, bottom to top (src/layers.txt); tools/check-layers.py fails on an
# include that crosses it.
set(VYK_LAYERS_FILE ${PROJECT_SOURCE_DIR}/src/layers.txt)
file(STRINGS ${VYK_LAYERS_FILE} VYK_LAYER_LINES REGEX "^[^#]")

# A library's folder under src/ must stand in the layer order.
function(_vyk_check_layer name folder)
  foreach(line IN LISTS VYK_LAYER_LINES)
    string(REGEX REPLACE "\\(.*" "" line "${line}")
    string(REGEX MATCHALL "[^ \t]+" folders "${line}")
    if(folder IN_LIST folders)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "src/${folder} (library ${name}) is not in the layer order: add the folder "
    "to src/layers.txt, on the line of the layer it belongs to or on a new line above the first "
    "library that links it (the file's head says how).")
endfunction()

# vyk_add_library(<name> SOURCES ... [DEPS ...] [HEADERS_OF ...] [FOLDERS ...])
# A static library of one src/ folder. Sources are listed, never globbed. Headers are
# included by their path under src/ (#include "core/error.h"), but a library sees only the
# headers of its own folder and of the libraries it links: its include root
# (build/<preset>/include/<name>) holds one link, to its own folder under the folder's path in
# src/, and linking a library adds that library's root. An include of a library not linked fails
# to compile. HEADERS_OF names libraries below whose headers alone are used (an interface
# declared there), without linking them. FOLDERS names further folders under src/ that the
# library holds (headers of a folder without a library of its own).
function(vyk_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;HEADERS_OF;FOLDERS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT folder MATCHES "^\\.\\.")
    set(root ${CMAKE_BINARY_DIR}/include/${name})
    foreach(held IN ITEMS ${folder} ${ARG_FOLDERS})
      _vyk_check_layer(${name} ${held})
      cmake_path(GET held PARENT_PATH parent)
      file(MAKE_DIRECTORY ${root}/${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${held} ${root}/${held} SYMBOLIC)
    endforeach()
    target_include_directories(${name} PUBLIC ${root})
  endif()
  foreach(headers IN LISTS ARG_HEADERS_OF)
    target_include_directories(${name} PUBLIC ${CMAKE_BINARY_DIR}/include/${headers})
  endforeach()
  target_link_libraries(${name} PUBLIC vyk_options ${ARG_DEPS})
  if(VYK_FUZZ)
    # Coverage for the fuzz targets, in the libraries only: the fuzz targets link the same
    # objects as the tests, so the libraries are compiled once for both.
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  vyk_unity(${name})
endfunction()

# vyk_add_test(<name> SOURCES ... [DEPS ...] [SHARDS <n>])
# One GoogleTest program, registered with ctest as one test (or <n> shards named <name>.<i>,
# for a long program): starting a process per case costs more than most cases take. Run one
# case with build/ci/tests/<name> --gtest_filter=<Suite>.<Case>. TIMEOUT <seconds> raises the
# preset's limit for programs whose cases play whole games at real-time pace. OPTIMISED marks a
# program of long deterministic races: under the sanitizers each race takes minutes, so such a
# program is left out of the sanitizer build and runs in the optimised build (the shipped preset,
# which ./test and CI run after the suite).
function(vyk_add_test name)
  cmake_parse_arguments(ARG "OPTIMISED" "SHARDS;TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(ARG_OPTIMISED AND VYK_SANITIZE)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE vyk_options GTest::gtest GTest::gtest_main vyk_test_paths
    ${ARG_DEPS})
  # Every test sees VYK_FIXTURES_DIR and VYK_RUN_DIR, found at run time (support/test_paths.h).
  target_compile_options(${name} PRIVATE -include support/test_paths.h)
  if(VYK_TESTS_NO_INLINE)
    # Test code is mostly assertions and fixtures, and inlining them is most of its compile
    # time: without it the test programs build about 2.5 times faster and run nearly as fast.
    # The libraries under test keep the preset's full optimisation.
    target_compile_options(${name} PRIVATE -fno-inline)
  endif()
  vyk_unity(${name})
  # Headless drivers; the software GL renderer draws on the calling thread, so a test's CPU time
  # is its own work and not helper threads spinning for a busy machine's cores.
  set(env "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;QT_QPA_PLATFORM=offscreen;LP_NUM_THREADS=0")
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS_EQUAL 1)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
    if(ARG_TIMEOUT)
      set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    endif()
  else()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(index RANGE ${last})
      add_test(NAME ${name}.${index} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
      set_tests_properties(${name}.${index} PROPERTIES ENVIRONMENT
        "${env};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
      if(ARG_TIMEOUT)
        set_tests_properties(${name}.${index} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
      endif()
    endforeach()
  endif()
endfunction()

# vyk_add_subdirectories(<dir>...)
# Adds each listed folder that has been started (holds a CMakeLists.txt); the list itself is explicit.
function(vyk_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# vyk_add_fuzz(<name> SOURCES ... [DEPS ...])
# A libFuzzer target (clang: the ci and fuzz presets). CI runs each one briefly.
function(vyk_add_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE vyk_options ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY VYK_FUZZ_TARGETS ${name})
endfunction()

# Unity build (VYK_UNITY, the ci preset): each target's sources are compiled in batches through
# generated files that include them by paths relative to the build folder. The generated files
# are then the same in every clone, so the compiler cache finds them by their text alone
# (CMake's own unity files name every source by its absolute path). A target set UNITY_BUILD
# OFF, and a source set SKIP_UNITY_BUILD_INCLUSION, compile on their own.
set(VYK_UNITY_BATCH_SIZE 8)

function(_vyk_unity_build target)
  get_target_property(unity ${target} UNITY_BUILD)
  if(NOT unity)
    return()
  endif()
  # The batches below replace CMake's own unity build.
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  get_target_property(sources ${target} SOURCES)
  set(batch "")
  set(index 0)
  set(count 0)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
  set(unity_files "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE
      OUTPUT_VARIABLE absolute)
    file(RELATIVE_PATH relative ${dir} ${absolute})
    string(APPEND batch "#include \"${relative}\"\n")
    set_source_files_properties(${source} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR count "${count} + 1")
    if(count EQUAL VYK_UNITY_BATCH_SIZE)
      file(CONFIGURE OUTPUT ${dir}/unity_${index}.cxx CONTENT "${batch}" @ONLY)
      list(APPEND unity_files ${dir}/unity_${index}.cxx)
      math(EXPR index "${index} + 1")
      set(batch "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    file(CONFIGURE OUTPUT ${dir}/unity_${index}.cxx CONTENT "${batch}" @ONLY)
    list(APPEND unity_files ${dir}/unity_${index}.cxx)
  endif()
  target_sources(${target} PRIVATE ${unity_files})
endfunction()

# Schedules the unity batches for the end of the calling folder's CMakeLists.txt, after its
# target and source properties are set.
function(vyk_unity target)
  if(VYK_UNITY)
    # Marked here so that a folder can still turn it off (UNITY_BUILD OFF) before the batches.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _vyk_unity_build [[${target}]])")
  endif()
endfunction()
