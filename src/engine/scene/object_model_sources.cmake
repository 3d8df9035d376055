# The engine's object model: reference counting, type records, debug lines, containers, the
# system layer and the scene-file stream with its class registry.
list(APPEND QM_SCENE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/qm_batch_transform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_debug_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_engine_classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_extra_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_mem_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_object_net.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_stream_external.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_stream_load.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_stream_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_stream_save.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_system.cpp)
