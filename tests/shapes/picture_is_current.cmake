# cmake -DPROGRAM=shapes_example -DPICTURE=committed.png -P picture_is_current.cmake:
# fails unless `PROGRAM --save` writes exactly the committed picture
# (remake it with: shapes_example --save examples/shapes/shapes.png).
string(RANDOM LENGTH 8 suffix)
set(fresh "${CMAKE_CURRENT_BINARY_DIR}/shapes_picture_${suffix}.png")
execute_process(COMMAND "${PROGRAM}" --save "${fresh}" RESULT_VARIABLE saved)
if(NOT saved EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --save failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${fresh}" "${PICTURE}"
                RESULT_VARIABLE differ)
file(REMOVE "${fresh}")
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${PICTURE} is not what ${PROGRAM} --save draws now")
endif()
