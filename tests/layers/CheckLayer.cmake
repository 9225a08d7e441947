# Preprocesses `#include "<HEADER>"` with the include directories INCLUDES; EXPECT visible means it
# must be found, hidden that it must not be.
set(args "")
foreach(dir ${INCLUDES})
  list(APPEND args "-I${dir}")
endforeach()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E echo "#include \"${HEADER}\""
  COMMAND ${CXX} -std=c++20 -E -x c++ ${args} -o /dev/null -
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(EXPECT STREQUAL "visible" AND NOT rc EQUAL 0)
  message(FATAL_ERROR "${HEADER} should be visible here but is not:\n${err}")
elseif(EXPECT STREQUAL "hidden")
  if(rc EQUAL 0)
    message(FATAL_ERROR "${HEADER} should be hidden from this layer but it compiles")
  endif()
  string(FIND "${err}" "${HEADER}" named)
  if(named EQUAL -1)
    message(FATAL_ERROR "${HEADER} failed for another reason than not being found:\n${err}")
  endif()
endif()
