# The story's screens in whole runs: a tutorial page with its hand, and a death with its popup,
# from the revive and from giving up.

# The new game's walk down the path below the house: the journal's page opens there (the route
# reads it through).
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/scripts/story_tutorial.script story_tutorial_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/story_tutorial.script)
# The route's first part up to the moment that page opens on its walk down the path.
vantor_script_cut(story_tutorial.script ${CMAKE_CURRENT_BINARY_DIR}/route_1_new_game.script
                  "wait screen tutorial within 200\n+1 key_up DownArrow\n" THROUGH TAIL "${story_tutorial_text}")
vantor_scenario(story_tutorial_with_hand
  ARGS --backend null --seed 1 --script ${CMAKE_CURRENT_BINARY_DIR}/story_tutorial.script --dump-tree
  RC 0
  EXPECT "\n *tutorial c_Tutorial visible"
         "\n *hand c_InterfaceTouch visible [^\n]*frame=tutorial_hand_"
         "TutorialText c_InterfaceLabel visible [^\n]*\"Your journal keeps"
         "arrownext c_InterfaceTouch hidden" "menuclose c_InterfaceTouch visible"
  REJECT "scenario: wait")

# The death: the game the route left outside the house, its hero moved beside the slime puddle below the
# lane with 1 HP and 40 gold, the first wood's page (which a revive waits for) and the low
# health page seen: unseen, that page is asked for by the same hit and takes the death popup's place.
add_executable(story_save StorySave.cpp)
target_link_libraries(story_save PRIVATE vantor_core vx_backends vantor_flags)
set(story_death_save ${CMAKE_CURRENT_BINARY_DIR}/story_death_start)
add_test(NAME scenario_story_death_start
  COMMAND story_save ${CMAKE_CURRENT_BINARY_DIR}/save_route_out_of_house ${story_death_save} ${VANTOR_ASSET_DIR}
          Hp=1 Coin=40 seen=1 seen=2 CurrentMap=mainmap PlayerPosX=50 PlayerPosY=32)
set_tests_properties(scenario_route_out_of_house PROPERTIES FIXTURES_SETUP story_route_save)
set_tests_properties(scenario_story_death_start PROPERTIES FIXTURES_REQUIRED story_route_save
                     FIXTURES_SETUP story_death_save LABELS scenario)

# Paid: the HUD shows 15 of the 40 gold gone and the hearts full again, the hero stands where he
# fell and no death follows (a revive saves nothing of its own: the save still holds the fall).
vantor_scenario(story_death_revive
  SAVE ${story_death_save}/save.db
  ARGS --backend null --seed 1 --script ${S}/story_death_revive.script --dump-tree
  READ_SAVE RC 0
  EXPECT "Gold_amount c_InterfaceLabel visible [^\n]*\"25\"" "heart0 c_InterfaceTouch visible [^\n]*frame=heart\\.png"
         "CurrentMap=\"mainmap\"" "\n    game c_Game visible" "\n      mainmap c_Map visible"
  REJECT "scenario: wait" "popupdiewatchmovie c_PopUpDie" "Died Label visible" "0_house1 c_Map")
# Given up: no gold paid, and he wakes in his bed in the house.
vantor_scenario(story_death_give_up
  SAVE ${story_death_save}/save.db
  ARGS --backend null --seed 1 --script ${S}/story_death_give_up.script --dump-tree
  READ_SAVE RC 0
  EXPECT "Coin=\"40\"" "CurrentMap=\"0_house1\"" "PlayerPosX=\"10\"" "PlayerPosY=\"11\""
  REJECT "scenario: wait" "popupdiewatchmovie c_PopUpDie")
set_tests_properties(scenario_story_death_revive scenario_story_death_give_up
                     PROPERTIES FIXTURES_REQUIRED story_death_save)

# In the window at 1280x720: the hero's thought outside the house just after it opened (its brown
# text begins the box's first line, and the end of the second, "letter says.", is still to be
# typed; how far it got depends on the window's frame times), and the journal's tutorial page with its text and its hand at the journal button
# (the hand's skin below the button's right).
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/scripts/story_dialog_typed.script story_typed_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/story_dialog_typed.script)
# The new game's first part up to its walk out of the house, where that thought opens.
vantor_script_cut(story_dialog_typed.script ${CMAKE_CURRENT_BINARY_DIR}/route_1_new_game.script
                  "# Outside, the hero stops and looks at the dark waystone" TAIL "${story_typed_text}")
add_executable(story_probe StoryProbe.cpp)
target_link_libraries(story_probe PRIVATE vx_engine vantor_flags)
if(TARGET vx_backend_sdl)
  set(typed_shot ${CMAKE_CURRENT_BINARY_DIR}/story_dialog_typed.png)
  set(hand_shot ${CMAKE_CURRENT_BINARY_DIR}/story_tutorial_hand.png)
  vantor_scenario(window_story_dialog_typed
    ARGS --backend sdl --seed 1 --script ${CMAKE_CURRENT_BINARY_DIR}/story_dialog_typed.script --screenshot ${typed_shot}
    RC 0 SCREENSHOT ${typed_shot} SCREENSHOT_SIZE 1280x720 REJECT "scenario: wait")
  vantor_scenario(window_story_tutorial_hand
    ARGS --backend sdl --seed 1 --script ${CMAKE_CURRENT_BINARY_DIR}/story_tutorial.script --screenshot ${hand_shot}
    RC 0 SCREENSHOT ${hand_shot} SCREENSHOT_SIZE 1280x720 REJECT "scenario: wait")
  add_test(NAME scenario_window_story_dialog_typed_probe
    COMMAND story_probe ${typed_shot} 331b00 40 390,228,560,258,100 845,262,910,296,-5)
  add_test(NAME scenario_window_story_tutorial_hand_probe
    COMMAND story_probe ${hand_shot} f5c9a0 30 1110,150,1170,210,20)
  add_test(NAME scenario_window_story_tutorial_text_probe
    COMMAND story_probe ${hand_shot} 331b00 40 390,255,900,340,400)
  # The window's frames take the time they take: alone, a second of them types a third of the text;
  # beside a full machine's other runs the text could be typed out before the shot.
  set_tests_properties(scenario_window_story_dialog_typed PROPERTIES FIXTURES_SETUP story_typed_shot
                       LABELS "scenario;gl" RUN_SERIAL TRUE)
  set_tests_properties(scenario_window_story_tutorial_hand PROPERTIES FIXTURES_SETUP story_hand_shot
                       LABELS "scenario;gl")
  set_tests_properties(scenario_window_story_dialog_typed_probe PROPERTIES FIXTURES_REQUIRED story_typed_shot
                       LABELS "scenario;gl")
  set_tests_properties(scenario_window_story_tutorial_hand_probe scenario_window_story_tutorial_text_probe
                       PROPERTIES FIXTURES_REQUIRED story_hand_shot LABELS "scenario;gl")
  # As for the other window runs: the GL driver's unloading leaves what it keeps unreachable.
  set_tests_properties(scenario_window_story_dialog_typed scenario_window_story_tutorial_hand
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
endif()
