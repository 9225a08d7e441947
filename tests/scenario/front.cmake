# The front end: the new game through its screens at the small phone's size, and window shots of the
# title (at three sizes), the character creation and the settings, judged by front_probe: the
# title word's yellow where the title stands, the creation's swatches and preview in the look of a
# fresh save (skin 0, hair colour 6, shirt colour 3), the settings' two "on" toggles.

# The route's first part at 800x480, with the taps where that screen puts the buttons.
vantor_scenario(front_small_new_game
  ARGS --backend null --size 800x480 --seed 1 --script ${S}/small_new_game.script --dump-tree
  READ_SAVE RC 0
  EXPECT "CurrentMap=\"mainmap\"" "PlayerPosX=\"30\"" "PlayerPosY=\"23\"" "IntroCompleted=\"true\"" "FirstLaunch=\"1\""
         "\n    game c_Game visible"
  REJECT "\n    mainmenu c_MainMenu" "\n    movementselection c_" "\n    dialog c_Dialog" "scenario: wait")

add_executable(front_probe FrontProbe.cpp)
target_link_libraries(front_probe PRIVATE vx_engine vantor_flags)
if(TARGET vx_backend_sdl)
  # (name size script frames [probe boxes: x0 y0 x1 y1 colour least]...)
  function(front_shot name size script frames)
    set(shot ${CMAKE_CURRENT_BINARY_DIR}/front_${name}.png)
    set(args --backend sdl --size ${size} --screenshot ${shot})
    if(script)
      list(APPEND args --script ${script})
    endif()
    if(frames)
      list(APPEND args --frames ${frames})
    endif()
    vantor_scenario(window_front_${name} ARGS ${args} RC 0 SCREENSHOT ${shot} SCREENSHOT_SIZE ${size}
                    REJECT "scenario: wait")
    add_test(NAME scenario_window_front_${name}_probe COMMAND front_probe ${shot} ${ARGN})
    set_tests_properties(scenario_window_front_${name} PROPERTIES FIXTURES_SETUP front_${name}_shot LABELS "scenario;gl"
                         ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
    set_tests_properties(scenario_window_front_${name}_probe PROPERTIES FIXTURES_REQUIRED front_${name}_shot
                         LABELS "scenario;gl")
  endfunction()
  set(yellow "#f2c14e")
  front_shot(title 1280x720 "" 520 440 170 840 250 ${yellow} 400)
  front_shot(title_small 800x480 "" 520 200 50 600 130 ${yellow} 200)
  front_shot(title_large 2560x1440 "" 520 880 340 1680 500 ${yellow} 1600)
  front_shot(creation 1280x720 ${CMAKE_CURRENT_SOURCE_DIR}/scripts/front_creation.script ""
             495 205 545 255 "#f6d7b8" 900 495 337 545 387 "#f0e8c8" 900 495 403 545 453 "#e0b43a" 900
             760 180 960 440 "#e0b43a" 200)
  front_shot(settings 1280x720 ${CMAKE_CURRENT_SOURCE_DIR}/scripts/front_settings.script ""
             760 220 840 280 "#4c8a46" 300 760 300 840 360 "#4c8a46" 300)
endif()

# The new game's choices reach the save through the screens: challenge mode (normal hardcore stays
# locked before a completed game), a girl with the third skin; the pre-intro plays over the
# creation, whose look the save holds from the acceptance on.
vantor_scenario(front_challenge_girl
  ARGS --backend null --seed 1 --script ${S}/front_challenge_girl.script --dump-tree
  READ_SAVE RC 0
  EXPECT "\n    preintro c_PreIntro visible" "\n    charactercreation c_CharacterCreation hidden"
         "ChallengeLevel=\"1\"" "Hardcore=\"false\"" "Sexe=\"1\"" "Body=\"2\"" "GameNumber=\"2\""
         "image1 c_InterfaceTouch visible [^\n]*frame=preintro_1.png"
  REJECT "scenario: wait")

# The pause in play: the HUD's pause button opens it over the game; its "Settings" opens the game's
# settings over it (the music switched off there is saved), the back key returns to the pause,
# "Resume" to the game, and its last button saves and returns to the title.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/scripts/front_pause.script front_pause_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/front_pause.script)
vantor_scenario(front_pause_settings
  SAVE ${CMAKE_CURRENT_BINARY_DIR}/save_route_out_of_house/save.db
  ARGS --backend null --seed 1 --script ${S}/front_pause.script --dump-tree
  READ_SAVE RC 0
  EXPECT "\n    mainmenu c_MainMenu visible" "MusicOn=\"false\"" "CurrentMap=\"mainmap\""
  REJECT "scenario: wait" "\n    paused c_Pause" "\n    gamesettings c_MainSettings")
set_tests_properties(scenario_front_pause_settings PROPERTIES FIXTURES_REQUIRED story_route_save)
