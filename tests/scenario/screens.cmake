# The screen framework on the shipped demo content: the title's layout on screens of several sizes
# and interface scales, its music, its texts in a language and without it, and its buttons.

# Where each title widget lands (engine positions, y up): right/top, centre/centre and right/bottom
# references at interface scales 1, 2 and 4.
vantor_scenario(title_layout_small
  ARGS --backend null --size 800x480 --frames 500 --dump-tree
  EXPECT "play_background c_InterfaceTouch visible pos=400,294 scale=1,1" "continue_background c_InterfaceTouch hidden pos=400,310"
         "button_about c_InterfaceTouch visible pos=710,456 scale=1,1"
         "menu_progress c_InterfaceLabel hidden pos=480,44 scale=1,1"
         "background c_InterfaceTouch visible pos=0,480 scale=0.62,0.67")
vantor_scenario(title_layout_large
  ARGS --backend null --size 2560x1440 --frames 500 --dump-tree
  EXPECT "play_background c_InterfaceTouch visible pos=1280,828 scale=2,2"
         "button_about c_InterfaceTouch visible pos=2380,1392 scale=2,2"
         "menu_progress c_InterfaceLabel hidden pos=1920,88 scale=2,2")
vantor_scenario(title_layout_4k
  ARGS --backend null --size 3840x2160 --frames 500 --dump-tree
  EXPECT "play_background c_InterfaceTouch visible pos=1920,1296 scale=4,4"
         "button_about c_InterfaceTouch visible pos=3480,2064 scale=4,4"
         "Title c_InterfaceTouch visible pos=1920,1696 scale=4,4" "continue_background c_InterfaceTouch hidden pos=1920,1360")

# The title music fades in from silence over 3.5 s to the level of its curve (50 -> 85 %).
vantor_scenario(title_music_fade
  ARGS --backend null --frames 600 --log audio
  EXPECT "play snd/music_10.ogg loop=1 volume=0.00 -> ([0-9]+)" "volume [0-9]+ 0.4[23]" "volume [0-9]+ 0.85"
  REJECT "volume [0-9]+ 0.8[6-9]" "volume [0-9]+ 0.9" "volume [0-9]+ 1.00")
vantor_scenario(title_music_mono
  ARGS --backend null --frames 450 --log audio --profile ${CMAKE_SOURCE_DIR}/tests/data/ui/low_memory.profile
  EXPECT "play snd/music_10_mono.ogg loop=1"
  REJECT "play snd/music_10.ogg")

# Texts in the device language, and English when the catalogue has no texts for it.
vantor_scenario(title_texts_french
  ARGS --backend null --frames 450 --lang 2 --dump-tree
  EXPECT "\"Chargement...\"" "menu_continue c_InterfaceLabel hidden[^\n]*\"Continuer\""
         "menu_play c_InterfaceLabel visible[^\n]*\"Nouvelle partie\"")
set(no_french ${CMAKE_BINARY_DIR}/scenario_assets/no_french)
# The copy is the whole asset root: made again whenever any shipped source changes, not only the texts.
file(GLOB_RECURSE shipped_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(OUTPUT ${no_french}/tolm_scenes/text.data
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${VANTOR_ASSET_DIR} ${no_french}
  COMMAND ${CMAKE_COMMAND} -E remove -f ${no_french}/tolm_scenes/text.datac
  COMMAND ${CMAKE_COMMAND} -DIN=${VANTOR_ASSET_DIR}/tolm_scenes/text.data -DOUT=${no_french}/tolm_scenes/text.data
          -DLANGUAGE=french -P ${CMAKE_CURRENT_SOURCE_DIR}/StripLanguage.cmake
  DEPENDS vantor_assets ${VANTOR_ASSET_DIR}/tolm_scenes/text.data ${shipped_sources}
  COMMENT "Asset root without French texts"
  VERBATIM)
add_custom_target(scenario_assets_no_french ALL DEPENDS ${no_french}/tolm_scenes/text.data)
vantor_scenario(title_texts_fallback
  ARGS --backend null --frames 450 --lang 2 --data ${no_french} --dump-tree
  EXPECT "\"Loading...\"" "menu_continue c_InterfaceLabel hidden[^\n]*\"Continue\""
         "exit_text c_InterfaceLabel visible[^\n]*\"Quit\""
  REJECT "\"Continuer\"" "_text c_InterfaceLabel visible[^\n]*\" \" font")

# A tap reaches the title's buttons ("Settings" opens the settings) and Escape closes them.
# The scripts wait for each screen they act on, and the runs end a second after their last line.
vantor_scenario(title_settings_tap
  ARGS --backend null --script ${CMAKE_SOURCE_DIR}/tests/data/ui/title_settings_open.script --dump-tree
  EXPECT "\n    mainmenu c_MainMenu hidden" "\n    mainsettings c_MainSettings visible" "menu_sound_text c_InterfaceLabel visible"
  RC 0)
vantor_scenario(title_settings_escape
  ARGS --backend null --script ${CMAKE_SOURCE_DIR}/tests/data/ui/title_settings.script --dump-tree
  EXPECT "\n    mainmenu c_MainMenu visible" "stopped 60 frames after the script's last line"
  REJECT "\n    mainsettings c_MainSettings"
  RC 0)
