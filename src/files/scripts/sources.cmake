# The script parser engine and the script formats, built into vyk_files.
list(APPEND VYK_FILES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ai_pers_data_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/driving_path_data_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dynamics_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dynamics_data_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font_data_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font_description.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_data_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_format_local.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sectors_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sectors_data_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/team_data_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vid_mapping_data_script.cpp)
