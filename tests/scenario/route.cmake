# The demo's route on the null backend, from the title in a fresh save folder: a new game, through the
# house door and back, into the trading post for two candles and a rod from Wenna and back out, into
# the dark cave by candlelight until the candles burn out and the hero wakes at its mouth, the
# journal's chapter card and letter, a quit to the title and Continue, then the first coins earned
# on the vale for Tobin's tasks, Fern's harvest, a fall with the paid revive, and at home a last quit
# to the title and Continue. The route's script comes in parts (scripts/route); the scenario
# of each part runs the parts up to it and reads the save the run left: after each change of map it
# holds the new map and the tile the hero arrived on. The runs draw from a fixed seed: monsters
# wander where the route walks, and one standing in the way holds the hero up.
set(route_parts 1_new_game 2_house 3_house_out 4_trading_post 4b_wenna 5_post_out 6_cave 7_cave_dark 8_journal
                9_quit 9b_continue 10_tobin 11_puddle_and_bed 12_third_slime
                13_puddle_coins 14_seeds 15_fern 16_planting 17_harvest 18_revive 19_quit 19b_continue)
vantor_script_parts(${CMAKE_CURRENT_SOURCE_DIR}/scripts/route/ route_ ${route_parts})
set(R ${CMAKE_CURRENT_BINARY_DIR}/route)

# (name part map column row [more EXPECT regexes...])
function(route_scenario name part map x y)
  vantor_scenario(route_${name}
    ARGS --backend null --seed 1 --script ${R}_${part}.script --dump-tree --summary
    READ_SAVE RC 0
    EXPECT "CurrentMap=\"${map}\"" "PlayerPosX=\"${x}\"" "PlayerPosY=\"${y}\"" "\n    game c_Game visible"
           "--- saved \\(exit 0\\)" ${ARGN}
    REJECT "\n    mainmenu c_MainMenu" "scenario: wait")
endfunction()

# A new game through the creation, the pre-intro, the title card and the opening in the house: no
# title, creation or movement screen over the game, the hero (a boy, the opening played, the stick
# kept) at the road's end of the main map (the save holds the last change of map: the house door's
# (30,23)) with the camera on him where he stopped walking, the opening's bonus of 60 HP given once.
route_scenario(new_game 1_new_game mainmap 30 23
  "IntroCompleted=\"true\"" "Sexe=\"2\"" "MaxHP=\"90\"" "Hp=\"90\"" "FirstLaunch=\"1\""
  "Use360Movement=\"true\"" "ChallengeLevel=\"0\"" "Hardcore=\"false\""
  "\n        - c_Sprite visible pos=-1383.92,2388.34 " "frame=m_body_0_Arret_Devant_top_001.png")
route_scenario(into_house 2_house 0_house1 7 12 "\n      0_house1 c_Map visible" "\n      mainmap c_Map hidden")
route_scenario(out_of_house 3_house_out mainmap 30 23 "OutsideMapPosX=\"30\"" "OutsideMapPosY=\"23\"")
route_scenario(into_trading_post 4_trading_post 0_trading_post 6 10 "\n      0_trading_post c_Map visible")
# Wenna's shop: the opening's 14 gold buy two candles (2 x 3) and a rod (7), one gold is left; the
# save written by the last purchase holds the counter's tile.
route_scenario(wenna_shop 4b_wenna 0_trading_post 6 3 "Coin=\"1\"" "\nowned:[^\n]* 603=2[ \n]" "\nowned:[^\n]* 609=1[ \n]")
route_scenario(out_of_trading_post 5_post_out mainmap 42 28 "Coin=\"1\"")
# With the candles the cave's mouth opens: the hero arrives inside, one candle burning (its light
# over the dark cave, the HUD's candle counter at the one left in the bag).
route_scenario(into_cave 6_cave 0_glimmer_cave 4 27 "\n      0_glimmer_cave c_Map visible" "Coin=\"1\""
  "frame=candleeffect\\.png" "Candle_amount c_InterfaceLabel visible [^\n]*\"1\"")
