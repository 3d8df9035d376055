# The game-file store and the content readers: game files, settings, secrets and records.
vyk_add_fuzz(content_game_file_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/content/game_file_fuzz.cpp
  DEPS vyk_content)
# Vehicle, driver, crew chief, track information and season files.
vyk_add_fuzz(content_records_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/content/records_fuzz.cpp
  DEPS vyk_content)
# Replay packet runs, read, walked with cursors and written again.
vyk_add_fuzz(content_replay_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/content/replay_fuzz.cpp
  DEPS vyk_content)
# The settings classes on their files' texts, in memory.
vyk_add_fuzz(content_settings_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/content/settings_fuzz.cpp
  DEPS vyk_content)
# The secrets manager on the secrets file as found on disk, and on the player's copy it saves.
vyk_add_fuzz(content_secrets_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/content/secrets_fuzz.cpp
  DEPS vyk_content)
