# The file layer's parsers of outside input: the data archive's directory and XML documents.
vyk_add_fuzz(files_zip_directory_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/files/zip_directory_fuzz.cpp
  DEPS vyk_files)
vyk_add_fuzz(files_xml_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/files/xml_fuzz.cpp
  DEPS vyk_files)
