# The script parser engine and every format on it, with the writers' round trip.
vyk_add_fuzz(scripts_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/scripts/scripts_fuzz.cpp
  DEPS vyk_files)