# The light fails: both candles burn down in the cave, the death popup's revive is more than the one
# coin left, and given up, the darkness brings the hero out to the cave's mouth (66,14) with his
# health untouched; no death is counted, the pages of the cave and of the low light were seen.
route_scenario(cave_darkness 7_cave_dark mainmap 66 14 "Coin=\"1\"" "Hp=\"90\"" "Death=\"0\""
  "\nowned:[^\n]* 603=0[ \n]" "\ntutorials:[^\n]* 6 14[ \n]" "\n      mainmap c_Map visible"
  "Died Label hidden [^\n]*\"Your light went out\.\"")
# The journal's Story and Letter buttons: the chapter card and the grandfather's letter, each read
# and closed, back to the game at the cave's mouth (the journal saves nothing).
route_scenario(journal_story_and_letter 8_journal mainmap 66 14 "\n      mainmap c_Map visible")
# The same run stopped a second and a half into the card (its number and title faded in, the
# journal gone), and two seconds into the letter (its one page, the close button).
vantor_script_cut(route_journal_chapter.script ${R}_8_journal.script "# The card fades in" TAIL "+90 key_up Z\n")
vantor_script_cut(route_journal_letter.script ${R}_8_journal.script "# The letter is read" TAIL "+90 key_up Z\n")
vantor_scenario(route_chapter_card
  ARGS --backend null --seed 1 --script ${R}_journal_chapter.script --dump-tree
  RC 0
  EXPECT "\n    chapter c_Chapter visible" "Chapter_title c_InterfaceLabel visible [^\n]*opacity=25[0-5] [^\n]*\"Chapter 1\""
         "Chapter_text c_InterfaceLabel visible [^\n]*opacity=25[0-5] [^\n]*\"The Waking Stones\""
  REJECT "scenario: wait" "\n    menuquest c_MenuQuest")
vantor_scenario(route_grandfathers_letter
  ARGS --backend null --seed 1 --script ${R}_journal_letter.script --dump-tree
  RC 0
  EXPECT "\n    letter c_Letters visible" "\n      close c_InterfaceTouch visible"
         "\n      Text c_InterfaceLabel visible [^\n]*\"My dear, if you read this"
  REJECT "scenario: wait" "\n    menuquest c_MenuQuest")
# Quit by the pause popup: the game saved, the title shown over the hidden game. Then Continue, in
# the same run and in a new process on the folder the quit left: the game is back as it was saved.
# Each comparison holds the save read back and the game scene's key lines (the map shown, level,
# experience, gold, day, candles and hearts on the HUD) up against those at the title.
set(route_log ${CMAKE_CURRENT_BINARY_DIR}/route_runs)
set(route_keys "\n      [^ \n]+ c_Map [^\n]*"
  "\n        (Level|Exp|Gold_amount|Day|Candle_amount) c_InterfaceLabel [^\n]*"
  "\n        heart[0-9]+ c_InterfaceTouch [^\n]*")
