# The season's saved-game body as the load screen hands it over.
vyk_add_fuzz(race_saved_game_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/race/saved_game_fuzz.cpp
  DEPS vyk_game_car vyk_platform_clock)
