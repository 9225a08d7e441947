# The crafting scenario's starting save: the new game's save (SAVE) copied into DIR, then given what
# the run needs by the tool (TOOL grant DIR ASSETS ARGS).
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
file(COPY_FILE ${SAVE} ${DIR}/save.db)
execute_process(COMMAND ${EMULATOR} ${TOOL} grant ${DIR} ${ASSETS} ${ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out
  ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "craft set-up failed: exit ${rc}\n${out}${err}")
endif()
