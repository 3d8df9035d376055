# The animation-sequence text file reader (KFM).
vyk_add_fuzz(qm_kfm_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/kfm_fuzz.cpp
  DEPS qm_anim qm_scene)
