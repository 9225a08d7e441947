# vantor_map(NAME <map> GRID <file> [PACK <seed>])
#
# Bakes ${VANTOR_ASSET_DIR}/tolm_scenes/tolm_maps/<map>.data from a map source and hangs it on the
# vantor_assets target; PACK also writes the packed twin <map>.datac (datapack, with a fixed seed so
# the bytes stay the same from build to build). The tool writes a dependency file naming the grid
# and its legends, so editing either rebakes the map.
function(vantor_map)
  cmake_parse_arguments(ARG "" "NAME;GRID;PACK" "" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_GRID)
    message(FATAL_ERROR "vantor_map needs NAME and GRID")
  endif()
  if(NOT VANTOR_ASSET_DIR)
    message(FATAL_ERROR "vantor_map(${ARG_NAME}): VANTOR_ASSET_DIR is not set (call it from under assets/)")
  endif()
  get_filename_component(grid ${ARG_GRID} ABSOLUTE)
  set(dir ${VANTOR_ASSET_DIR}/tolm_scenes/tolm_maps)
  set(out ${dir}/${ARG_NAME}.data)
  set(dep ${CMAKE_CURRENT_BINARY_DIR}/map_${ARG_NAME}.d)
  # The tools named by their targets: a cross build runs them through the emulator.
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND mapbake --in ${grid} --out ${out} --depfile ${dep}
    DEPENDS mapbake ${grid}
    DEPFILE ${dep}
    COMMENT "Baking map ${ARG_NAME}"
    VERBATIM)
  set(outputs ${out})
  if(DEFINED ARG_PACK)
    add_custom_command(
      OUTPUT ${out}c
      COMMAND datapack pack ${out} ${out}c ${ARG_PACK}
      DEPENDS datapack ${out}
      COMMENT "Packing map ${ARG_NAME}"
      VERBATIM)
    list(APPEND outputs ${out}c)
  endif()
  add_custom_target(vantor_map_${ARG_NAME} DEPENDS ${outputs})
  add_dependencies(vantor_assets vantor_map_${ARG_NAME})
endfunction()
