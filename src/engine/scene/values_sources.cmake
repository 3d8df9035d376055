# The engine's math value types and scalar helpers.
list(APPEND QM_SCENE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/qm_math.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_matrix3x3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_matrix3x3_euler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_matrix3x3_eigen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_quat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_bound_sphere.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_value_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_value_text.cpp)
