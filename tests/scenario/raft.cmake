# The raft and the islet's waystone on the demo vale (null backend), from the save the route left
# outside the house with four planks and two ropes given by the set-up (crafting them is the
# crafting scenario's business): the house's stone woken on the way, Haskel's raft, the sail across
# the lake, the islet's stone woken, and travel between both stones. The script comes in parts
# (scripts/raft_*.script); each scenario runs the parts up to its own and reads the save the run
# left. The runs draw from the route's fixed seed.
set(raft_start ${CMAKE_CURRENT_BINARY_DIR}/save_raft_start)
add_test(NAME scenario_raft_setup
  COMMAND ${CMAKE_COMMAND} -DDIR=${raft_start} -DSAVE=${CMAKE_CURRENT_BINARY_DIR}/save_route_out_of_house/save.db
          "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -DTOOL=$<TARGET_FILE:craft_save> -DASSETS=${VANTOR_ASSET_DIR}
          "-DARGS=21=4;22=2" -P ${CMAKE_CURRENT_SOURCE_DIR}/CraftSetup.cmake)
set_property(TEST scenario_route_out_of_house APPEND PROPERTY FIXTURES_SETUP raft_route_save)
set_tests_properties(scenario_raft_setup PROPERTIES LABELS scenario FIXTURES_REQUIRED raft_route_save
                     FIXTURES_SETUP raft_start_save)

set(raft_parts 1_dock)
set(raft_text "")
foreach(part ${raft_parts})
  set(file ${CMAKE_CURRENT_SOURCE_DIR}/scripts/raft_${part}.script)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} text)
  string(APPEND raft_text "${text}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/raft_${part}.script "${raft_text}")
endforeach()

# (name part [EXPECT/REJECT ...]) from the set-up's save.
function(raft_scenario name part)
  vantor_scenario(raft_${name}
    SAVE ${raft_start}/save.db
    ARGS --backend null --seed 1 --script ${CMAKE_CURRENT_BINARY_DIR}/raft_${part}.script --dump-tree
    READ_SAVE RC 0 ${ARGN})
  set_tests_properties(scenario_raft_${name} PROPERTIES FIXTURES_REQUIRED raft_start_save)
endfunction()

raft_scenario(at_the_dock 1_dock
  EXPECT "conditions: [^\n]*590" "\n    game c_Game visible"
  REJECT "scenario: wait")
