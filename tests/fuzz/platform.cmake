# The platform layer's readers of outside text: ini files and the scripted-event file.
vyk_add_fuzz(platform_profile_ini_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/platform/profile_ini_fuzz.cpp
  DEPS vyk_platform_profile)
vyk_add_fuzz(platform_event_script_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/platform/event_script_fuzz.cpp
  DEPS vyk_platform_window)
