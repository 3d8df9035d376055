# The engine's bounding sphere and the debug lines of its values (the points, the rotation, the
# 3x3 matrix and their helpers stand in core/values).
list(APPEND QM_SCENE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/qm_bound_sphere.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_value_lines.cpp)
