# The CAD-macro debug drawing writer (track and spline drawings), built into vyk_core.
list(APPEND VYK_CORE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/fcad.cpp)
