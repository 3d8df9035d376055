# The numeric library, built into vyk_core.
list(APPEND VYK_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/control_mapping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crt_rand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hermite3_bspline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hermite3_bspline_constrain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hermite3_bspline_debug.cpp
  ${CMAKE_CURRENT_LIST_DIR}/integrator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math_local.cpp
  ${CMAKE_CURRENT_LIST_DIR}/matrix3x3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/matrix4x3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/n_shot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plane3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/point_operations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pseudo_random_number.cpp
  ${CMAKE_CURRENT_LIST_DIR}/regulator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runge_kutta_blum_integrator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trapezoidal_integrator.cpp)

