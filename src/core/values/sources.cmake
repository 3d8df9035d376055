# The small math value types the core's math and the engine share: points, the rotation, the
# 3x3 matrix and their scalar helpers, built into vyk_core.
list(APPEND VYK_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/qm_math.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_matrix3x3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_matrix3x3_euler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_matrix3x3_eigen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_point_constants.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_quat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_value_text.cpp)
