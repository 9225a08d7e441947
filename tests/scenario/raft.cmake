# The raft and the islet's waystone on the demo vale (null backend), from the save the route left
# outside the house with the wood and fibre for the raft's planks and ropes and a grilled trout given
# by the set-up (gathering, fishing and grilling are other scenarios' business): the planks and ropes
# crafted, the house's stone woken on the way, Haskel's raft, the sail across the lake, the islet's
# stone woken, and travel between both stones. The script comes in parts
# (scripts/raft_*.script); each scenario runs the parts up to its own and reads the save the run
# left. The runs draw from the route's fixed seed.
set(raft_start ${CMAKE_CURRENT_BINARY_DIR}/save_raft_start)
add_test(NAME scenario_raft_setup
  COMMAND ${CMAKE_COMMAND} -DDIR=${raft_start} -DSAVE=${CMAKE_CURRENT_BINARY_DIR}/save_route_out_of_house/save.db
          "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -DTOOL=$<TARGET_FILE:craft_save> -DASSETS=${VANTOR_ASSET_DIR}
          "-DARGS=200=4;15=6;34=1;learn=1;learn=2" -P ${CMAKE_CURRENT_SOURCE_DIR}/CraftSetup.cmake)
set_property(TEST scenario_route_out_of_house APPEND PROPERTY FIXTURES_SETUP raft_route_save)
set_tests_properties(scenario_raft_setup PROPERTIES LABELS scenario FIXTURES_REQUIRED raft_route_save
                     FIXTURES_SETUP raft_start_save)

set(raft_parts 1_dock 2_haskel 3_sail 4_islet 5_to_house 6_back)
vantor_script_parts(${CMAKE_CURRENT_SOURCE_DIR}/scripts/raft_ raft_ ${raft_parts})

# (name part [EXPECT ...] [REJECT ...]) from the set-up's save; a wait that never held fails it.
function(raft_scenario name part)
  cmake_parse_arguments(F "" "" "EXPECT;REJECT" ${ARGN})
  vantor_scenario(raft_${name}
    SAVE ${raft_start}/save.db
    ARGS --backend null --seed 1 --script ${CMAKE_CURRENT_BINARY_DIR}/raft_${part}.script --dump-tree --log audio,stats
    READ_SAVE RC 0 EXPECT ${F_EXPECT} REJECT "waited" ${F_REJECT})
  set_tests_properties(scenario_raft_${name} PROPERTIES FIXTURES_REQUIRED raft_start_save)
endfunction()

# The planks and ropes crafted (each craft saves), the house's stone woken on the way (saved with
# its condition), the hero at the path's end above Haskel with the planks and ropes in the bag.
raft_scenario(house_stone_then_dock 1_dock
  EXPECT "conditions: 1 271 379 590\n" "owned: 1=1 15=0 21=4 22=2 34=1 200=0\n" "\n    game c_Game visible"
         "Explanation c_InterfaceLabel [^\n]*\"The waystone wakes with a low hum\\.\""
  REJECT "\n    menucreation c_MenuCreation" "\n    detailcreation c_MenuCreationDetail")
# Haskel's first words, then his task done at once: the planks and ropes taken, the raft given,
# both quests saved.
raft_scenario(haskel_gives_the_raft 2_haskel
  EXPECT "quests: 2 4 700 701 702 704 840 841\n" "owned: 1=1 15=0 21=0 22=0 34=1 200=0 602=1\n" "\n    game c_Game visible"
  REJECT "\n    dialog c_Dialog")
# Off the dock onto the lake and steered about on it: the raft's picture under the hero, who rests
# facing north, and the pole's sound with each tile sailed (the HUD said what the quest gave).
raft_scenario(sailing_on_the_lake 3_sail
  EXPECT "scale=0\\.67,0\\.67 [^\n]* z=0 frame=Arret_Arriere_Raft\\.png" "Explanation c_InterfaceLabel [^\n]*\"New item: Raft\""
         "play snd/sound_sail\\.wav" "\n    game c_Game visible"
  REJECT "NoImage" "NoSoundName")
# The islet's stone woken (saved with both conditions) and stepped on: the teleport map, with both
# stones pinned.
raft_scenario(islet_stone_woken 4_islet
  EXPECT "conditions: 1 271 379 590 591\n" "\n    popupteleport c_MenuTeleport visible"
         "Explanation c_InterfaceLabel visible [^\n]*\"The waystone wakes with a low hum\\.\""
         "frame=pin_teleport.png[^\n]*\n[^\n]*frame=pin_teleport.png[^\n]*\n[^\n]*frame=mypos.png")