# (prefix quit-part continue-part map column row [more EXPECT regexes of the quit's save...]): the
# runs scenario_route_<prefix>quit_to_title, ..._continue_in_the_same_run and
# ..._continue_in_a_new_process, and the two comparisons scenario_route_<prefix>{continued,reopened}_as_saved.
function(route_quit_and_continue prefix quit continue map x y)
  set(log ${route_log}/${prefix})
  vantor_scenario(route_${prefix}quit_to_title
    ARGS --backend null --seed 1 --script ${R}_${quit}.script --dump-tree --summary
    READ_SAVE RC 0 LOG ${log}quit.txt
    EXPECT "\n    mainmenu c_MainMenu visible" "\n    game c_Game hidden" "CurrentMap=\"${map}\"" "PlayerPosX=\"${x}\""
           "PlayerPosY=\"${y}\"" "--- saved \\(exit 0\\)" ${ARGN}
    REJECT "scenario: wait" "\n    paused c_Pause")
  vantor_scenario(route_${prefix}continue_in_the_same_run
    ARGS --backend null --seed 1 --script ${R}_${continue}.script --dump-tree --summary
    READ_SAVE RC 0 LOG ${log}continued.txt
    EXPECT "\n    game c_Game visible" "\n      ${map} c_Map visible" "--- saved \\(exit 0\\)"
    REJECT "scenario: wait" "\n    mainmenu c_MainMenu")
  vantor_scenario(route_${prefix}continue_in_a_new_process
    SAVE ${CMAKE_CURRENT_BINARY_DIR}/save_route_${prefix}quit_to_title/save.db
    ARGS --backend null --seed 1 --script ${S}/continue_to_game.script --dump-tree
    READ_SAVE RC 0 LOG ${log}reopened.txt
    EXPECT "\n    game c_Game visible" "\n      ${map} c_Map visible" "--- saved \\(exit 0\\)"
    REJECT "scenario: wait" "\n    mainmenu c_MainMenu")
  foreach(run continued reopened)
    add_test(NAME scenario_route_${prefix}${run}_as_saved
      COMMAND ${CMAKE_COMMAND} -DFIRST=${log}quit.txt -DSECOND=${log}${run}.txt "-DKEYS=${route_keys}"
              -P ${CMAKE_CURRENT_SOURCE_DIR}/CompareRuns.cmake)
    set_tests_properties(scenario_route_${prefix}${run}_as_saved PROPERTIES LABELS scenario
                         FIXTURES_REQUIRED "route_${prefix}quit;route_${prefix}${run}")
  endforeach()
  set_tests_properties(scenario_route_${prefix}quit_to_title PROPERTIES FIXTURES_SETUP route_${prefix}quit)
  set_tests_properties(scenario_route_${prefix}continue_in_the_same_run PROPERTIES FIXTURES_SETUP route_${prefix}continued)
  set_tests_properties(scenario_route_${prefix}continue_in_a_new_process PROPERTIES FIXTURES_SETUP route_${prefix}reopened
                       FIXTURES_REQUIRED route_${prefix}quit)
endfunction()
route_quit_and_continue("" 9_quit 9b_continue mainmap 66 14 "Coin=\"1\"" "Hp=\"90\"")
# Gold is earned on the continued game: a slime met on the way, Tobin's task of four branches done
# for the axe (saved with the quest), his next words heard. Then the slime in its puddle, a sleep
# in his bed into the night, healed (saved at the house door on the way out), and a third slime in
# the meadow by night: Tobin's task of three slimes done (saved with it), the hero at level 2.
route_scenario(tobin_gives_the_axe 10_tobin mainmap 34 30 "\nquests: [^\n]* 830 831 832\n" "\nowned: [^\n]* 200=0 [^\n]*617=1"
  "\nkilled: 1=1\n" "Gold_amount c_InterfaceLabel visible [^\n]*\"2\"")
route_scenario(puddle_and_bed 11_puddle_and_bed mainmap 30 23 "Hp=\"90\"" "\nkilled: 1=2\n" "Coin=\"3\""
  "\nconditions: 0 ")
route_scenario(third_slime 12_third_slime mainmap 34 30 "\nquests: [^\n]* 832 833 834\n" "Level=\"2\""
  "Level c_InterfaceLabel visible [^\n]*\"2\"" "Gold_amount c_InterfaceLabel visible [^\n]*\"4\"")
# The seeds' price earned: the puddle's slime, back after its two minutes, falls twice more (the
# kill saves the tile he struck it from); six gold, his health low.
route_scenario(puddle_coins 13_puddle_coins mainmap 50 32 "Coin=\"6\"" "\nkilled: 1=5\n"
  "Gold_amount c_InterfaceLabel visible [^\n]*\"6\"")
# Two turnip seeds from Wenna for the six (their tutorial page seen), back out on the lane.
route_scenario(turnip_seeds 14_seeds mainmap 42 28 "Coin=\"0\"" "\nowned:[^\n]* 35=2[ \n]"
  "\ntutorials:[^\n]* 15 ")
# Fern, beside her garden, gives her watering can, full (saved with her first words).
route_scenario(ferns_can 15_fern mainmap 22 25 "\nquests: [^\n]* 850\n" "\nowned:[^\n]* 612=1[ \n]")
# Two beds planted, (23,26) and then (24,26) with the can filled again at the well's bucket (the
# filling saves at (25,31): one seed left, the can full); both show the turnip's first stage.
route_scenario(two_beds 16_planting mainmap 25 31 "\nowned:[^\n]* 35=1 [^\n]*612=1[ \n]"
  "\ntutorials:[^\n]* 12 "
  "\n            tile_2901 c_Tile visible pos=1472,-1664 [^\n]*frame=seed_36_0\\.png"
  "\n            tile_2901 c_Tile visible pos=1536,-1664 [^\n]*frame=seed_36_0\\.png")
