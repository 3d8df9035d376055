# The image readers (scene-file pixel data, TGA, SGI, DDS, BMP) and the conversions behind them.
vyk_add_fuzz(qm_image_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_image_fuzz.cpp
  DEPS qm_render qm_scene)
