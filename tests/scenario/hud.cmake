# The HUD over the vale in the window (the GL renderer on the offscreen driver), on a touch phone so
# that the joystick shows: continuing the route's new game at 1280x720 and at 800x480, judged by
# hud_probe with the joystick centre and rim radius the HUD places for each screen (interface scale
# 1, the default settings: the centre at (int((0.25 / 1.5 + 0.35) x k x 2), H - int(150 a) - 40),
# a = H / 800, k = int(150 a + 35), the rim at 134 x a).
add_executable(hud_probe HudProbe.cpp)
target_link_libraries(hud_probe PRIVATE vx_engine vantor_flags)
if(TARGET vx_backend_sdl)
  set(hud_big ${CMAKE_CURRENT_BINARY_DIR}/hud_1280x720.png)
  set(hud_small ${CMAKE_CURRENT_BINARY_DIR}/hud_800x480.png)
  # Continued from the new game's save: right after the movement choice of the opening the HUD
  # dims the chosen control to 0.6, and the rim's grey would blend with the grass.
  set(new_game_save ${CMAKE_CURRENT_BINARY_DIR}/save_route_new_game/save.db)
  vantor_scenario(window_hud_phone
    SAVE ${new_game_save}
    ARGS --backend sdl --profile ${P}/phone.profile --frames 640 --script ${S}/continue_to_game.script
         --screenshot ${hud_big}
    RC 0 SCREENSHOT ${hud_big} SCREENSHOT_SIZE 1280x720 REJECT "scenario: wait")
  vantor_scenario(window_hud_small_phone
    SAVE ${new_game_save}
    ARGS --backend sdl --size 800x480 --profile ${P}/phone.profile --frames 640
         --script ${S}/continue_to_game_small.script --screenshot ${hud_small}
    RC 0 SCREENSHOT ${hud_small} SCREENSHOT_SIZE 800x480 REJECT "scenario: wait")
  set_tests_properties(scenario_window_hud_phone scenario_window_hud_small_phone
                       PROPERTIES FIXTURES_REQUIRED new_game_save)
  add_test(NAME scenario_window_hud_phone_probe COMMAND hud_probe ${hud_big} 175 545 120.6)
  add_test(NAME scenario_window_hud_small_phone_probe COMMAND hud_probe ${hud_small} 129 350 80.4)
  set_tests_properties(scenario_window_hud_phone PROPERTIES FIXTURES_SETUP hud_big_shot LABELS "scenario;gl")
  set_tests_properties(scenario_window_hud_small_phone PROPERTIES FIXTURES_SETUP hud_small_shot
                       LABELS "scenario;gl")
  set_tests_properties(scenario_window_hud_phone_probe PROPERTIES FIXTURES_REQUIRED hud_big_shot LABELS "scenario;gl")
  set_tests_properties(scenario_window_hud_small_phone_probe PROPERTIES FIXTURES_REQUIRED hud_small_shot
                       LABELS "scenario;gl")
  # As for the other window runs: the GL driver's unloading leaves what it keeps unreachable.
  set_tests_properties(scenario_window_hud_phone scenario_window_hud_small_phone
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
endif()