# The trip to the house's stone: saved on arrival, the map and the stone's tile.
raft_scenario(travel_to_the_house_stone 5_to_house
  EXPECT "CurrentMap=\"mainmap\"" "PlayerPosX=\"29\"" "PlayerPosY=\"30\"" "play snd/teleport"
         "\n    game c_Game visible"
  REJECT "popupteleport c_MenuTeleport")
# And back to the islet's stone from the house's.
raft_scenario(travel_back_to_the_islet 6_back
  EXPECT "CurrentMap=\"mainmap\"" "PlayerPosX=\"60\"" "PlayerPosY=\"56\"" "conditions: 1 271 379 590 591\n"
         "owned: 1=1 15=0 21=0 22=0 34=1 200=0 602=1\n" "\n    game c_Game visible"
  REJECT "popupteleport c_MenuTeleport")
set_tests_properties(scenario_raft_travel_back_to_the_islet PROPERTIES FIXTURES_SETUP raft_islet_save)

# Without the raft the lake is closed: the hero stays on the dock (and steps up beside it), the HUD
# naming the raft he lacks.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/scripts/raft_dock_closed.script closed_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/raft_dock_closed.script)
file(READ ${CMAKE_CURRENT_BINARY_DIR}/raft_1_dock.script dock_text)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/raft_dock_closed.script "${dock_text}${closed_text}")
raft_scenario(lake_closed_without_raft dock_closed
  EXPECT "Explanation c_InterfaceLabel visible [^\n]*\"You need\"" "Explanation_Item c_InterfaceTouch visible [^\n]*frame=item_602\\.png"
         "owned: 1=1 15=0 21=4 22=2 34=1 200=0\n"
  REJECT "frame=[A-Za-z]+_[A-Za-z]+_Raft")

# The save the trips left, continued in a new process (scripts raft_7 and raft_8, run the same way):
# the hero comes back on the islet's stone with both stones awake and travels home from it; then
# in the house Ilse's supper and, with both stones humming, her chapter's task.
vantor_script_parts(${CMAKE_CURRENT_SOURCE_DIR}/scripts/raft_ raft_ 7_continued 8_ilse)
function(raft_continued name part)
  cmake_parse_arguments(F "" "" "EXPECT;REJECT" ${ARGN})
  vantor_scenario(raft_${name}
    SAVE ${CMAKE_CURRENT_BINARY_DIR}/save_raft_travel_back_to_the_islet/save.db
    ARGS --backend null --seed 1 --script ${CMAKE_CURRENT_BINARY_DIR}/raft_${part}.script --dump-tree
    READ_SAVE RC 0 EXPECT ${F_EXPECT} REJECT "waited" "\n    mainmenu c_MainMenu" ${F_REJECT})
  set_tests_properties(scenario_raft_${name} PROPERTIES FIXTURES_REQUIRED raft_islet_save)
endfunction()
# Home by the stones, the notice board by the road showing its fresh notice (the islet's stone
# hums).
raft_continued(continued_travel_home 7_continued
  EXPECT "CurrentMap=\"mainmap\"" "PlayerPosX=\"29\"" "PlayerPosY=\"30\"" "conditions: 1 271 379 590 591\n"
         "owned: 1=1 15=0 21=0 22=0 34=1 200=0 602=1\n" "\n    game c_Game visible" "frame=npc_board_lit_B_small_001\\.png"
  REJECT "frame=npc_board_B")
# The trout taken for her supper (its half heart: 120 HP), and the stones' task rewarded with 100
# experience: level 2 with 70 of the next 80, saved with every quest of hers.
raft_continued(ilse_the_waking_stones 8_ilse
  EXPECT "CurrentMap=\"0_house1\"" "quests: 2 4 700 701 702 704 820 821 828 829 840 841\n"
         "owned: 1=1 15=0 21=0 22=0 34=0 200=0 602=1\n" "MaxHP=\"120\"" "Exp=\"70\"" " Level=\"2\""
         "Level c_InterfaceLabel visible [^\n]*\"2\"" "Exp c_InterfaceLabel visible [^\n]*\"70 / 80\""
         "\n      0_house1 c_Map visible" "\n    game c_Game visible"
  REJECT "levelup c_LevelUp" "\n    dialog c_Dialog")
