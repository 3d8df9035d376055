# The car-data readers of outside input: car files, tire files and tuning files.
vyk_add_fuzz(cardata_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/cardata/cardata_fuzz.cpp
  DEPS vyk_cardata)
