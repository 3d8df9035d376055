# The sound layer's engine side: sources, the listener and the sound system (playback through
# the hook that the program's sound library installs).
list(APPEND QM_SCENE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/qm_sound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qm_sound_stream.cpp)
