# Render state and the renderer contract: the twelve property kinds, the renderer base with its
# live list, the sorting accumulators, the camera's drawing side and the recording renderer.
list(APPEND QM_SCENE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/qm_accumulator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_accumulator_sorter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_alpha_property.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_camera_drawing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_flag_properties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_fog_property.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_material_property.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_recording_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_render_state_classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_renderer_specific_property.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_stencil_property.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_texturing_property.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_vertex_color_property.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_zbuffer_property.cpp)
