# Use cases (screen controllers), their stack and incremental loading, built into vyk_core.
# The state machine is header-only (state_machine.h).
list(APPEND VYK_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/incremental_task_use_case.cpp
  ${CMAKE_CURRENT_LIST_DIR}/use_case.cpp
  ${CMAKE_CURRENT_LIST_DIR}/use_case_subsystem.cpp)
