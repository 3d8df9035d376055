# Shared compile settings and small helpers for the project's targets.

# Settings every target of ours gets.
add_library(vyk_options INTERFACE)
target_compile_options(vyk_options INTERFACE
  -Wall -Wextra
  # No fused multiply-add contraction: the simulation must give the same numbers on every machine.
  -ffp-contract=off
  # __FILE__ (in every test assertion) relative to the clone, so the compiler cache can reuse
  # an object built in another clone of the project.
  -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
if(CMAKE_UNITY_BUILD)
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
if(VYK_VALIDATE)
  target_compile_definitions(vyk_options INTERFACE VYK_VALIDATE=1)
endif()
if(VYK_FUZZ)
  target_compile_options(vyk_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(vyk_options INTERFACE -fsanitize=address,undefined)
endif()

# vyk_add_library(<name> SOURCES ... [DEPS ...])
# A static library of one src/ folder. Sources are listed, never globbed. Headers are
# included by their path under src/ (#include "core/error.h").
function(vyk_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC vyk_options ${ARG_DEPS})
endfunction()

# vyk_add_test(<name> SOURCES ... [DEPS ...] [SHARDS <n>])
# One GoogleTest program, registered with ctest as one test (or <n> shards named <name>.<i>,
# for a long program): starting a process per case costs more than most cases take. Run one
# case with build/ci/tests/<name> --gtest_filter=<Suite>.<Case>.
function(vyk_add_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE vyk_options GTest::gtest GTest::gtest_main vyk_test_paths
    ${ARG_DEPS})
  # Every test sees VYK_FIXTURES_DIR and VYK_RUN_DIR, found at run time (support/test_paths.h).
  target_compile_options(${name} PRIVATE -include support/test_paths.h)
  # Headless drivers; the software GL renderer draws on the calling thread, so a test's CPU time
  # is its own work and not helper threads spinning for a busy machine's cores.
  set(env "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;QT_QPA_PLATFORM=offscreen;LP_NUM_THREADS=0")
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS_EQUAL 1)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  else()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(index RANGE ${last})
      add_test(NAME ${name}.${index} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
      set_tests_properties(${name}.${index} PROPERTIES ENVIRONMENT
        "${env};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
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
# A libFuzzer target (fuzz preset, clang). CI runs each one briefly.
function(vyk_add_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE vyk_options ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY VYK_FUZZ_TARGETS ${name})
endfunction()
