# Runs one example (see CMakeLists.txt): it must succeed and, when EXPECTED names a file,
# print exactly its content (less surrounding white space).
string(REPLACE "|" ";" _args "${ARGS}")
execute_process(COMMAND "${QUILLON}" ${_args}
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "exit status ${_rc}; output:\n${_out}\nlog:\n${_err}")
endif()
if(NOT EXPECTED STREQUAL "")
  file(READ "${EXPECTED}" _want)
  string(STRIP "${_want}" _want)
  string(STRIP "${_out}" _out)
  if(NOT _out STREQUAL _want)
    message(FATAL_ERROR "output differs\n--- expected\n${_want}\n--- got\n${_out}")
  endif()
endif()
