# The quick-run harness's set-up document and tune files.
vyk_add_fuzz(devtools_quick_run_setup_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/devtools/quick_run_setup_fuzz.cpp
  DEPS vyk_devtools)