# A minute later both turnips are picked and handed to Fern: her task done, 26 gold paid (saved
# with the quest beside her), the beds empty again.
route_scenario(first_harvest 17_harvest mainmap 22 25 "\nquests: [^\n]* 850 851\n" "Coin=\"26\""
  "\nowned:[^\n]* 35=0 36=0 " "Gold_amount c_InterfaceLabel visible [^\n]*\"26\""
  "\n            tile_2901 c_Tile visible pos=1472,-1664 [^\n]*frame=2901\\.png")
# Felled by the puddle's slime, he pays the death popup's revive: 15 gold gone, the death counted,
# and he walks on from where he fell home into his house (saved there with the 11 gold left and
# his health full).
route_scenario(paid_revive 18_revive 0_house1 7 12 "Coin=\"11\"" "Death=\"1\"" "Hp=\"90\""
  "Gold_amount c_InterfaceLabel visible [^\n]*\"11\"" "\n      0_house1 c_Map visible")
# The same run stopped a second after the revive: the popup gone, the hero up on the tile he fell on
# (50,32) beside the puddle, the gold already paid, his first heart full again.
vantor_script_cut(route_revived.script ${R}_18_revive.script "# He walks on at once" TAIL "+1 key_up Z\n")
vantor_scenario(route_revived_where_he_fell
  ARGS --backend null --seed 1 --script ${R}_revived.script --dump-tree
  RC 0
  EXPECT "\n    game c_Game visible" "\n          - c_Sprite visible pos=317[0-9.]+,-2011\\.[0-9]+ scale=1\\.60"
         "Gold_amount c_InterfaceLabel visible [^\n]*\"11\"" "\n        heart0 c_InterfaceTouch visible [^\n]*frame=heart\\.png"
  REJECT "scenario: wait" "\n    popupdiewatchmovie c_")
# The route's end: quit to the title by the pause popup at home, then Continue, in the same run and
# in a new process: the game is back as it was saved, compared as after the cave.
route_quit_and_continue(end_ 19_quit 19b_continue 0_house1 7 12 "Coin=\"11\"" "Death=\"1\"")
# Without a candle or a lantern the cave's mouth stays closed: the hero, who left the trading post
# without buying, pushes against it and stays on the vale (the save still holds the last map change,
# the trading post's door).
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/scripts/cave_mouth_closed.script closed_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/cave_mouth_closed.script)
set(no_light_text "")
foreach(part 1_new_game 2_house 3_house_out 4_trading_post 5_post_out)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/scripts/route/${part}.script text)
  string(APPEND no_light_text "${text}")
endforeach()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/route_cave_without_light.script "${no_light_text}${closed_text}")
vantor_scenario(route_cave_mouth_without_light
  ARGS --backend null --seed 1 --script ${R}_cave_without_light.script --dump-tree --summary
  READ_SAVE RC 0
  EXPECT "CurrentMap=\"mainmap\"" "\n      mainmap c_Map visible" "\n    game c_Game visible" "Hp=\"90\""
  REJECT "0_glimmer_cave c_Map" "Died Label visible" "scenario: wait" "\nowned:[^\n]* 603=")

# The first dialog on the vale: out of the opening's house, the hero thinks about the dark
# waystone. A second after it opened the text is still typing (one character each 0.04 s) over the
# paused game; the route closes it with the back key and walks on.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/scripts/stone_dialog.script stone_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/stone_dialog.script)
vantor_script_cut(route_stone_dialog.script ${CMAKE_CURRENT_SOURCE_DIR}/scripts/route/1_new_game.script
                  "# Outside, the hero stops" TAIL "${stone_text}")
