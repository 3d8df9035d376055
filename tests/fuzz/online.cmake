# The on-line client's readers of what the servers and web pages send: arena (stream and
# datagram) and chat packet framing, hub lines, lobby update lines, property files and form pages.
foreach(target online_arena_fuzz online_arena_udp_fuzz online_chat_fuzz online_hub_fuzz online_lobby_fuzz online_property_fuzz online_form_page_fuzz)
  vyk_add_fuzz(${target}
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/online/${target}.cpp
    DEPS vyk_online)
endforeach()
