# The scene graph: spatial objects, nodes, render-state records, dynamic effects and lights.
list(APPEND QM_SCENE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/qm_ambient_light.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_av_object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_av_object_volume.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_av_object_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_billboard_node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_bsp_node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_sort_adjust_node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_camera_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_collision_switch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_directional_light.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_dynamic_effect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_flt_animation_node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_light.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_lod_node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_node_pick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_node_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_point_light.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_property.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_property_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_spot_light.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_switch_node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_texture_effect.cpp)
