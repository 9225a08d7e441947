# A day of the hero on the demo vale, after the route's walk out of the house (scripts/player, in
# parts; each part's scenario runs the route up to the house and the parts up to it): branches
# picked up, Tobin's task done for the axe, a tree felled, berries gathered, the waystone woken, the
# slime in its puddle killed, berries eaten, a faint with the wake at home, a night's sleep; then
# the save the day left is continued in a new process. The runs draw from the route's fixed seed.
# The game saves when its events do (a quest done, a condition set, a map change, each hour): each
# scenario reads the save of its part's last saving event, and the node tree for what came after.
set(player_parts 1_wood 2_stone 3_slime 4_faint 5_sleep)
file(READ ${CMAKE_CURRENT_BINARY_DIR}/route_3_house_out.script day_text)
foreach(part ${player_parts})
  set(file ${CMAKE_CURRENT_SOURCE_DIR}/scripts/player/${part}.script)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} text)
  string(APPEND day_text "${text}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/day_${part}.script "${day_text}")
endforeach()
set(D ${CMAKE_CURRENT_BINARY_DIR}/day)

function(day_scenario name part)
  vantor_scenario(day_${name}
    ARGS --backend null --seed 1 --script ${D}_${part}.script --dump-tree
    READ_SAVE RC 0 ${ARGN})
endfunction()

# Tobin's task took the four branches and gave the axe (saved with the quest); the felled tree's
# three pieces of wood and the bush's berries came after it.
day_scenario(tobin_gives_the_axe 1_wood
  EXPECT "quests: 2 4 700 701 702 704 830 831\n" "owned: 1=1 200=0 617=1\n" "\n    game c_Game visible"
  REJECT "scenario: wait" "frame=item_11.png")
# The woken stone is saved with everything gathered before it.
day_scenario(stone_woken 2_stone
  EXPECT "conditions: 1 271 379 590\n" "owned: 1=1 200=3 400=2 617=1\n" "tile_8003 c_Tile visible"
  REJECT "scenario: wait")
# The slime fell: its experience and gold are on the HUD (its coin beside the opening's 14); a
# handful of berries is eaten and the food button cools down.
day_scenario(slime_killed 3_slime
  EXPECT "Exp c_InterfaceLabel visible [^\n]*\"1 / 30\"" "Gold_amount c_InterfaceLabel visible [^\n]*\"15\""
  REJECT "scenario: wait" "c_MapMonster visible pos=3200,-2112")
# The faint is saved with the wake at home: the kill (its gel, when it dropped), the gold, the
# experience, the one handful eaten, the death counted.
day_scenario(faint_and_wake 4_faint
  EXPECT "CurrentMap=\"0_house1\"" "PlayerPosX=\"10\"" "PlayerPosY=\"11\"" "Death=\"1\"" "Exp=\"1\""
         "Coin=\"15\"" "killed: 1=1\n" "owned: 1=1 (23=1 )?200=3 400=1 617=1\n" "\n      0_house1 c_Map visible"
  REJECT "scenario: wait")
# The night in bed: the morning's hourly save has him in bed on the second day, healed.
day_scenario(sleep_to_morning 5_sleep
  EXPECT "CurrentDay=\"2\"" "Time=\"2[5-9][0-9][0-9][0-9]\"" "Hp=\"90\"" "PlayerPosX=\"9\"" "PlayerPosY=\"11\""
         "killed: 1=1\n" "owned: 1=1 (23=1 )?200=3 400=1 617=1\n" "Day c_InterfaceLabel visible [^\n]*\"2\""
  REJECT "scenario: wait")
set_tests_properties(scenario_day_sleep_to_morning PROPERTIES FIXTURES_SETUP day_save)

# The morning's save continued in a new process: the game comes back as it was saved (map, bed,
# day, experience, gold, health, what is owned and killed), and the save it keeps says the same.
vantor_scenario(day_continued
  SAVE ${CMAKE_CURRENT_BINARY_DIR}/save_day_sleep_to_morning/save.db
  ARGS --backend null --seed 1 --script ${S}/continue_to_game.script --dump-tree
  READ_SAVE RC 0
  EXPECT "\n    game c_Game visible" "\n      0_house1 c_Map visible" "Day c_InterfaceLabel visible [^\n]*\"2\""
         "Exp c_InterfaceLabel visible [^\n]*\"1 / 30\"" "Gold_amount c_InterfaceLabel visible [^\n]*\"15\""
         "CurrentMap=\"0_house1\"" "PlayerPosX=\"9\"" "PlayerPosY=\"11\"" "CurrentDay=\"2\"" "Hp=\"90\""
         "killed: 1=1\n" "owned: 1=1 (23=1 )?200=3 400=1 617=1\n" "conditions: 1 271 379 590\n"
  REJECT "\n    mainmenu c_MainMenu")
set_tests_properties(scenario_day_continued PROPERTIES FIXTURES_REQUIRED day_save)
