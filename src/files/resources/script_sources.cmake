# The descriptors of the script formats and their load functions, built into vyk_files.
list(APPEND VYK_FILES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ai_pers_descriptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/driving_path_descriptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dynamics_descriptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_descriptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sectors_descriptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/team_descriptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vid_mapping_descriptor.cpp)
