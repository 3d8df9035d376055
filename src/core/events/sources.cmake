# Typed events and the game message router, built into vyk_core.
list(APPEND VYK_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/event.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_map_base.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_mux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vornx_message_consumer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vornx_message_producer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vornx_message_router.cpp)
