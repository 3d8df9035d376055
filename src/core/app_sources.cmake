# The application core's own top-level sources (errors, entry, application, factory, shell).
list(APPEND VYK_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/application_implementation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/argument_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/build_version.cpp
  ${CMAKE_CURRENT_LIST_DIR}/developer_mode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exception_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/seh_error.cpp
  ${CMAKE_CURRENT_LIST_DIR}/subsystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/subsystem_factory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/win32_application_implementation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/win32_startup_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/win32_window.cpp)


# The shell, the entry and the fault translator stand on our platform layers.
list(APPEND VYK_CORE_DEPS
  vyk_platform_window vyk_platform_process vyk_platform_profile vyk_platform_fault)
