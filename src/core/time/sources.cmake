# Timers, clocks and the master clock, built into vyk_core.
list(APPEND VYK_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clock_time.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux_master_clock_implementation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/master_clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/master_clock_implementation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timeout_timer_factory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timer_factory.cpp)
