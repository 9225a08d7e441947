# The crafting view on the demo vale (null backend), from the new game's save with an axe, a trout
# and a wound given by the set-up (fishing and a fight are other scenarios' business): the hero fells
# a tree for wood, crafts the club (which he then wears, and the game saves), grills the trout at the
# campfire, picks it in the food selector and eats it; each crafting view is closed with Escape. A
# new process then reads the save back.
add_executable(craft_save CraftSave.cpp)
target_link_libraries(craft_save PRIVATE vantor_core vx_backends vantor_flags)

set(craft_start ${CMAKE_CURRENT_BINARY_DIR}/save_craft_start)
add_test(NAME scenario_craft_setup
  COMMAND ${CMAKE_COMMAND} -DDIR=${craft_start} -DSAVE=${CMAKE_CURRENT_BINARY_DIR}/save_route_new_game/save.db
          "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -DTOOL=$<TARGET_FILE:craft_save> -DASSETS=${VANTOR_ASSET_DIR}
          "-DARGS=617=1;32=1;hp=50;learn=3" -P ${CMAKE_CURRENT_SOURCE_DIR}/CraftSetup.cmake)
set_tests_properties(scenario_craft_setup PROPERTIES LABELS scenario FIXTURES_REQUIRED new_game_save
                     FIXTURES_SETUP craft_start_save)

# The script in two parts: the club, then the rest (each scenario runs the parts up to its own).
vantor_script_parts(${CMAKE_CURRENT_SOURCE_DIR}/scripts/craft_ craft_ 1_club 2_fire)

# (name part EXPECT regexes of the game's output) and then the save read back by a new process
# (its "object <id> count <n> made <m>" lines, the weapon worn and the health).
function(craft_scenario name part)
  cmake_parse_arguments(C "" "" "PLAY;SAVED" ${ARGN})
  vantor_scenario(craft_${name}
    SAVE ${craft_start}/save.db
    ARGS --backend null --seed 1 --script ${CMAKE_CURRENT_BINARY_DIR}/craft_${part}.script --dump-tree
    RC 0 EXPECT ${C_PLAY}
    REJECT "scenario: wait" "waited" "\n    menucreation c_MenuCreation" "\n    detailcreation c_MenuCreationDetail")
  set_tests_properties(scenario_craft_${name} PROPERTIES FIXTURES_REQUIRED craft_start_save
                       FIXTURES_SETUP craft_${name}_save)
  string(REPLACE ";" ".*" saved "${C_SAVED}")
  add_test(NAME scenario_craft_${name}_reload
    COMMAND craft_save show ${CMAKE_CURRENT_BINARY_DIR}/save_craft_${name} ${VANTOR_ASSET_DIR}
            200 800 32 34)
  set_tests_properties(scenario_craft_${name}_reload PROPERTIES LABELS scenario FIXTURES_REQUIRED craft_${name}_save
                       PASS_REGULAR_EXPRESSION "${saved}")
endfunction()

# Three wood from the tree, all of it in the club: worn, and saved by the craft itself (the run
# stops in the game, which saves nothing on its way out).
craft_scenario(club 1_club
  PLAY "\n    game c_Game visible"
  SAVED "object 200 count 0 made 0" "object 800 count 1 made 1" "object 32 count 1 made 0" "weapon 800" "Hp 50")
# The trout grilled at the campfire, picked in the food selector and eaten (its 40 points heal the
# hero to his 90), then the title by the pause button, which saves.
craft_scenario(fire 2_fire
  PLAY "\n    mainmenu c_MainMenu visible" "FoodSelector c_InterfaceTouch hidden"
  SAVED "object 800 count 1 made 1" "object 32 count 0 made 0" "object 34 count 0 made 1" "weapon 800" "Hp 90")

# The crafting view in the window (the GL renderer on the offscreen driver) at 1280x720, the club's
# plan tapped, judged by craft_probe.
add_executable(craft_probe CraftProbe.cpp)
target_link_libraries(craft_probe PRIVATE vx_engine vantor_flags)
if(TARGET vx_backend_sdl)
  set(craft_shot ${CMAKE_CURRENT_BINARY_DIR}/crafting_1280x720.png)
  vantor_scenario(window_crafting
    SAVE ${craft_start}/save.db
    ARGS --backend sdl --seed 1 --script ${CMAKE_CURRENT_SOURCE_DIR}/scripts/craft_shot.script --screenshot ${craft_shot}
    RC 0 SCREENSHOT ${craft_shot} SCREENSHOT_SIZE 1280x720 REJECT "scenario: wait" "waited")
  add_test(NAME scenario_window_crafting_probe COMMAND craft_probe ${craft_shot})
  set_tests_properties(scenario_window_crafting PROPERTIES FIXTURES_REQUIRED craft_start_save
                       FIXTURES_SETUP craft_shot LABELS "scenario;gl"
                       ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  set_tests_properties(scenario_window_crafting_probe PROPERTIES FIXTURES_REQUIRED craft_shot LABELS "scenario;gl")
endif()
