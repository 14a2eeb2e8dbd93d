# Runs the built command line with its standard output on a full device: it
# must exit 1 and say on stderr that the text was not written.
# cmake -DCLI=<binary> -DARGS=<a|b|c> -DDEVICE=/dev/full -P cli_full_output_test.cmake
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND "${CLI}" ${args} OUTPUT_FILE "${DEVICE}" ERROR_VARIABLE errors
                RESULT_VARIABLE status)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "${CLI} ${args} > ${DEVICE} exited with ${status}, not 1")
endif()
if(NOT errors MATCHES "moravale-shadergen: cannot write the standard output\n$")
  message(FATAL_ERROR "${CLI} ${args} > ${DEVICE} did not report the lost text: ${errors}")
endif()
