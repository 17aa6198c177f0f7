# Pixel buffers and the block transfer (kernels per mode, AVX2 variants).
target_sources(brindle_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pixel_buffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blit.cpp)
