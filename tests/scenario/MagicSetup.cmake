# Copies the new game's save folder and lets magic_setup turn it into the magic scenarios' start.
file(REMOVE_RECURSE ${TO})
file(MAKE_DIRECTORY ${TO})
file(COPY_FILE ${FROM}/save.db ${TO}/save.db)
execute_process(COMMAND ${EMULATOR} ${TOOL} ${TO} ${ASSETS} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "magic_setup failed: exit ${rc}")
endif()