vantor_scenario(route_stone_dialog
  ARGS --backend null --seed 1 --script ${R}_stone_dialog.script --dump-tree
  RC 0
  EXPECT "\n    dialog c_Dialog visible" "DialogText c_InterfaceLabel visible [^\n]*\"Brindle Vale\\. The old"
  REJECT "scenario: wait" "Brindle Vale\\. The old waystone by our house is dark, just as the letter says\\.\"")

# Day turns to night: the hero sleeps in his bed from the morning into the night, between 22:00 and
# 02:46 (the bed is his revival place from then on), walks out, and the night lies over the vale.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/scripts/night_in_bed.script night_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/night_in_bed.script)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/scripts/route/2_house.script house_text)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/scripts/route/1_new_game.script start_text)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/route_night.script "${start_text}${house_text}${night_text}")
vantor_scenario(route_night
  ARGS --backend null --seed 1 --script ${R}_night.script --dump-tree
  READ_SAVE RC 0
  EXPECT "CurrentMap=\"mainmap\"" "PlayerPosX=\"30\"" "PlayerPosY=\"23\"" "RespawnMap=\"0_house1\""
         "Time=\"([0-9]|[1-9][0-9]?[0-9]?[0-9]?|(79[2-9]|8[0-5])[0-9][0-9][0-9])\""
         "\n      - c_Sprite visible pos=640,360 scale=641,361 opacity=153 [^\n]*z=2 frame=night.png"
  REJECT "scenario: wait")

# The vale in the window (the GL renderer on the offscreen driver), by day and by night: the hero on
# the main map after a new game, and after continuing the game saved at night. The two pictures
# are judged together: the hero in the middle of both, under the night's tint in the second, the
# night much darker.
add_executable(shot_probe ShotProbe.cpp)
target_link_libraries(shot_probe PRIVATE vx_engine vantor_flags)
if(TARGET vx_backend_sdl)
  set(day_shot ${CMAKE_CURRENT_BINARY_DIR}/vale_by_day.png)
  set(night_shot ${CMAKE_CURRENT_BINARY_DIR}/vale_by_night.png)
  vantor_scenario(window_vale_by_day
    ARGS --backend sdl --seed 1 --script ${R}_1_new_game.script --screenshot ${day_shot}
    RC 0 SCREENSHOT ${day_shot} SCREENSHOT_SIZE 1280x720 REJECT "scenario: wait")
  vantor_scenario(window_vale_by_night
    SAVE ${CMAKE_CURRENT_BINARY_DIR}/save_route_night/save.db
    ARGS --backend sdl --seed 1 --frames 640 --script ${CMAKE_CURRENT_SOURCE_DIR}/scripts/continue_to_game.script
         --screenshot ${night_shot}
    RC 0 SCREENSHOT ${night_shot} SCREENSHOT_SIZE 1280x720)
  add_test(NAME scenario_window_vale_day_and_night COMMAND shot_probe ${day_shot} ${night_shot})
  set_tests_properties(scenario_route_night PROPERTIES FIXTURES_SETUP night_save)
  set_tests_properties(scenario_window_vale_by_night PROPERTIES FIXTURES_REQUIRED night_save FIXTURES_SETUP night_shot)
  set_tests_properties(scenario_window_vale_by_day PROPERTIES FIXTURES_SETUP day_shot)
  # Labelled "gl" too, as the window's other tests are, so a machine without GL can leave them out.
  set_tests_properties(scenario_window_vale_by_day scenario_window_vale_by_night scenario_window_vale_day_and_night
                       PROPERTIES LABELS "scenario;gl")
  set_tests_properties(scenario_window_vale_day_and_night PROPERTIES FIXTURES_REQUIRED "day_shot;night_shot")
  # As for the other window runs: the GL driver's unloading leaves what it keeps unreachable.
  set_tests_properties(scenario_window_vale_by_day scenario_window_vale_by_night
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
endif()

# The title's Continue runs start from the save the new game leaves.
set_property(TEST scenario_route_new_game APPEND PROPERTY FIXTURES_SETUP new_game_save)
set_tests_properties(scenario_fade_to_game_before_black scenario_fade_to_game_black scenario_fade_to_game_clear
                     scenario_continue_after_waiting_for_the_title PROPERTIES FIXTURES_REQUIRED new_game_save)
