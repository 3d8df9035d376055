# The numeric library, built into vyk_core.
list(APPEND VYK_CORE_SOURCES)
