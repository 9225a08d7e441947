# The backpack, the equipment screen and the item detail on the demo: after a new game the hero
# opens the backpack beside the equipment screen, reads his grandfather's letter in its detail and
# closes them with Escape; he walks into the house (a save follows the change of map) and opens
# them again. A new process continues that save and shows the same.
set(inventory_scripts inventory_read inventory_close inventory_continue)
foreach(s ${inventory_scripts})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/${s}.script)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/scripts/${s}.script ${s}_text)
endforeach()
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/scripts/route/2_house.script inventory_house_text)
file(READ ${CMAKE_CURRENT_BINARY_DIR}/route_1_new_game.script inventory_new_game_text)
set(inventory_first ${CMAKE_CURRENT_BINARY_DIR}/inventory_first.script)
set(inventory_again ${CMAKE_CURRENT_BINARY_DIR}/inventory_again.script)
# The first opening of a game brings the backpack's tutorial page over both screens; the back key
# closes it.
string(REPLACE "wait screen equipment within 60\n"
       "wait screen equipment within 60\nwait screen tutorial within 30\n+30 key_down Escape\n+1 key_up Escape\nwait screen equipment within 30\n"
       inventory_first_read_text "${inventory_read_text}")
file(WRITE ${inventory_first}
     "${inventory_new_game_text}${inventory_first_read_text}${inventory_close_text}${inventory_house_text}${inventory_read_text}")
file(WRITE ${inventory_again} "${inventory_continue_text}${inventory_read_text}")

# What both runs show: the letter in the first slot, selected, its name under the grid and its
# detail; the equipment with nothing worn, the bare hand's damage, no defence and the opening's gold.
set(inventory_shown
  "\n    backpack c_Backpack visible"
  "InterfaceSlot_0 c_InterfaceTouch visible pos=-175,142 [^\n]*frame=inventory_case_selected.png"
  "SlotItem_0 c_InterfaceTouch visible pos=-175,142 scale=2,2 [^\n]*frame=item_1.png"
  "SlotAmount_0 c_InterfaceLabel visible [^\n]*\"1\""
  "ItemName c_InterfaceLabel visible [^\n]*\"Grandfather's letter\""
  "menu_items_tab c_InterfaceTouch visible [^\n]*frame=backpack_tab_active.png"
  "\n    equipment c_Equipment visible"
  "equipment_background c_InterfaceTouch visible pos=856,360 "
  "EquipmentItem0 c_InterfaceTouch visible [^\n]*opacity=114 [^\n]*frame=background_weapon.png"
  "Damage c_InterfaceLabel visible [^\n]*\"19\""
  "Dam_Reduction c_InterfaceLabel visible [^\n]*\"0\""
  "CoinAmont c_InterfaceLabel visible [^\n]*\"14\"" "Coin=\"14\""
  "\n    detailitem c_MenuItemDetail visible"
  "menu_Title c_InterfaceLabel visible [^\n]*\"Grandfather's letter\""
  "Desciption c_InterfaceLabel visible [^\n]*\"A letter from Aldric"
  "item_icon c_InterfaceTouch visible [^\n]*scale=4,4 [^\n]*frame=item_1.png"
  "Minimap c_InterfaceTouch hidden")
vantor_scenario(inventory_open_read_close
  ARGS --backend null --seed 1 --script ${inventory_first} --dump-tree
  READ_SAVE RC 0
  EXPECT ${inventory_shown} "\n      0_house1 c_Map visible" "CurrentMap=\"0_house1\""
  REJECT "scenario: wait" "BadLayout" "NoImage")
vantor_scenario(inventory_after_reload
  SAVE ${CMAKE_CURRENT_BINARY_DIR}/save_inventory_open_read_close/save.db
  ARGS --backend null --seed 1 --script ${inventory_again} --dump-tree
  READ_SAVE RC 0
  EXPECT ${inventory_shown} "\n      0_house1 c_Map visible" "CurrentMap=\"0_house1\""
  REJECT "scenario: wait" "BadLayout" "NoImage")
set_tests_properties(scenario_inventory_open_read_close PROPERTIES FIXTURES_SETUP inventory_save)
set_tests_properties(scenario_inventory_after_reload PROPERTIES FIXTURES_REQUIRED inventory_save)

# The backpack beside the equipment in the window (the GL renderer on the offscreen driver) at
# 1280x720, the letter selected, judged by inventory_probe.
add_executable(inventory_probe InventoryShotProbe.cpp)
target_link_libraries(inventory_probe PRIVATE vx_engine vantor_flags)
if(TARGET vx_backend_sdl)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/inventory_select.script)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/scripts/inventory_select.script inventory_select_text)
  set(inventory_select ${CMAKE_CURRENT_BINARY_DIR}/inventory_select.script)
  string(REPLACE "wait screen equipment within 60\n"
         "wait screen equipment within 60\nwait screen tutorial within 30\n+30 key_down Escape\n+1 key_up Escape\nwait screen equipment within 30\n"
         inventory_select_text "${inventory_select_text}")
  file(WRITE ${inventory_select} "${inventory_new_game_text}${inventory_select_text}")
  set(inventory_shot ${CMAKE_CURRENT_BINARY_DIR}/backpack_1280x720.png)
  vantor_scenario(window_backpack_with_equipment
    ARGS --backend sdl --seed 1 --script ${inventory_select} --screenshot ${inventory_shot}
    RC 0 SCREENSHOT ${inventory_shot} SCREENSHOT_SIZE 1280x720 REJECT "scenario: wait")
  add_test(NAME scenario_window_backpack_with_equipment_probe COMMAND inventory_probe ${inventory_shot})
  set_tests_properties(scenario_window_backpack_with_equipment PROPERTIES FIXTURES_SETUP backpack_shot
                       LABELS "scenario;gl" ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  set_tests_properties(scenario_window_backpack_with_equipment_probe PROPERTIES FIXTURES_REQUIRED backpack_shot
                       LABELS "scenario;gl")
endif()
