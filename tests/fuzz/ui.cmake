# The screen layout reader and the key listing of what it reads.
vyk_add_fuzz(ui_screen_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ui/screen_fuzz.cpp
  DEPS vyk_ui_screendata)
# The font face table.
vyk_add_fuzz(ui_face_table_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ui/face_table_fuzz.cpp
  DEPS vyk_ui_widgets)
