# The scene-file reader (engine .qmf files).
vyk_add_fuzz(qm_scene_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_fuzz.cpp
  DEPS qm_scene)
