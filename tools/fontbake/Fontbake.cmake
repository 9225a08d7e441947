# vantor_font(NAME <name> TTF <file> SIZE <px> [RANGES <r1,r2,...>] [CHARS <utf-8 text>]
#             [PADDING <px>] [LINE_GAP <px>])
#
# Bakes ${VANTOR_ASSET_DIR}/tolm_fonts/<name>.fnt and <name>.png with fontbake as part of the
# vantor_assets target. A missing face is reported at configure time and the font is left out.
function(vantor_font)
  cmake_parse_arguments(F "" "NAME;TTF;SIZE;RANGES;CHARS;PADDING;LINE_GAP" "" ${ARGN})
  if(NOT F_NAME OR NOT F_TTF OR NOT F_SIZE)
    message(FATAL_ERROR "vantor_font needs NAME, TTF and SIZE")
  endif()
  if(NOT EXISTS "${F_TTF}")
    message(WARNING "vantor_font(${F_NAME}): ${F_TTF} not found; the font is not built")
    return()
  endif()
  set(args --ttf ${F_TTF} --size ${F_SIZE})
  if(F_RANGES)
    list(APPEND args --ranges ${F_RANGES})
  endif()
  if(F_CHARS)
    list(APPEND args --chars ${F_CHARS})
  endif()
  if(DEFINED F_PADDING)
    list(APPEND args --padding ${F_PADDING})
  endif()
  if(DEFINED F_LINE_GAP)
    list(APPEND args --line-gap ${F_LINE_GAP})
  endif()
  set(out ${VANTOR_ASSET_DIR}/tolm_fonts/${F_NAME})
  add_custom_command(OUTPUT ${out}.fnt ${out}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTOR_ASSET_DIR}/tolm_fonts
    COMMAND fontbake ${args} --out ${out}
    DEPENDS fontbake ${F_TTF}
    COMMENT "Baking font ${F_NAME}"
    VERBATIM)
  add_custom_target(vantor_font_${F_NAME} DEPENDS ${out}.fnt ${out}.png)
  add_dependencies(vantor_assets vantor_font_${F_NAME})
endfunction()
