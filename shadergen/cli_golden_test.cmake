# Runs the built command line and compares what it prints with a golden file
# byte for byte.
# cmake -DCLI=<binary> -DARGS=<a|b|c> -DGOLDEN=<file> -DOUTPUT=<file> -P cli_golden_test.cmake
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND "${CLI}" ${args} OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CLI} ${args} exited with ${status}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTPUT}" "${GOLDEN}"
                RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "${CLI} ${args} printed other text than ${GOLDEN}")
endif()
