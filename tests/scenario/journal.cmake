# The journal on the demo route: the hero wakes the waystone by the house and talks to Tobin, then
# opens the journal: the stone's hint is listed and its explanation opens and closes with the back
# key; the quests tab holds Tobin's task, whose detail shows its step and reward. The game saved
# then is continued in a new run, and the journal holds the same.
foreach(part hint detail)
  set(file ${CMAKE_CURRENT_SOURCE_DIR}/scripts/journal_${part}.script)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
endforeach()
file(READ ${CMAKE_CURRENT_BINARY_DIR}/route_3_house_out.script journal_text)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/scripts/journal_hint.script journal_hint_text)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/scripts/journal_detail.script journal_detail_text)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/journal_hint.script "${journal_text}${journal_hint_text}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/journal_detail.script "${journal_text}${journal_hint_text}${journal_detail_text}")

vantor_scenario(journal_hint
  ARGS --backend null --seed 1 --script ${CMAKE_CURRENT_BINARY_DIR}/journal_hint.script --dump-tree
  RC 0
  EXPECT "\n    help c_Help visible"
         "\n        SecondaryTask_0 c_InterfaceLabel visible [^\n]*\"The second waystone\""
         "\n      QuestMark c_InterfaceTouch visible"
  REJECT "scenario: wait" "popuphelp c_PopUpHelp" "SecondaryTask_1 ")

vantor_scenario(journal_detail
  ARGS --backend null --seed 1 --script ${CMAKE_CURRENT_BINARY_DIR}/journal_detail.script --dump-tree
  RC 0 READ_SAVE
  EXPECT "\n    menuquest c_MenuQuest hidden"
         "\n        menu_item1 c_InterfaceLabel [^\n]*\"Kindling\""
         "\n    detailquest c_MenuQuestDetail visible"
         "\n      menu_Title c_InterfaceLabel visible [^\n]*\"Kindling\""
         "\n      IconStep0 c_InterfaceTouch visible [^\n]*frame=icon_gather.png"
         "\n      IconObject0 c_InterfaceTouch visible [^\n]*frame=item_200.png"
         "\n      TextQuantity0 c_InterfaceLabel visible [^\n]*\"0/4\""
         "\n      reward_icon c_InterfaceTouch visible [^\n]*frame=item_617.png"
         "\n      TextStep1 c_InterfaceLabel hidden"
         "--- saved \\(exit 0\\)"
  REJECT "scenario: wait" "\n        menu_item2 c_InterfaceLabel visible")
set_tests_properties(scenario_journal_detail PROPERTIES FIXTURES_SETUP journal_save)

vantor_scenario(journal_reload
  ARGS --backend null --seed 1 --script ${CMAKE_CURRENT_SOURCE_DIR}/scripts/journal_reload.script --dump-tree
  RC 0 SAVE ${CMAKE_CURRENT_BINARY_DIR}/save_journal_detail/save.db
  EXPECT "\n    menuquest c_MenuQuest visible"
         "\n        menu_item1 c_InterfaceLabel visible [^\n]*\"Kindling\""
         "\n      QuestMark c_InterfaceTouch visible"
  REJECT "scenario: wait" "\n        menu_item2 c_InterfaceLabel visible")
set_tests_properties(scenario_journal_reload PROPERTIES FIXTURES_REQUIRED journal_save)

# The quest map of an active quest: the hero, on the path above Haskel with the route's game, takes
# the raft task from him and opens it from the journal: the map shows the dock's place (the quest's
# location) and Haskel, its giver.
set(journal_haskel_save ${CMAKE_CURRENT_BINARY_DIR}/journal_haskel_start)
add_test(NAME scenario_journal_haskel_start
  COMMAND story_save ${CMAKE_CURRENT_BINARY_DIR}/save_route_out_of_house ${journal_haskel_save} ${VANTOR_ASSET_DIR}
          PlayerPosX=46 PlayerPosY=53)
set_tests_properties(scenario_journal_haskel_start PROPERTIES FIXTURES_REQUIRED story_route_save
                     FIXTURES_SETUP journal_haskel_save LABELS scenario)
vantor_scenario(journal_questmap
  SAVE ${journal_haskel_save}/save.db
  ARGS --backend null --seed 1 --script ${S}/journal_questmap.script --dump-tree
  RC 0
  EXPECT "\n    detailquest c_MenuQuestDetail hidden"
         "\n      menu_Title c_InterfaceLabel [^\n]*\"A raft of your own\""
         "\n    questmap c_QuestMap visible"
         "c_Sprite visible [^\n]*frame=MapLocation_2\\.png" "c_Sprite visible [^\n]*frame=npc_haskel_face\\.png"
  REJECT "scenario: wait")
set_tests_properties(scenario_journal_questmap PROPERTIES FIXTURES_REQUIRED journal_haskel_save)
