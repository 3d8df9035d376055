# The telemetry file reader and the run-file archive reader: both read files from outside.
vyk_add_fuzz(telemetry_tmf_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/telemetry/tmf_fuzz.cpp
  DEPS vyk_telemetry_file)
vyk_add_fuzz(chart_kvx_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/telemetry/kvx_fuzz.cpp
  DEPS vyk_chart_archive)
# The telemetry configuration the game reads at start-up.
vyk_add_fuzz(telemetry_config_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/telemetry/telemetry_config_fuzz.cpp
  DEPS vyk_telemetry)
