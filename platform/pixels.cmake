# Pixel buffers and the block transfer: geometry, the per-pixel reference,
# and the row kernels (portable, SSE2, AVX2 chosen at run time).
target_sources(brindle_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pixel_buffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blit_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blit_reference.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blit_kernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blit_kernels_scalar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blit_kernels_sse2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blit_kernels_avx2.cpp)
brindle_avx2_sources(${CMAKE_CURRENT_LIST_DIR}/blit_kernels_avx2.cpp)
