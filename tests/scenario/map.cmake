# The map screens on the demo vale: a pin added on the full map after leaving the house is in the
# save, and a new process continuing that save finds it on its full map.
file(READ ${CMAKE_CURRENT_BINARY_DIR}/route_3_house_out.script map_route_text)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/scripts/map_pin.script map_pin_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/map_pin.script)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/map_pin.script "${map_route_text}${map_pin_text}")
vantor_scenario(map_pin_added
  ARGS --backend null --seed 1 --script ${CMAKE_CURRENT_BINARY_DIR}/map_pin.script --dump-tree
  READ_SAVE RC 0
  EXPECT "<MiniMapPin [^>]*PosX=\"30\"" "<MiniMapPin [^>]*PosY=\"23\"" "\n    game c_Game visible"
  REJECT "scenario: wait" "\n    fullmap c_FullMap")
set_tests_properties(scenario_map_pin_added PROPERTIES FIXTURES_SETUP map_pin_save)
vantor_scenario(map_pin_reloaded
  SAVE ${CMAKE_CURRENT_BINARY_DIR}/save_map_pin_added/save.db
  ARGS --backend null --seed 1 --script ${CMAKE_CURRENT_SOURCE_DIR}/scripts/map_pin_reload.script --dump-tree
  RC 0
  EXPECT " fullmap c_FullMap visible" "MapBackground c_InterfaceTouch visible" "frame=pin_0.png"
         "frame=mypos.png"
  REJECT "scenario: wait" "frame=secret_location")
set_tests_properties(scenario_map_pin_reloaded PROPERTIES FIXTURES_REQUIRED map_pin_save)

# The same game completed and continued in the glimmer cave with a candle: its full map marks the
# moss the cave keeps secret, by the south wall, once the cave has put it down.
set(map_secret_save ${CMAKE_CURRENT_BINARY_DIR}/map_secret_start)
add_test(NAME scenario_map_secret_start
  COMMAND story_save ${CMAKE_CURRENT_BINARY_DIR}/save_map_pin_added ${map_secret_save} ${VANTOR_ASSET_DIR}
          GameIsComplete=1 own=603 CurrentMap=0_glimmer_cave PlayerPosX=10 PlayerPosY=20)
set_tests_properties(scenario_map_secret_start PROPERTIES FIXTURES_REQUIRED map_pin_save
                     FIXTURES_SETUP map_secret_save LABELS scenario)
vantor_scenario(map_secret_marked
  SAVE ${map_secret_save}/save.db
  ARGS --backend null --seed 1 --script ${CMAKE_CURRENT_SOURCE_DIR}/scripts/map_pin_reload.script --dump-tree
  RC 0
  EXPECT " fullmap c_FullMap visible" "\n      0_glimmer_cave c_Map visible" "frame=secret_location.png"
  REJECT "scenario: wait")
set_tests_properties(scenario_map_secret_marked PROPERTIES FIXTURES_REQUIRED map_secret_save)

# Both the house's waystone woken and the teleport map: the islet's stone, asleep, is not travelled
# to; the awake one is, for free from the stone itself.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/scripts/map_waystone.script map_waystone_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/map_waystone.script)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/map_waystone.script "${map_route_text}${map_waystone_text}")
vantor_scenario(map_waystone_travel
  ARGS --backend null --seed 1 --script ${CMAKE_CURRENT_BINARY_DIR}/map_waystone.script --dump-tree --log audio
  READ_SAVE RC 0
  EXPECT "play snd/teleport" "PlayerPosX=\"29\"" "PlayerPosY=\"30\"" "\n    game c_Game visible"
  REJECT "scenario: wait" "popupteleport c_MenuTeleport")

# The full map in the window (the GL renderer on the offscreen driver), opened after continuing the
# game with the pin: the hero's marker in the middle, the fog over what he has not walked.
add_executable(map_shot_probe MapShotProbe.cpp)
target_link_libraries(map_shot_probe PRIVATE vx_engine vantor_flags)
if(TARGET vx_backend_sdl)
  set(map_shot ${CMAKE_CURRENT_BINARY_DIR}/fullmap_vale.png)
  vantor_scenario(window_full_map
    SAVE ${CMAKE_CURRENT_BINARY_DIR}/save_map_pin_added/save.db
    ARGS --backend sdl --seed 1 --script ${CMAKE_CURRENT_SOURCE_DIR}/scripts/map_pin_reload.script --screenshot ${map_shot}
    RC 0 SCREENSHOT ${map_shot} SCREENSHOT_SIZE 1280x720 REJECT "scenario: wait")
  add_test(NAME scenario_window_full_map_fog_and_hero COMMAND map_shot_probe ${map_shot})
  set_tests_properties(scenario_window_full_map PROPERTIES FIXTURES_REQUIRED map_pin_save FIXTURES_SETUP map_shot)
  set_tests_properties(scenario_window_full_map_fog_and_hero PROPERTIES FIXTURES_REQUIRED map_shot)
  set_tests_properties(scenario_window_full_map scenario_window_full_map_fog_and_hero PROPERTIES LABELS "scenario;gl")
  set_tests_properties(scenario_window_full_map PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
endif()
