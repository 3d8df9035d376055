# The particle definition files (particles\<name>.xml) read by the graphics front end.
vyk_add_fuzz(particle_definition_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/particle_fuzz.cpp
  DEPS vyk_graphics)
# Font description files, read and built into font data.
vyk_add_fuzz(font_data_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/graphics/font_data_fuzz.cpp
  DEPS vyk_graphics)
# The keyframe actor: its KFM file, model and sequences loaded from memory, then run.
vyk_add_fuzz(actor_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/graphics/actor_fuzz.cpp
  DEPS vyk_graphics)
