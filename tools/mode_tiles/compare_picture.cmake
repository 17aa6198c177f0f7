# Draws the modes' picture into OUT and fails unless it is EXPECTED, byte for
# byte. After a change to a mode, run the tool onto docs/draw_modes.png.
execute_process(COMMAND ${TOOL} ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "brindle_mode_tiles failed with ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${EXPECTED} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${EXPECTED} is not the picture the modes draw now; "
                      "write it again with: brindle_mode_tiles ${EXPECTED}")
endif()
