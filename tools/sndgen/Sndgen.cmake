# vantor_sound(NAME <name> NOTES <file> [OGG] [MONO_TWIN])
#
# Synthesises ${VANTOR_ASSET_DIR}/snd/<name>.wav (or .ogg with OGG) from a note file and hangs it on
# the vantor_assets target. MONO_TWIN also writes <name>_mono.ogg, the one-channel variant that
# devices with little memory play instead of a music track.
function(vantor_sound)
  cmake_parse_arguments(S "OGG;MONO_TWIN" "NAME;NOTES" "" ${ARGN})
  if(NOT S_NAME OR NOT S_NOTES)
    message(FATAL_ERROR "vantor_sound needs NAME and NOTES")
  endif()
  get_filename_component(notes ${S_NOTES} ABSOLUTE)
  set(dir ${VANTOR_ASSET_DIR}/snd)
  if(S_OGG)
    set(out ${dir}/${S_NAME}.ogg)
  else()
    set(out ${dir}/${S_NAME}.wav)
  endif()
  set(outputs ${out})
  # The tool named by its target: a cross build runs it through the emulator.
  set(cmds COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
           COMMAND sndgen --in ${notes} --out ${out})
  if(S_MONO_TWIN)
    list(APPEND outputs ${dir}/${S_NAME}_mono.ogg)
    list(APPEND cmds COMMAND sndgen --in ${notes} --out ${dir}/${S_NAME}_mono.ogg --mono)
  endif()
  add_custom_command(OUTPUT ${outputs} ${cmds}
    DEPENDS sndgen ${notes}
    COMMENT "Synthesising sound ${S_NAME}"
    VERBATIM)
  add_custom_target(vantor_sound_${S_NAME} DEPENDS ${outputs})
  add_dependencies(vantor_assets vantor_sound_${S_NAME})
endfunction()
