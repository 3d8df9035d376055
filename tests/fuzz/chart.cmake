# The chart suite's parsers of outside input: expressions, definition texts, run-document
# archives, lookup and lap files.
vyk_add_fuzz(chart_rpn_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/chart/rpn_fuzz.cpp
  DEPS vyk_chart_rpn)
vyk_add_fuzz(chart_rundoc_archive_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/chart/rundoc_archive_fuzz.cpp
  DEPS vyk_chart_rundoc)
vyk_add_fuzz(chart_definition_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/chart/definition_fuzz.cpp
  DEPS vyk_chart_rundoc)
vyk_add_fuzz(chart_lookup_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/chart/lookup_fuzz.cpp
  DEPS vyk_chart_rundoc)
vyk_add_fuzz(chart_can_template_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/chart/can_template_fuzz.cpp
  DEPS vyk_chart_rundoc)
vyk_add_fuzz(chart_can_files_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/chart/can_files_fuzz.cpp
  DEPS vyk_chart_rundoc)
vyk_add_fuzz(chart_can_stream_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/chart/can_stream_fuzz.cpp
  DEPS vyk_chart_rundoc)
# The tag pages: page sources, serialised value tables, quick-search files, bitmaps and AVIs.
foreach(target page values qsr bmp avi)
  vyk_add_fuzz(chart_tagpages_${target}_fuzz
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/chart/tagpages_${target}_fuzz.cpp
    DEPS vyk_chart_tagpages)
endforeach()
# The viewer: colour, exclusion and quote texts; logger memory images.
vyk_add_fuzz(chart_viewer_text_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/chart/viewer_text_fuzz.cpp
  DEPS vyk_chart_viewer_doc)
vyk_add_fuzz(chart_viewer_device_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/chart/viewer_device_fuzz.cpp
  DEPS vyk_chart_logger_link)
# The viewer's readers of logger data: the Vantrel uploads and configuration block, the
# cartridge loggers' old data files, configuration images and uploads, the sensor-network
# records and the playback recorders' words.
foreach(target vantrel cartridge sensor playback)
  vyk_add_fuzz(chart_viewer_${target}_fuzz
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/chart/viewer_${target}_fuzz.cpp
    DEPS vyk_chart_logger_link)
endforeach()
# The viewer's run files as the program opens them.
vyk_add_fuzz(chart_viewer_run_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/chart/viewer_run_fuzz.cpp
  DEPS vyk_chart_viewer_doc)
# The viewer's settings file, the code/name tables, the logger lines of the tach and production
# uploads, the database search's files and the files of the lookup and lap segment pages.
vyk_add_fuzz(chart_viewer_settings_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/chart/viewer_settings_fuzz.cpp
  DEPS vyk_chart_tagpages)
vyk_add_fuzz(chart_viewer_code_name_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/chart/viewer_code_name_fuzz.cpp
  DEPS vyk_chart_logger_link)
vyk_add_fuzz(chart_viewer_upload_line_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/chart/viewer_upload_line_fuzz.cpp
  DEPS vyk_chart_logger_link)
vyk_add_fuzz(chart_search_log_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/chart/tagpages_search_log_fuzz.cpp
  DEPS vyk_chart_viewer_doc)
vyk_add_fuzz(chart_lookup_pages_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/chart/rundoc_lookup_pages_fuzz.cpp
  DEPS vyk_chart_rundoc)
