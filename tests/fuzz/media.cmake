# The audio decoder (WAV and MP3 file images) and the synthesizer's palette reader.
vyk_add_fuzz(audio_decode_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/media_fuzz.cpp
  DEPS vyk_platform_audio)
target_compile_definitions(audio_decode_fuzz PRIVATE VYK_FUZZ_AUDIO)
vyk_add_fuzz(synth_palette_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/media_fuzz.cpp
  DEPS vyk_platform_synth)
