# The track's course model built from sectors and driving-path files.
vyk_add_fuzz(track_course_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/track/course_fuzz.cpp
  DEPS vyk_track)
