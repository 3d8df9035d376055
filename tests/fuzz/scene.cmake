# The scene-file reader (engine .qmf files).
vyk_add_fuzz(qm_scene_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_fuzz.cpp
  DEPS qm_scene)

# The bounding-volume pair tests and finds, fed raw floats (non-finite ones included).
vyk_add_fuzz(qm_volumes_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/volumes_fuzz.cpp
  DEPS qm_bounds)
