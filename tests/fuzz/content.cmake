# The game-file store and the content readers: game files, settings, secrets and records.
vyk_add_fuzz(content_game_file_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/content/game_file_fuzz.cpp
  DEPS vyk_content)
