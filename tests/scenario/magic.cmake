# Spells, amulets and the level-up on the null backend. The start: the new game's save, turned by
# magic_setup into a level-3 hero who has been given the scroll of swiftness and the moonstone amulet
# and has done Tobin's first tasks (the three slimes chased off).
add_executable(magic_setup MagicSetup.cpp)
target_link_libraries(magic_setup PRIVATE vantor_core vx_backends vantor_flags)
set(magic_save ${CMAKE_CURRENT_BINARY_DIR}/save_magic_setup)
add_test(NAME scenario_magic_setup
  COMMAND ${CMAKE_COMMAND} -DFROM=${CMAKE_CURRENT_BINARY_DIR}/save_route_new_game -DTO=${magic_save}
          -DTOOL=$<TARGET_FILE:magic_setup> "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -DASSETS=${VANTOR_ASSET_DIR}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/MagicSetup.cmake)
set_tests_properties(scenario_magic_setup PROPERTIES LABELS scenario FIXTURES_REQUIRED new_game_save
                     FIXTURES_SETUP magic_save)

# The amulet put on from the equipment, the spell cast from the HUD's spell book, then a level gained
# from Tobin's pay: the popup shows the new level and its gains over the dialog, and the save holds the
# worn amulet, the level, the mana refilled to the raised maximum and the run spell's timer.
vantor_script_cut(magic_level_popup.script ${CMAKE_CURRENT_SOURCE_DIR}/scripts/magic_cast_and_level.script
                  "wait screen levelup" TAIL "wait screen levelup within 60\n+10 key_up Z\n")
vantor_scenario(magic_level_popup
  SAVE ${magic_save}/save.db
  ARGS --backend null --seed 1 --script ${CMAKE_CURRENT_BINARY_DIR}/magic_level_popup.script --dump-tree
  RC 0
  EXPECT "\n    dialog c_Dialog visible" "\n    levelup c_LevelUp visible"
         "\n      Level c_InterfaceLabel visible [^\n]*\"Level 4\"" "\n      PlusAttack c_InterfaceLabel visible [^\n]*\"\\+3\""
         "\n      PlusDefense c_InterfaceLabel visible [^\n]*\"\\+10\"" "\n      PlusMP c_InterfaceLabel visible [^\n]*\"\\+4\""
         "\n        MapSpellRun c_InterfaceTouch visible" "\n        MP c_InterfaceLabel visible [^\n]*\"22 / 22\""
  REJECT "scenario: wait")
vantor_scenario(magic_cast_and_level
  SAVE ${magic_save}/save.db
  ARGS --backend null --seed 1 --script ${CMAKE_CURRENT_SOURCE_DIR}/scripts/magic_cast_and_level.script --dump-tree
  READ_SAVE RC 0
  EXPECT "\n    game c_Game visible" "Level=\"4\"" "MaxMP=\"22\"" "MP=\"22\"" "RunTimeLeft=\"2[89][0-9]\\."
         "<Item ItemID=\"500\" Nb=\"1\"/>"
         "--- saved \\(exit 0\\)"
  REJECT "\n    levelup c_LevelUp" "\n    dialog c_Dialog" "scenario: wait")
# The next process: Continue from that save; the run spell's badge and the mana are back.
vantor_scenario(magic_reload
  SAVE ${CMAKE_CURRENT_BINARY_DIR}/save_magic_cast_and_level/save.db
  ARGS --backend null --seed 1 --frames 700 --script ${S}/continue_to_game.script --dump-tree
  READ_SAVE RC 0
  EXPECT "\n    game c_Game visible" "\n        MapSpellRun c_InterfaceTouch visible"
         "\n        MP c_InterfaceLabel visible [^\n]*\"22 / 22\"" "Level=\"4\"" "CurrentSpell=\"-1\""
         "<Item ItemID=\"500\" Nb=\"1\"/>"
  REJECT "scenario: wait")
set_tests_properties(scenario_magic_level_popup scenario_magic_cast_and_level PROPERTIES FIXTURES_REQUIRED magic_save)
set_tests_properties(scenario_magic_cast_and_level PROPERTIES FIXTURES_SETUP magic_cast_save)
set_tests_properties(scenario_magic_reload PROPERTIES FIXTURES_REQUIRED magic_cast_save)
