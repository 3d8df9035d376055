# The file layer's parsers of outside input: the data archive's directory, XML documents,
# file names and enciphered files.
vyk_add_fuzz(files_zip_directory_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/files/zip_directory_fuzz.cpp
  DEPS vyk_files)
vyk_add_fuzz(files_xml_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/files/xml_fuzz.cpp
  DEPS vyk_files)
vyk_add_fuzz(files_names_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/files/names_fuzz.cpp
  DEPS vyk_files)
vyk_add_fuzz(files_cipher_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/files/cipher_fuzz.cpp
  DEPS vyk_files)
# Track description files (.trk): the document, then the track's own reader.
vyk_add_fuzz(files_track_data_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/files/track_data_fuzz.cpp
  DEPS vyk_files)
# A replay recording's packet run: time-offset and positional packets.
vyk_add_fuzz(files_replay_run_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/files/replay_run_fuzz.cpp
  DEPS vyk_files)
