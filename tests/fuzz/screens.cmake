# The tuning screens' readers of outside input: tuning layout files and tune text.
vyk_add_fuzz(tuning_layout_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/screens/tuning_layout_fuzz.cpp
  DEPS vyk_screens_tuning)
vyk_add_fuzz(tune_text_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/screens/tune_text_fuzz.cpp
  DEPS vyk_screens_tuning)
# The replay viewer's reader of replay file sets: header text and part files.
vyk_add_fuzz(screens_replay_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/screens/replay_file_set_fuzz.cpp
  DEPS vyk_screens_replay)
# The light tree's part of a replay: read, handed to the tree and played.
vyk_add_fuzz(screens_replay_tree_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/screens/replay_tree_fuzz.cpp
  DEPS vyk_screens_replay)
