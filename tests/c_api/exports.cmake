# cmake -DNM=... -DLIBRARY=... -DEXPECTED="a;b;..." -P exports.cmake
# The shared library's dynamic symbol table must hold exactly the expected names: nothing of
# the interpreter, the C++ internals or third-party code, and no short name such as `error`.
execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}"
                OUTPUT_VARIABLE _table RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" _lines "${_table}")
set(_exported)
foreach(_line ${_lines})
  # "ADDRESS TYPE NAME"; absolute symbols (version nodes) are no exports.
  if(_line MATCHES "^[0-9a-f]+ ([A-Za-z]) ([^ @]+)" AND NOT CMAKE_MATCH_1 STREQUAL "A")
    list(APPEND _exported "${CMAKE_MATCH_2}")
  endif()
endforeach()
list(SORT _exported)
set(_expected ${EXPECTED})
list(SORT _expected)
set(_extra ${_exported})
list(REMOVE_ITEM _extra ${_expected})
set(_missing ${_expected})
list(REMOVE_ITEM _missing ${_exported})
list(LENGTH _exported _n)
if(_extra OR _missing)
  message(FATAL_ERROR "exported but not declared: ${_extra}\ndeclared but not exported: ${_missing}")
endif()
message(STATUS "${_n} symbols exported, as declared")
