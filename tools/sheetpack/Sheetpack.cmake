# vantor_sheet(NAME <sheet> MANIFEST <file>)
#
# Builds ${VANTOR_ASSET_DIR}/tolm_res/<sheet>.png and <sheet>.plist from a sheetpack manifest and hangs
# them on the vantor_assets target. The tool writes a dependency file listing the manifest and every
# source it read, so editing any picture rebuilds the sheet.
function(vantor_sheet)
  cmake_parse_arguments(ARG "" "NAME;MANIFEST" "" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_MANIFEST)
    message(FATAL_ERROR "vantor_sheet needs NAME and MANIFEST")
  endif()
  if(NOT VANTOR_ASSET_DIR)
    message(FATAL_ERROR "vantor_sheet(${ARG_NAME}): VANTOR_ASSET_DIR is not set (call it from under assets/)")
  endif()
  get_filename_component(manifest ${ARG_MANIFEST} ABSOLUTE)
  set(out_dir ${VANTOR_ASSET_DIR}/tolm_res)
  set(png ${out_dir}/${ARG_NAME}.png)
  set(plist ${out_dir}/${ARG_NAME}.plist)
  set(dep ${CMAKE_CURRENT_BINARY_DIR}/sheet_${ARG_NAME}.d)
  # The tool named by its target: a cross build runs it through the emulator.
  add_custom_command(
    OUTPUT ${png} ${plist}
    COMMAND sheetpack --manifest ${manifest} --name ${ARG_NAME} --out-dir ${out_dir} --depfile ${dep}
    DEPENDS sheetpack ${manifest}
    DEPFILE ${dep}
    COMMENT "Packing sheet ${ARG_NAME}"
    VERBATIM)
  add_custom_target(vantor_sheet_${ARG_NAME} DEPENDS ${png} ${plist})
  add_dependencies(vantor_assets vantor_sheet_${ARG_NAME})
endfunction()
